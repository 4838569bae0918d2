/*
 * Keeps the backlog's tasks in memory, the latest added in front, and writes the whole list to one
 * JSON file when it changes. A change first waits for a loader thread still reading the file, then
 * edits the tasks, gives the store a new revision, tells listeners which tasks and products were
 * touched, and saves. Adding is the exception: it does not wait, and its write is put off until
 * the stored tasks are in, since an earlier one would lose them. Records that could not be read
 * stay beside the tasks and are written back with them. The repairs near the end retitle, detach
 * or remove old tasks, and keep what they have when the disk gives no clear answer.
 */
#include "persistence/BacklogStore.h"

#include "base/Blanks.h"
#include "base/FilePaths.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/AttachmentFiles.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/PathPresence.h"
#include "persistence/Persistence.h"
#include "persistence/StoreList.h"
#include "persistence/StoreRevision.h"
#include "persistence/WorkCopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QSignalBlocker>

#include <algorithm>

namespace orvane {

namespace {

// These prefixes are compared with titles and details already stored on disk, so changing one
// leaves the older tasks unrecognised by the repairs below.
const QString kRunTitlePrefix = QStringLiteral("Corvathane run \u00B7 ");
const QString kRunDetailPrefix = QStringLiteral("Direct corvathane run on ");
const QString kJobTitlePrefix = QStringLiteral("Нічний джоб \u00B7 ");
// Looked for anywhere in the detail, not just at its start.
const QString kFindingMarker = QStringLiteral("[finding-id: ");
// The slashes on both sides make this match a whole folder name, never a part of one.
const QString kEngineWorktrees = QStringLiteral("/.corvathane-worktrees/");

// A dependency in either of these states no longer holds up the tasks that depend on it.
bool settled(TaskState state)
{
    return state == TaskState::Approved || state == TaskState::Merged;
}

// A task without a product is told under the null id, so listeners also learn of changes among
// tasks that belong to no product.
QUuid productOfTask(const BacklogTask& task)
{
    return task.productID.value_or(QUuid());
}

// Symbolic links resolved where the path exists; the cleaned path otherwise.
QString canonicalPath(const QString& path)
{
    QString resolved = QFileInfo(path).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = QDir::cleanPath(path);
    // One trailing slash goes, so that equal folders compare equal; the size test keeps the root
    // "/" from becoming an empty path.
    if (resolved.size() > 1 && resolved.endsWith(QLatin1Char('/')))
        resolved.chop(1);
    return resolved;
}

} // namespace

// The adopted keys are read here in both modes. With any loading mode but Now the constructor
// returns before the tasks are in: readers see an empty list until finishLoading, which is why
// m_whole goes false before the thread starts.
BacklogStore::BacklogStore(const QString& backlogPath, const QString& adoptedPath, Options options, QObject* parent)
    : QObject(parent)
    , m_writer(options.writer ? options.writer : &CoalescedWrites::shared())
    , m_file(backlogPath, *m_writer)
    , m_clock(std::move(options.now))
    , m_copiesFolder(options.copiesFolder.isEmpty() ? defaultCopiesFolder() : options.copiesFolder)
    , m_volumes(options.volumes ? options.volumes : &VolumeProbe::system())
{
    loadAdopted(adoptedPath);
    if (options.loading == Loading::Now) {
        load();
        return;
    }
    // Until the tasks are in, the backlog would look empty to every repair.
    m_whole = false;
    m_reading = true;
    m_read = std::make_shared<StoreList<BacklogTask>>();
    // The thread gets its own hold on the result, the path and a stamp taken here, so it reads no
    // member while this thread goes on using the store. The queued call brings the result back to
    // the store's own thread.
    m_loader = std::thread([this, read = m_read, writer = m_writer, path = m_file.path(), stamp = now()] {
        *read = loadStoreList<BacklogTask>(
            *writer, path, [&stamp](const QJsonValue& v) { return BacklogTask::fromJson(v, stamp); });
        // Dropped with the store: it waits for this thread before it goes.
        QMetaObject::invokeMethod(this, [this] { finishLoading(nullptr); }, Qt::QueuedConnection);
    });
}

BacklogStore::BacklogStore(const QString& backlogPath, const QString& adoptedPath, QObject* parent)
    : BacklogStore(backlogPath, adoptedPath, Options{}, parent)
{
}

// The loader must be joined in either case, as destroying a joinable std::thread ends the program.
// When nothing was added meanwhile, what it read is simply dropped: the file already holds it.
BacklogStore::~BacklogStore()
{
    if (m_reading) {
        m_loader.join();
        // What was added meanwhile joins what was read and is written now, so a quit loses
        // none of either. Nobody is told: the store is going.
        if (m_saveAfterLoad) {
            const QSignalBlocker quiet(this);
            // Cleared before save(), which would otherwise only note that a write is owed.
            m_reading = false;
            adopt(std::move(*m_read));
            save();
        }
    }
    // A batch still waiting takes its copy of the list now: it no longer needs the store.
    m_writer->settle(m_file.path());
}

QString BacklogStore::defaultCopiesFolder()
{
    return WorkCopies::copiesFolder();
}

// Stamps are in whole seconds, so two changes close together can carry the same date; the sorts
// below are stable for such ties.
QDateTime BacklogStore::now() const
{
    return json::wholeSeconds(timeNow(m_clock));
}

void BacklogStore::load()
{
    const QDateTime stamp = now();
    adopt(loadStoreList<BacklogTask>(*m_writer, m_file.path(),
                                     [&stamp](const QJsonValue& v) { return BacklogTask::fromJson(v, stamp); }));
}

// Takes over the list with its unreadable records and status, but emits nothing: telling listeners
// is left to the caller, and the destructor relies on that silence.
void BacklogStore::adopt(StoreList<BacklogTask> list)
{
    // Tasks added while the file was read are newer than every stored one: they stay in
    // front, where an add after the load would have put them.
    std::vector<BacklogTask> all = std::move(m_tasks);
    all.insert(all.end(), std::make_move_iterator(list.items.begin()), std::make_move_iterator(list.items.end()));
    m_tasks = std::move(all);
    m_revision = nextStoreRevision();
    m_unreadable = std::move(list.unreadable);
    m_loadStatus = list.status;
    m_whole = list.whole();
}

// Ends the loading, whether called by the loader's queued call (null operation) or by a change
// that cannot wait. Whichever comes second finds m_reading false and returns, so the list is
// adopted once. A change that comes first blocks in join() until the file is read.
void BacklogStore::finishLoading(const char* operation)
{
    if (!m_reading)
        return;
    if (operation)
        qCInfo(lcState, "the backlog is read at once: %s cannot wait for it", operation);
    // Off first: what the listeners do meets a loaded store.
    m_reading = false;
    m_loader.join();
    // Only after the join is the result complete and free of the other thread.
    StoreList<BacklogTask> list = std::move(*std::exchange(m_read, {}));
    TaskChanges read;
    read.whole = true;
    // Only the tasks from the file are told here; those added while it was read were told by
    // add().
    for (const BacklogTask& task : list.items) {
        read.added.append(task.id);
        read.products.insert(productOfTask(task));
    }
    adopt(std::move(list));
    if (std::exchange(m_saveAfterLoad, false))
        save();
    if (!read.added.isEmpty())
        emit tasksChanged(read);
    // Sent even for an empty backlog and after tasksChanged, so whoever waits in whenTasksLoaded
    // is always released, and finds the list complete.
    emit tasksRead();
}

// Runs `then` before returning when the tasks are already in; otherwise once, later, and not at
// all if the context is destroyed first. Callers must cope with both orders.
void BacklogStore::whenTasksLoaded(QObject* context, std::function<void()> then)
{
    if (tasksLoaded()) {
        then();
        return;
    }
    connect(this, &BacklogStore::tasksRead, context, std::move(then), Qt::SingleShotConnection);
}

// A missing file, broken JSON or anything but a list of keys leaves the adopted keys as they were.
void BacklogStore::loadAdopted(const QString& path)
{
    // Never written, so an unreadable file needs no setting aside: it simply adds nothing.
    m_writer->flush(path);
    const std::optional<QByteArray> bytes = storefile::readUnwrittenFile(path);
    if (!bytes)
        return;
    const auto parsed = json::parse(*bytes);
    if (!parsed || !parsed->isArray())
        return;
    const auto keys = json::decode<std::vector<QString>>(*parsed);
    if (!keys)
        return;
    for (const QString& key : *keys)
        m_adoptedKeys.insert(key);
}

void BacklogStore::save()
{
    // The change was given its revision where the list changed, before it was told.
    // Written before the stored tasks are in, the file would lose them.
    if (m_reading) {
        m_saveAfterLoad = true;
        return;
    }
    m_file.save(storeListJson(m_tasks, m_unreadable));
}

// For batches: changes within kBatchSaveDelay share one write, where save() hands over the list at
// each call. While the file is being read both only note that a write is owed.
void BacklogStore::saveSoon()
{
    if (m_reading) {
        m_saveAfterLoad = true;
        return;
    }
    m_writer->scheduleSnapshot(
        m_file.path(), this,
        [this]() -> CoalescedWrites::Producer {
            // Copied once per batch on this thread (the tasks' texts are shared, not copied);
            // the JSON and its text are made and written on the queue.
            return [tasks = m_tasks, unreadable = m_unreadable] {
                return storefile::encode(QJsonValue(storeListJson(tasks, unreadable)), json::Layout::Indented);
            };
        },
        kBatchSaveDelay);
}

// The ids a repair may treat as existing, or nothing when that set would be incomplete. A repair
// working from a partial set would take the belongings of a missing task for orphans. With ten
// tasks and two unreadable records, one of which has no usable id, the answer is nullopt, not
// eleven ids.
std::optional<QSet<QUuid>> BacklogStore::taskIDsForRepairs() const
{
    if (!m_whole)
        return std::nullopt;
    QSet<QUuid> ids;
    for (const BacklogTask& task : m_tasks)
        ids.insert(task.id);
    for (const auto& [position, raw] : m_unreadable) {
        Q_UNUSED(position);
        const auto id = json::decode<QUuid>(raw.toObject().value(QStringLiteral("id")));
        if (!id)
            return std::nullopt;
        ids.insert(*id);
    }
    return ids;
}

void BacklogStore::acknowledgeSetAside()
{
    storefile::acknowledgeSetAside(m_file.path());
}

// The first task with the id, or -1. The index holds only until the list changes: add() inserts in
// front and shifts every one.
qsizetype BacklogStore::indexOf(const QUuid& id) const
{
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(), [&id](const BacklogTask& t) { return t.id == id; });
    return it == m_tasks.end() ? -1 : static_cast<qsizetype>(it - m_tasks.begin());
}

std::optional<BacklogTask> BacklogStore::task(const QUuid& id) const
{
    const qsizetype i = indexOf(id);
    if (i < 0)
        return std::nullopt;
    return m_tasks[static_cast<size_t>(i)];
}

// An id no longer in the backlog counts as closed, so removing a task frees those that depended on
// it.
bool BacklogStore::dependencyOpen(const QUuid& id) const
{
    const qsizetype i = indexOf(id);
    return i >= 0 && !settled(m_tasks[static_cast<size_t>(i)].state);
}

bool BacklogStore::isHeld(const BacklogTask& task) const
{
    if (task.externalBlocker)
        return true;
    return std::any_of(task.dependsOn.begin(), task.dependsOn.end(), [this](const QUuid& id) { return dependencyOpen(id); });
}

std::vector<BacklogTask> BacklogStore::heldTasks() const
{
    std::vector<BacklogTask> out;
    std::copy_if(m_tasks.begin(), m_tasks.end(), std::back_inserter(out), [this](const BacklogTask& t) { return isHeld(t); });
    return out;
}

// An external blocker hides the dependencies. Otherwise open ones are named in dependsOn order:
// with A executing, B merged and C removed the text is "Waiting on: A". Nothing when no reason is
// left.
std::optional<QString> BacklogStore::dependencyWaitText(const BacklogTask& task) const
{
    if (task.externalBlocker)
        return QStringLiteral("Waiting on ") + *task.externalBlocker;
    QStringList titles;
    for (const QUuid& id : task.dependsOn) {
        const qsizetype i = indexOf(id);
        if (i < 0)
            continue;
        const BacklogTask& dependency = m_tasks[static_cast<size_t>(i)];
        if (!settled(dependency.state))
            titles.append(dependency.title);
    }
    if (titles.isEmpty())
        return std::nullopt;
    return QStringLiteral("Waiting on: ") + titles.join(QStringLiteral(", "));
}

std::vector<BacklogTask> BacklogStore::dispatchableTasks() const
{
    std::vector<BacklogTask> out;
    for (const BacklogTask& t : m_tasks) {
        if (!t.isDispatchable() || t.dispatchedAt)
            continue;
        const bool waits = std::any_of(t.dependsOn.begin(), t.dependsOn.end(), [this](const QUuid& id) { return dependencyOpen(id); });
        if (!waits)
            out.push_back(t);
    }
    // Lower priority values come first, then older tasks; full ties keep stored order. A task of
    // value 1 from April goes before one of value 1 from May, and both after any of value 0.
    std::stable_sort(out.begin(), out.end(), [](const BacklogTask& a, const BacklogTask& b) {
        if (a.priority != b.priority)
            return a.priority < b.priority;
        return a.createdAt < b.createdAt;
    });
    return out;
}

std::vector<BacklogTask> BacklogStore::tasksInReview() const
{
    std::vector<BacklogTask> out;
    std::copy_if(m_tasks.begin(), m_tasks.end(), std::back_inserter(out),
                 [](const BacklogTask& t) { return t.state == TaskState::Review; });
    std::stable_sort(out.begin(), out.end(), [](const BacklogTask& a, const BacklogTask& b) { return a.updatedAt > b.updatedAt; });
    return out;
}

int BacklogStore::reviewCount() const
{
    return static_cast<int>(std::count_if(m_tasks.begin(), m_tasks.end(), [](const BacklogTask& t) { return t.state == TaskState::Review; }));
}

// The common path for single-task changes; true only when something changed. The edit works on a
// copy, so one that alters nothing causes no stamp, signal or write. It must not change the store
// itself, because `stored` points into the list.
bool BacklogStore::change(const QUuid& id, Stamp stamp, const std::function<void(BacklogTask&)>& edit)
{
    finishLoading("a change of a task");
    const qsizetype i = indexOf(id);
    if (i < 0)
        return false;
    BacklogTask& stored = m_tasks[static_cast<size_t>(i)];
    BacklogTask copy = stored;
    edit(copy);
    if (copy == stored)
        return false;
    // Stamped after the comparison; done before it, the new date alone would make every edit look
    // like a change.
    if (stamp == Stamp::Yes)
        copy.updatedAt = now();
    TaskChanges told;
    told.changed.append(id);
    // Both products are told, because an edit may move the task from one to the other.
    told.products = {productOfTask(stored), productOfTask(copy)};
    stored = std::move(copy);
    changedTasks(std::move(told));
    save();
    return true;
}

void BacklogStore::setState(const QUuid& id, TaskState state)
{
    change(id, Stamp::Yes, [state](BacklogTask& t) { t.state = state; });
}

void BacklogStore::setStateClearingOutcome(const QUuid& id, TaskState state)
{
    change(id, Stamp::Yes, [state](BacklogTask& t) {
        t.state = state;
        t.lastOutcome.reset();
    });
}

// Continuing keeps the bindings to the earlier run, branch, base, session and queue folder; a
// fresh dispatch clears them, so the task cannot point at a run it no longer belongs to.
void BacklogStore::markDispatched(const QUuid& id, Continuing continuing)
{
    const QDateTime at = now();
    change(id, Stamp::Yes, [at, continuing](BacklogTask& t) {
        t.dispatchedAt = at;
        t.state = TaskState::Executing;
        if (continuing == Continuing::Yes)
            return;
        t.boundRunID.reset();
        t.boundBranch.reset();
        t.boundBaseSHA.reset();
        t.boundBaseBranch.reset();
        t.boundSessionID.reset();
        t.queueDirName.reset();
    });
}

void BacklogStore::setDispatchID(const QUuid& id, const std::optional<QString>& dispatchID)
{
    change(id, Stamp::Yes, [&dispatchID](BacklogTask& t) { t.boundDispatchID = dispatchID; });
}

// Takes a dispatch back: the date is cleared and the task is Ready again. dispatchableTasks()
// passes over tasks with a dispatch date, so the state alone would not be enough.
void BacklogStore::setDispatchedAt(const QUuid& id)
{
    change(id, Stamp::Yes, [](BacklogTask& t) {
        t.dispatchedAt.reset();
        t.state = TaskState::Ready;
    });
}

// Feedback is added to what earlier rounds left. Clearing the dispatch date is what lets the task
// be picked again.
void BacklogStore::requeueWithFeedback(const QUuid& id, const QString& feedback)
{
    change(id, Stamp::Yes, [&feedback](BacklogTask& t) {
        t.reviewFeedback.push_back(feedback);
        t.state = TaskState::Ready;
        t.dispatchedAt.reset();
    });
}

void BacklogStore::markFinalizing(const QUuid& id, const QString& branch, const QString& baseBranch)
{
    const QDateTime at = now();
    change(id, Stamp::Yes, [&, at](BacklogTask& t) {
        t.state = TaskState::Finalizing;
        t.boundBranch = branch;
        t.boundBaseBranch = baseBranch;
        t.finalizingSince = at;
    });
}

// An empty text means no blocker. Unlike change(), this stamps, tells and writes even when the
// blocker stays the same.
void BacklogStore::setExternalBlocker(const QUuid& id, const std::optional<QString>& blocker)
{
    finishLoading("a task's blocker");
    const qsizetype i = indexOf(id);
    if (i < 0)
        return;
    BacklogTask& t = m_tasks[static_cast<size_t>(i)];
    t.externalBlocker = blocker && !blocker->isEmpty() ? blocker : std::nullopt;
    t.updatedAt = now();
    changedTasks(TaskChanges{.changed = {id}, .products = {productOfTask(t)}});
    save();
}

void BacklogStore::setHolds(const QUuid& id, const std::vector<TaskHold>& holds)
{
    change(id, Stamp::Yes, [&holds](BacklogTask& t) { t.holds = holds; });
}

void BacklogStore::setWorktree(const QUuid& id, const std::optional<QString>& worktree)
{
    change(id, Stamp::No, [&worktree](BacklogTask& t) { t.worktree = worktree; });
}

// Moves the path to the retired list, once even if it is already there. Neither this nor
// setWorktree stamps updatedAt, so the order of tasksInReview() is not disturbed.
void BacklogStore::retireWorktree(const QUuid& id)
{
    change(id, Stamp::No, [](BacklogTask& t) {
        if (!t.worktree)
            return;
        if (std::find(t.retiredWorktrees.begin(), t.retiredWorktrees.end(), *t.worktree) == t.retiredWorktrees.end())
            t.retiredWorktrees.push_back(*t.worktree);
        t.worktree.reset();
    });
}

void BacklogStore::update(const BacklogTask& task)
{
    change(task.id, Stamp::Yes, [&task](BacklogTask& t) {
        // The stored date is put back so that a task differing only in updatedAt counts as
        // unchanged; change() then stamps a real difference.
        const QDateTime stamped = t.updatedAt;
        t = task;
        t.updatedAt = stamped;
    });
}

// One date, one signal and one delayed write for the whole batch. Unknown ids are skipped. If an
// id comes twice, the second is compared with the result of the first and the id is told once.
void BacklogStore::update(const std::vector<BacklogTask>& tasks)
{
    finishLoading("an update of tasks");
    const QDateTime at = now();
    TaskChanges told;
    for (const BacklogTask& task : tasks) {
        const qsizetype i = indexOf(task.id);
        if (i < 0)
            continue;
        BacklogTask& stored = m_tasks[static_cast<size_t>(i)];
        BacklogTask copy = task;
        copy.updatedAt = stored.updatedAt;
        if (copy == stored)
            continue;
        copy.updatedAt = at;
        if (!told.changed.contains(task.id))
            told.changed.append(task.id);
        told.products.insert(productOfTask(stored));
        told.products.insert(productOfTask(copy));
        stored = std::move(copy);
    }
    if (told.changed.isEmpty())
        return;
    changedTasks(std::move(told));
    saveSoon();
}

// For a caller whose copy of the task may be behind: the work tree fields and the blocker stay as
// stored, everything else is replaced.
void BacklogStore::replaceKeepingCopyFields(const BacklogTask& task)
{
    change(task.id, Stamp::Yes, [&task](BacklogTask& t) {
        BacklogTask replacement = task;
        replacement.updatedAt = t.updatedAt;
        replacement.worktree = t.worktree;
        replacement.retiredWorktrees = t.retiredWorktrees;
        replacement.externalBlocker = t.externalBlocker;
        t = std::move(replacement);
    });
}

// Neither stamps the task nor checks for its id. It does not call finishLoading: adopt() keeps
// tasks added early in front of the stored ones.
BacklogTask BacklogStore::add(const BacklogTask& task)
{
    m_tasks.insert(m_tasks.begin(), task);
    changedTasks(TaskChanges{.added = {task.id}, .products = {productOfTask(task)}});
    save();
    return task;
}

// Removes every task with one of the ids and tells listeners, but does not write: the caller must
// save() afterwards.
bool BacklogStore::removeAll(const QSet<QUuid>& ids)
{
    finishLoading("a removal of tasks");
    TaskChanges told;
    std::erase_if(m_tasks, [&ids, &told](const BacklogTask& t) {
        if (!ids.contains(t.id))
            return false;
        if (!told.removed.contains(t.id))
            told.removed.append(t.id);
        told.products.insert(productOfTask(t));
        return true;
    });
    if (told.removed.isEmpty())
        return false;
    changedTasks(std::move(told));
    return true;
}

void BacklogStore::changedTasks(TaskChanges changes)
{
    // Renewed before the signal, so a listener that asks for the revision gets the one that
    // belongs to the new list.
    m_revision = nextStoreRevision();
    emit tasksChanged(changes);
}

void BacklogStore::remove(const QUuid& id)
{
    removeAll({id});
    save();
}

std::vector<BacklogTask> BacklogStore::removeFindingNotes()
{
    finishLoading("removing finding notes");
    std::vector<BacklogTask> notes;
    QSet<QUuid> ids;
    for (const BacklogTask& t : m_tasks) {
        if (t.type == TaskType::Idea && t.detail.contains(kFindingMarker)) {
            notes.push_back(t);
            ids.insert(t.id);
        }
    }
    if (notes.empty())
        return notes;
    removeAll(ids);
    save();
    return notes;
}

// Drops the prefix and, if text follows the first colon, what stands before it: after the prefix,
// "lint: a: b" becomes "a: b", while "lint:" and "lint" stay whole. updatedAt is left alone.
void BacklogStore::stripJobTitlePrefix()
{
    finishLoading("retitling job tasks");
    TaskChanges told;
    for (BacklogTask& t : m_tasks) {
        if (!t.title.startsWith(kJobTitlePrefix))
            continue;
        const QString rest = t.title.mid(kJobTitlePrefix.size());
        QString title = rest;
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            const QString tail = Blanks::trimmed(rest.mid(colon + 1));
            if (!tail.isEmpty())
                title = tail;
        }
        if (title != t.title) {
            t.title = title;
            told.changed.append(t.id);
            told.products.insert(productOfTask(t));
        }
    }
    if (told.changed.isEmpty())
        return;
    changedTasks(std::move(told));
    save();
}

// Gives run cards without a product the one found for their project path; when none is found only
// the title changes, using the folder's name. The lookup is called while the list is walked, so it
// must not change the store.
int BacklogStore::adoptQueueRuns(const ProjectLookup& lookup)
{
    finishLoading("adopting queue runs");
    TaskChanges told;
    for (BacklogTask& t : m_tasks) {
        if (t.productID || !t.title.startsWith(kRunTitlePrefix) || !t.projectPath || isWorkCopyPath(*t.projectPath))
            continue;
        const auto found = lookup ? lookup(*t.projectPath) : std::nullopt;
        // Told before and after the edit: first the null id the card leaves, then the product it
        // joins.
        told.products.insert(productOfTask(t));
        if (found) {
            t.productID = found->first;
            t.title = uiText("Corvathane in %@", {found->second});
        } else {
            t.title = uiText("Corvathane in %@", {QFileInfo(*t.projectPath).fileName()});
        }
        told.changed.append(t.id);
        told.products.insert(productOfTask(t));
    }
    const int count = int(told.changed.size());
    if (count > 0) {
        changedTasks(std::move(told));
        save();
    }
    return count;
}

bool BacklogStore::isWorkCopyPath(const QString& path) const
{
    if (path.contains(kEngineWorktrees))
        return true;
    if (FilePaths::isInside(canonicalPath(path), canonicalPath(m_copiesFolder), FilePaths::FolderItself::Outside))
        return true;
    // The plain paths are compared too, because a deleted copy cannot be resolved. If /a/copies
    // links to /b/copies, the gone /a/copies/x stays as it is while the folder becomes /b/copies,
    // and only this test matches.
    return FilePaths::isInside(path, m_copiesFolder, FilePaths::FolderItself::Outside);
}

int BacklogStore::dropMissingWorktrees()
{
    finishLoading("dropping missing work trees");
    TaskChanges told;
    for (BacklogTask& t : m_tasks) {
        if (!t.worktree)
            continue;
        // The folder the tree was made under, so that a tree on a volume that is away is not
        // taken for one that is gone.
        QString root;
        // The added slash keeps /a/copies2/x from passing as a tree inside /a/copies.
        if (t.worktree->startsWith(m_copiesFolder + QLatin1Char('/')))
            root = m_copiesFolder;
        else if (t.projectPath && t.worktree->startsWith(*t.projectPath + QLatin1Char('/')))
            root = *t.projectPath;
        const PathProbe probe = probePath(*t.worktree, root, *m_volumes);
        if (probe.presence == PathPresence::Unknown)
            qCWarning(lcState, "cannot tell whether work tree %s exists (%s); it is kept", qUtf8Printable(*t.worktree),
                      qUtf8Printable(probe.error));
        // Only a tree known to be missing is retired; forgetting one that is merely out of reach
        // would lose the task's link to it.
        if (probe.presence != PathPresence::Missing)
            continue;
        if (std::find(t.retiredWorktrees.begin(), t.retiredWorktrees.end(), *t.worktree) == t.retiredWorktrees.end())
            t.retiredWorktrees.push_back(*t.worktree);
        t.worktree.reset();
        told.changed.append(t.id);
        told.products.insert(productOfTask(t));
    }
    const int count = int(told.changed.size());
    if (count > 0) {
        changedTasks(std::move(told));
        save();
    }
    return count;
}

// A card is stale in two ways: another task that is no run card is bound to the same run, or it
// has the run title, no product, and a project path that is absent, inside a work copy or gone. A
// card known only by its detail can be stale in the first way alone.
bool BacklogStore::isStaleRunRecord(const BacklogTask& task) const
{
    const bool runTitle = task.title.startsWith(kRunTitlePrefix);
    if ((runTitle || task.detail.startsWith(kRunDetailPrefix)) && task.boundRunID && !task.boundRunID->isEmpty()) {
        const bool realTaskOnSameRun = std::any_of(m_tasks.begin(), m_tasks.end(), [&task](const BacklogTask& other) {
            return other.id != task.id && other.boundRunID == task.boundRunID && !other.title.startsWith(kRunTitlePrefix)
                && !other.detail.startsWith(kRunDetailPrefix);
        });
        if (realTaskOnSameRun)
            return true;
    }
    if (task.productID || !runTitle)
        return false;
    if (!task.projectPath || isWorkCopyPath(*task.projectPath))
        return true;
    const PathProbe probe = probePath(*task.projectPath, {}, *m_volumes);
    if (probe.presence == PathPresence::Unknown)
        qCWarning(lcState, "cannot tell whether %s exists (%s); its run card is kept", qUtf8Printable(*task.projectPath),
                  qUtf8Printable(probe.error));
    return probe.presence == PathPresence::Missing;
}

std::vector<BacklogTask> BacklogStore::removeTasks()
{
    finishLoading("removing stale run cards");
    std::vector<BacklogTask> stale;
    QSet<QUuid> ids;
    // The stale cards are collected before any is removed, because isStaleRunRecord searches the
    // whole list and must not meet it half erased.
    for (const BacklogTask& t : m_tasks) {
        if (isStaleRunRecord(t)) {
            stale.push_back(t);
            ids.insert(t.id);
        }
    }
    if (stale.empty())
        return stale;
    removeAll(ids);
    save();
    return stale;
}

// Attachments live in a folder of their own and need no task, so these two calls do not wait for
// the backlog to be read.
std::optional<Attachment> BacklogStore::importAttachment(const QString& source)
{
    return AttachmentFiles::importFile(source, Persistence::attachmentsFolder());
}

std::optional<QString> BacklogStore::attachmentFileURL(const Attachment& attachment)
{
    return AttachmentFiles::fileURL(attachment, Persistence::attachmentsFolder());
}

} // namespace orvane
