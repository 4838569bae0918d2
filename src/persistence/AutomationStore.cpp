/*
 * Holds automations, their runs and their work copies in memory, loaded from three JSON files by
 * the constructor, and saves a list after it changes. changeAutomation(), changeRun() and
 * changeCopy() run a callback on a copy of the item, and only a copy that differs is stored,
 * signalled and saved. Automations and work copies are written at once, except for evaluation
 * times, which are delayed; runs are saved from a snapshot that is encoded on the writer's queue.
 * Adding a run also prunes older ones of the same automation. Elements that could not be read are
 * kept beside each list and handed to every encoding of its file.
 */
#include "persistence/AutomationStore.h"

#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/StoreList.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace orvane {

namespace {

template <class T>
CoalescedWrites::Producer producerFor(std::vector<T> items, KeptElements kept, json::Layout layout)
{
    // Holds its own copy of the list, so the main thread may go on changing it.
    return [items = std::move(items), kept = std::move(kept), layout] {
        return storefile::encode(storeListJson(items, kept), layout);
    };
}

CoalescedWrites::Producer runsProducer(AutomationRunList::Snapshot runs, KeptElements kept)
{
    // Shares the runs' chunks as they are now; the main thread copies a chunk before it
    // changes one. The large file: compact, as the reader takes either.
    return [runs = std::move(runs), kept = std::move(kept)] {
        return storefile::encode(
            storeListJson(runs, kept, [](const AutomationRun& run) { return QJsonValue(run.toJson()); }),
            json::Layout::Compact);
    };
}

// The position of the first item with the id, or -1. The position is good only until the list next
// grows or shrinks.
template <class T>
qsizetype indexOfId(const std::vector<T>& items, const QUuid& id)
{
    const auto it = std::find_if(items.begin(), items.end(), [&id](const T& item) { return item.id == id; });
    return it == items.end() ? -1 : static_cast<qsizetype>(it - items.begin());
}

// Returns a copy, so what the caller holds does not follow later changes to the list.
template <class T>
std::optional<T> findById(const std::vector<T>& items, const QUuid& id)
{
    const qsizetype i = indexOfId(items, id);
    if (i < 0)
        return std::nullopt;
    return items[static_cast<size_t>(i)];
}

} // namespace

// The writer and the clock are set before the body runs, because loadList() reads through the one
// and takes its stamp from the other. The runs are read into a plain vector first, and the list
// then gives them their keys in file order.
AutomationStore::AutomationStore(const QString& folder, Options options, QObject* parent)
    : QObject(parent)
    , m_writer(options.writer ? options.writer : &CoalescedWrites::shared())
    , m_clock(std::move(options.now))
    , m_automationPath(QDir(folder).filePath(QStringLiteral("automations.json")))
    , m_runPath(QDir(folder).filePath(QStringLiteral("automation-runs.json")))
    , m_copyPath(QDir(folder).filePath(QStringLiteral("work-copies.json")))
{
    loadList(m_automationPath, m_automations, m_keptAutomations, m_automationStatus);
    std::vector<AutomationRun> runs;
    loadList(m_runPath, runs, m_keptRuns, m_runStatus);
    m_runs = AutomationRunList(std::move(runs));
    loadList(m_copyPath, m_copies, m_keptCopies, m_copyStatus);
}

AutomationStore::AutomationStore(const QString& folder, QObject* parent)
    : AutomationStore(folder, Options{}, parent)
{
}

// Only the runs need settling here: their delayed save calls back into this store for a snapshot,
// while the delayed save of the automations was given its own copy of the list when it was
// scheduled.
AutomationStore::~AutomationStore()
{
    // Run changes still waiting take their copy of the runs now: the write no longer needs
    // the store.
    m_writer->settle(m_runPath);
}

// Times are cut to whole seconds, so two changes close together can carry the same time.
QDateTime AutomationStore::now() const
{
    return json::wholeSeconds(timeNow(m_clock));
}

template <class T>
void AutomationStore::loadList(const QString& path, std::vector<T>& items, KeptElements& kept, LoadStatus& status)
{
    // Taken once, so all elements of one file that need a time get the same one.
    const QDateTime stamp = now();
    StoreList<T> list = loadStoreList<T>(*m_writer, path, [&stamp](const QJsonValue& element) {
        // Decided at compile time for each type: a fromJson that accepts a stamp gets it, any
        // other is called with the element alone.
        if constexpr (requires { T::fromJson(element, stamp); })
            return T::fromJson(element, stamp);
        else
            return T::fromJson(element);
    });
    items = std::move(list.items);
    kept = std::move(list.unreadable);
    status = list.status;
}

LoadStatus AutomationStore::loadStatus(File file) const
{
    switch (file) {
    case File::Automations:
        return m_automationStatus;
    case File::Runs:
        return m_runStatus;
    case File::Copies:
        return m_copyStatus;
    }
    // Reached only by a value outside the enum, as each of its cases shown above returns.
    return LoadStatus::Missing;
}

qsizetype AutomationStore::unreadableCount(File file) const
{
    switch (file) {
    case File::Automations:
        return static_cast<qsizetype>(m_keptAutomations.size());
    case File::Runs:
        return static_cast<qsizetype>(m_keptRuns.size());
    case File::Copies:
        return static_cast<qsizetype>(m_keptCopies.size());
    }
    return 0;
}

// ---- reading ------------------------------------------------------------------------

std::optional<Automation> AutomationStore::automation(const QUuid& id) const
{
    return findById(m_automations, id);
}

std::vector<Automation> AutomationStore::automationsOfProduct(const QUuid& productID) const
{
    std::vector<Automation> out;
    std::copy_if(m_automations.begin(), m_automations.end(), std::back_inserter(out),
                 [&productID](const Automation& a) { return a.productID == productID; });
    // Oldest first; automations created at the same time keep their stored order.
    std::stable_sort(out.begin(), out.end(), [](const Automation& a, const Automation& b) { return a.createdAt < b.createdAt; });
    return out;
}

std::optional<AutomationRun> AutomationStore::run(const QUuid& id) const
{
    // When several runs share the id, this is the first of them in stored order, the same one
    // changeRun() changes.
    const auto key = m_runs.keyOf(id);
    if (!key)
        return std::nullopt;
    return m_runs.at(*key);
}

std::vector<AutomationRun> AutomationStore::runs(const QUuid& automationID) const
{
    std::vector<AutomationRun> out;
    // The runs are copied out at once, as the pointers in held are good only until the list
    // changes.
    for (const AutomationRunList::Held& held : m_runs.runsOf(automationID))
        out.push_back(*held.run);
    // Newest first, the reverse of the order for automations. Equal times keep stored order: runs
    // created at 10, 20 and 20 come out as the second, the third and the first.
    std::stable_sort(out.begin(), out.end(), [](const AutomationRun& a, const AutomationRun& b) { return a.createdAt > b.createdAt; });
    return out;
}

bool AutomationStore::hasRunForOccurrence(const QString& occurrence, const QUuid& automationID) const
{
    return m_runs.hasOccurrence(automationID, occurrence);
}

std::optional<WorkCopy> AutomationStore::workCopy(const QUuid& id) const
{
    return findById(m_copies, id);
}

// ---- writing ------------------------------------------------------------------------

void AutomationStore::setAutomationsUnsaved(bool unsaved)
{
    // The signal marks a change of state, so a row of failed writes announces itself once and the
    // first success after it once more.
    if (m_automationsUnsaved == unsaved)
        return;
    m_automationsUnsaved = unsaved;
    emit automationsUnsavedChanged(unsaved);
}

// Writes before it returns. A failure is remembered in the unsaved flag, which makes a later
// change that alters nothing try the write again.
bool AutomationStore::saveAutomations()
{
    const bool written = m_writer->writeNow(m_automationPath, producerFor(m_automations, m_keptAutomations, json::Layout::Indented));
    setAutomationsUnsaved(!written);
    return written;
}

void AutomationStore::saveRunsThen(std::function<void()> then)
{
    // The store may be gone by the time the write is done, so the callbacks hold a guarded pointer
    // instead of this.
    const QPointer<AutomationStore> self(this);
    // The snapshot is taken here, so run changes made after this call are not part of this write.
    m_writer->writeQueued(m_runPath, runsProducer(m_runs.snapshot(), m_keptRuns),
                          [self, then = std::move(then)](bool) {
                              if (!then)
                                  return;
                              // Posted to the application object's thread, where then may touch
                              // the store. The pointer is tested there, when the call arrives,
                              // because the store can still be destroyed while the call waits. The
                              // result of the write is not passed on, so then cannot tell from
                              // this call whether it succeeded.
                              QMetaObject::invokeMethod(
                                  QCoreApplication::instance(),
                                  [self, then] {
                                      if (self)
                                          then();
                                  },
                                  Qt::QueuedConnection);
                          });
}

// The producer uses this when the delay runs out, not now, which is why the destructor settles the
// path.
void AutomationStore::saveRunsSoon()
{
    m_writer->scheduleSnapshot(
        m_runPath, this,
        // Taken once per window on this thread (the list's chunks shared, no encoding); the
        // text is made and written on the queue.
        [this] { return runsProducer(m_runs.snapshot(), m_keptRuns); }, kRunsSaveDelay);
}

// Unlike saveAutomations(), the result is neither returned nor remembered; callers learn nothing
// of a failed write.
void AutomationStore::saveCopies()
{
    m_writer->writeNow(m_copyPath, producerFor(m_copies, m_keptCopies, json::Layout::Indented));
}

// ---- automations --------------------------------------------------------------------

bool AutomationStore::changeAutomation(const QUuid& id, const AutomationChange& change)
{
    const qsizetype i = indexOfId(m_automations, id);
    if (i < 0)
        return false;
    // A reference into the list: change must not add or remove automations while it is in use.
    Automation& stored = m_automations[static_cast<size_t>(i)];
    Automation copy = stored;
    if (change)
        change(copy);
    // Nothing to store or signal, but an earlier failed write is tried again. True therefore means
    // that no automation change is known to be unwritten.
    if (copy == stored)
        return m_automationsUnsaved ? saveAutomations() : true;
    // Set after the comparison; set before it, the new time alone would make the copy differ and
    // each call would write.
    copy.updatedAt = now();
    stored = std::move(copy);
    // Sent before the write, and the change stays in memory even when the write fails; false then
    // means changed but not on disk. updateAutomationIfWritten() is the variant that takes the
    // change back.
    emit automationsChanged();
    return saveAutomations();
}

bool AutomationStore::updateAutomation(const QUuid& id, const AutomationChange& change)
{
    return changeAutomation(id, change);
}

bool AutomationStore::updateAutomationIfWritten(const QUuid& id, const AutomationChange& change)
{
    const qsizetype i = indexOfId(m_automations, id);
    if (i < 0)
        return false;
    // A full copy and not a reference, as it is what gets put back when the write fails.
    const Automation before = m_automations[static_cast<size_t>(i)];
    Automation copy = before;
    if (change)
        change(copy);
    if (copy == before)
        return m_automationsUnsaved ? saveAutomations() : true;
    copy.updatedAt = now();
    m_automations[static_cast<size_t>(i)] = std::move(copy);
    // The list has to hold the change during the write, because saveAutomations() encodes
    // m_automations. On failure the old automation returns to its position and automationsChanged
    // is not sent, so listeners to it never hear of the attempt.
    if (!saveAutomations()) {
        m_automations[static_cast<size_t>(i)] = before;
        return false;
    }
    emit automationsChanged();
    return true;
}

// Does not count failures itself; the caller decides when the two have happened. The reason stays
// with the automation until setEnabled() turns it on again.
bool AutomationStore::switchOffAfterFailures(const QUuid& id)
{
    const QString reason =
        uiText("Switched off after two failed runs in a row. Look at the last one, then switch it back on.");
    return changeAutomation(id, [&reason](Automation& a) {
        a.enabled = false;
        a.pausedReason = reason;
    });
}

// Leaves pausedReason as it is, so a reason set earlier remains readable.
bool AutomationStore::switchOff(const QUuid& id)
{
    return changeAutomation(id, [](Automation& a) { a.enabled = false; });
}

bool AutomationStore::setEnabled(const QUuid& id, bool on)
{
    const QDateTime at = now();
    return changeAutomation(id, [on, at](Automation& a) {
        // Leaving the copy untouched makes changeAutomation() see no change. Without this,
        // switching on an automation that is already on would move evaluatedThrough forward.
        if (a.enabled == on)
            return;
        a.enabled = on;
        if (on) {
            a.pausedReason.reset();
            // The time spent switched off counts as evaluated: off at 9:00 and on again at 12:00
            // gives 12:00, whatever was recorded before.
            a.evaluatedThrough = at;
        }
    });
}

bool AutomationStore::switchOn(const QUuid& id)
{
    return setEnabled(id, true);
}

bool AutomationStore::clearPipeline(const QUuid& id)
{
    return changeAutomation(id, [](Automation& a) { a.pipelineID.reset(); });
}

// The automation stays in the list when the write fails, and the signal has then already gone out.
// Its id is not compared with those present; lookups by id return the first match.
bool AutomationStore::add(const Automation& automation)
{
    m_automations.push_back(automation);
    emit automationsChanged();
    return saveAutomations();
}

bool AutomationStore::addIfWritten(const Automation& automation)
{
    m_automations.push_back(automation);
    if (!saveAutomations()) {
        // The automation was put at the end just above, so taking off the last element undoes
        // exactly that.
        m_automations.pop_back();
        return false;
    }
    emit automationsChanged();
    return true;
}

// Removes each automation with the id and leaves runs and work copies alone. The list is saved
// even when nothing matched, and a failed write shows only in the unsaved flag.
void AutomationStore::removeAutomation(const QUuid& id)
{
    if (std::erase_if(m_automations, [&id](const Automation& a) { return a.id == id; }) > 0)
        emit automationsChanged();
    saveAutomations();
}

void AutomationStore::noteEvaluated(const QUuid& id, const QDateTime& date)
{
    const qsizetype i = indexOfId(m_automations, id);
    if (i < 0)
        return;
    Automation& stored = m_automations[static_cast<size_t>(i)];
    // Compared as an optional, so an automation without a time yet counts as different and gets
    // its first one.
    if (stored.evaluatedThrough == std::optional<QDateTime>(date))
        return;
    // updatedAt is left alone: an evaluation is not an edit.
    stored.evaluatedThrough = date;
    emit automationsChanged();
    // The producer is built now with a copy of the whole list, so the write does not need the
    // store later. This path does not set or clear the unsaved flag.
    m_writer->schedule(m_automationPath, producerFor(m_automations, m_keptAutomations, json::Layout::Compact),
                       kEvaluationWriteDelaySeconds);
}

// ---- runs ---------------------------------------------------------------------------

void AutomationStore::changeRun(const QUuid& id, const RunChange& change)
{
    const auto key = m_runs.keyOf(id);
    if (!key)
        return;
    // Refers into the run list and is good only until replace(); the ids for the signal are
    // therefore collected first.
    const AutomationRun& stored = m_runs.at(*key);
    AutomationRun copy = stored;
    if (change)
        change(copy);
    if (copy == stored)
        return;
    AutomationRunChanges changes;
    // A run that moves from one automation to another names both, so that views of either can
    // refresh; the same goes for a changed id below.
    changes.automations.append(stored.automationID);
    if (copy.automationID != stored.automationID)
        changes.automations.append(copy.automationID);
    changes.changed.append(stored.id);
    if (copy.id != stored.id)
        changes.changed.append(copy.id);
    m_runs.replace(*key, std::move(copy));
    emit runsChanged(changes);
    saveRunsSoon();
}

// At most one run per automation and occurrence is added here; a second call with the same pair
// returns false and changes nothing. True says the run was added, not that it is on disk, as the
// save comes later.
bool AutomationStore::addRunOnce(const AutomationRun& run)
{
    if (hasRunForOccurrence(run.occurrence, run.automationID))
        return false;
    m_runs.append(run);
    AutomationRunChanges changes;
    changes.automations.append(run.automationID);
    changes.added.append(run.id);
    // Pruned after the append, so the new run counts towards the cap. One signal then carries both
    // the added and the removed ids.
    changes.removed = pruneRuns(run.automationID);
    emit runsChanged(changes);
    saveRunsSoon();
    return true;
}

QList<QUuid> AutomationStore::pruneRuns(const QUuid& automationID)
{
    // Only this automation's runs are counted, so only they may go.
    using Held = AutomationRunList::Held;
    const std::vector<Held> own = m_runs.runsOf(automationID);
    const auto n = static_cast<qsizetype>(own.size());
    if (n <= kRunsPerAutomation)
        return {};
    std::vector<Held> candidates;
    candidates.reserve(own.size());
    // Only runs that have ended and need no attention may go, so an automation can stay above the
    // cap when too few qualify.
    std::copy_if(own.begin(), own.end(), std::back_inserter(candidates), [](const Held& held) {
        return AutomationRun::isEnded(held.run->state) && !held.run->needsAttention();
    });
    // No more than the surplus and no more than there are candidates: 3 runs over the cap with 2
    // candidates gives 2.
    const auto take = std::min<qsizetype>(n - kRunsPerAutomation, static_cast<qsizetype>(candidates.size()));
    if (take <= 0)
        return {};
    // Quiet runs first, then the oldest; equal ones in stored order. Only the first few are
    // put in order: at the cap one run goes per run added.
    std::partial_sort(candidates.begin(), candidates.begin() + take, candidates.end(), [](const Held& a, const Held& b) {
        // With quiet runs from 20 and 30, another from 10 and two to take, both quiet ones go and
        // the older one stays.
        if (a.run->isQuiet() != b.run->isQuiet())
            return a.run->isQuiet();
        if (a.run->createdAt != b.run->createdAt)
            return a.run->createdAt < b.run->createdAt;
        // std::partial_sort does not keep equal elements in order, so the key, which grows with
        // the place in the list, settles ties.
        return a.key < b.key;
    });
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < take; ++i)
        ids.insert(candidates[static_cast<size_t>(i)].run->id);
    // A chosen id takes every run of the automation that holds it.
    std::vector<quint64> going;
    QList<QUuid> removed;
    for (const Held& held : own) {
        if (!ids.contains(held.run->id))
            continue;
        // Keys and ids are gathered before removeKeys(), which ends the life of the pointers in
        // own and candidates.
        going.push_back(held.key);
        if (!removed.contains(held.run->id))
            removed.append(held.run->id);
    }
    m_runs.removeKeys(std::move(going));
    return removed;
}

void AutomationStore::updateRun(const QUuid& id, const RunChange& change)
{
    changeRun(id, change);
}

// Also marks the run as seen and drops its note, which setRunPreparing() leaves as they are.
void AutomationStore::markRunPreparing(const QUuid& id)
{
    changeRun(id, [](AutomationRun& r) {
        r.state = AutomationRun::State::Preparing;
        r.seen = true;
        r.note.reset();
    });
}

void AutomationStore::setRunPreparing(const QUuid& id)
{
    changeRun(id, [](AutomationRun& r) { r.state = AutomationRun::State::Preparing; });
}

// Replaces any earlier start time, so a second call restarts the clock of the run.
void AutomationStore::markRunStarted(const QUuid& id)
{
    const QDateTime at = now();
    changeRun(id, [at](AutomationRun& r) {
        r.state = AutomationRun::State::Running;
        r.startedAt = at;
    });
}

// Takes back the outcome but keeps startedAt, so the run still counts from its first start; the
// note and mergedInto stay too.
void AutomationStore::reopenRun(const QUuid& id)
{
    changeRun(id, [](AutomationRun& r) {
        r.state = AutomationRun::State::Running;
        r.result.reset();
        r.finishedAt.reset();
        r.handoff.reset();
    });
}

// On a run already seen the copy equals the stored run, so there is no signal and no save.
void AutomationStore::markRunSeen(const QUuid& id)
{
    changeRun(id, [](AutomationRun& r) { r.seen = true; });
}

void AutomationStore::markRunDiscarded(const QUuid& id)
{
    changeRun(id, [](AutomationRun& r) {
        r.handoff = AutomationRun::Handoff::Discarded;
        r.seen = true;
    });
}

void AutomationStore::markRunMerged(const QUuid& id, const QString& branch)
{
    // Capturing branch by reference works because changeRun() calls the function before it returns
    // and does not keep it.
    changeRun(id, [&branch](AutomationRun& r) {
        r.handoff = AutomationRun::Handoff::Merged;
        r.mergedInto = branch;
        r.seen = true;
    });
}

void AutomationStore::markReportAsked(const QUuid& id)
{
    changeRun(id, [](AutomationRun& r) { r.reportAsked = true; });
}

void AutomationStore::clearRetryOwed(const QUuid& id)
{
    changeRun(id, [](AutomationRun& r) { r.retryOwed = false; });
}

// Replaces whatever note was there; an empty optional removes it. A run has one note, so the fixed
// texts below overwrite each other.
void AutomationStore::setRunNote(const QUuid& id, const std::optional<QString>& note)
{
    changeRun(id, [&note](AutomationRun& r) { r.note = note; });
}

void AutomationStore::noteForeignCommit(const QUuid& id, const QString& commit)
{
    // The commit is shortened to its first seven characters; a shorter text is used whole.
    const QString note = uiText("It ended on another commit than its branch (%@), with nothing of its own there; the "
                                "copy was put back on its branch and read from it.",
                                {commit.left(7)});
    setRunNote(id, note);
}

void AutomationStore::noteSilentStop(const QUuid& id)
{
    setRunNote(id, uiText("It stopped without saying how it ended."));
}

void AutomationStore::noteCheckOnlyChanges(const QUuid& id)
{
    setRunNote(id, uiText("It changed files although it was only to check. The changes were thrown away; nothing "
                          "reached your folder."));
}

void AutomationStore::recordSettledTip(const QUuid& id, const QString& commit)
{
    changeRun(id, [&commit](AutomationRun& r) {
        // The first recorded commit stays. A later call changes nothing, so it neither signals nor
        // saves.
        if (!r.settledTip)
            r.settledTip = commit;
    });
}

// ---- work copies --------------------------------------------------------------------

void AutomationStore::changeCopy(const QUuid& id, const std::function<void(WorkCopy&)>& change)
{
    const qsizetype i = indexOfId(m_copies, id);
    if (i < 0)
        return;
    WorkCopy& stored = m_copies[static_cast<size_t>(i)];
    WorkCopy copy = stored;
    // Called without a test for an empty function, unlike in changeAutomation(), so change must
    // hold one.
    change(copy);
    if (copy == stored)
        return;
    // Stored before the signal and the save, since listeners and saveCopies() both read m_copies.
    // No time of change is set here, unlike for automations.
    stored = std::move(copy);
    emit copiesChanged();
    saveCopies();
}

// Adds the copy or replaces the one with its id. A replaced copy moves to the end of the list, and
// the file is written even when nothing differs.
void AutomationStore::saveWorkCopy(const WorkCopy& copy)
{
    std::erase_if(m_copies, [&copy](const WorkCopy& c) { return c.id == copy.id; });
    m_copies.push_back(copy);
    emit copiesChanged();
    saveCopies();
}

void AutomationStore::setCopyState(const QUuid& id, WorkCopy::State state)
{
    changeCopy(id, [state](WorkCopy& c) { c.state = state; });
}

void AutomationStore::settleRunCopy(const QUuid& id, AutomationRun::Result result)
{
    // Only a run that ended with changes leaves its copy waiting; for any other result the copy
    // keeps its state, and nothing is signalled or written.
    if (result != AutomationRun::Result::Changes)
        return;
    setCopyState(id, WorkCopy::State::Waiting);
}

void AutomationStore::markCopyRemoved(const QUuid& id)
{
    const QDateTime at = now();
    changeCopy(id, [at](WorkCopy& c) {
        c.state = WorkCopy::State::Removed;
        c.removedAt = at;
    });
}

// Stores the time instead of a flag, so the mark also says since when. It stays until
// clearCopyIntegrating() or finishCopyMerge() takes it away, or the whole copy is replaced.
void AutomationStore::markCopyIntegrating(const QUuid& id)
{
    const QDateTime at = now();
    changeCopy(id, [at](WorkCopy& c) { c.integrating = at; });
}

void AutomationStore::clearCopyIntegrating(const QUuid& id)
{
    changeCopy(id, [](WorkCopy& c) { c.integrating.reset(); });
}

// Leaves the integrating mark in place; finishCopyMerge() is the one that also clears it.
void AutomationStore::markCopyMerged(const QUuid& id, const QString& commit)
{
    changeCopy(id, [&commit](WorkCopy& c) {
        c.state = WorkCopy::State::Merged;
        c.mergedSHA = commit;
    });
}

// State, commit and mark change in one step, with one signal and one write, so this call does not
// save a merged copy that is still marked as integrating.
void AutomationStore::finishCopyMerge(const QUuid& id, const QString& commit)
{
    changeCopy(id, [&commit](WorkCopy& c) {
        c.state = WorkCopy::State::Merged;
        c.mergedSHA = commit;
        c.integrating.reset();
    });
}

} // namespace orvane
