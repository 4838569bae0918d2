#pragma once

#include "base/Clock.h"
#include "model/chat/Attachment.h"
#include "model/common/KeptElements.h"
#include "model/work/BacklogTask.h"
#include "model/work/TaskChanges.h"
#include "persistence/JSONFile.h"
#include "persistence/StoreList.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace orvane {

class CoalescedWrites;
class VolumeProbe;

// The backlog: the ordered list of tasks (newest first) kept in backlog.json. Every change
// is written at once, whole, before the operation returns, except a batch of updates
// (update of a list), which is written once, off the main thread, within kBatchSaveDelay;
// the flush at quit lands it. Main thread only.
//
// Nothing read is lost: tasks are read one by one, and one that cannot be read is logged
// and written back exactly as it was found. A file that cannot be read at all is set
// aside by the writer's reader, and until the user has seen that (acknowledgeSetAside),
// also on later launches, taskIDsForRepairs() tells callers not to tidy other stores
// against the "empty" backlog.
//
// Loading::Background reads backlog.json on a thread of its own; its tasks join the store
// (after any added meanwhile) on this thread's event loop, told by a whole tasksChanged and then
// tasksRead. Until then the readers answer with what is in and taskIDsForRepairs() with
// nothing; an add goes ahead; every other change finishes the read on the spot first, so it
// acts on the whole backlog. Nothing is written to backlog.json before it has been read: a
// store that goes before then writes what was added meanwhile together with what was read.
class BacklogStore final : public QObject {
    Q_OBJECT

public:
    // A project folder to the product that holds it and the project's name.
    using ProjectLookup = std::function<std::optional<std::pair<QUuid, QString>>(const QString& folder)>;

    enum class Loading { Now, Background };

    struct Options {
        CoalescedWrites* writer = nullptr; // the shared writer when null
        Clock now;                         // the current time when empty
        QString copiesFolder;              // defaultCopiesFolder() when empty
        const VolumeProbe* volumes = nullptr; // the system's when null
        Loading loading = Loading::Now;
    };

    BacklogStore(const QString& backlogPath, const QString& adoptedPath, Options options, QObject* parent = nullptr);
    BacklogStore(const QString& backlogPath, const QString& adoptedPath, QObject* parent = nullptr);
    ~BacklogStore() override;

    // How long a batch of updates may wait before it is written (what a crash can lose).
    static constexpr double kBatchSaveDelay = 1.0;

    // ---- reading ----
    // False while backlog.json is still being read (Loading::Background).
    [[nodiscard]] bool tasksLoaded() const { return !m_reading; }
    // Runs `then` on this thread once the tasks are read: at once when they are, else once
    // they have joined the store (unless `context` is gone by then).
    void whenTasksLoaded(QObject* context, std::function<void()> then);
    [[nodiscard]] const std::vector<BacklogTask>& tasks() const { return m_tasks; }
    [[nodiscard]] const QSet<QString>& adoptedKeys() const { return m_adoptedKeys; }
    [[nodiscard]] LoadStatus loadStatus() const { return m_loadStatus; }
    // New (never seen before in the process) on every change of the list.
    [[nodiscard]] quint64 revision() const { return m_revision; }
    // Elements of backlog.json that could not be read; they are written back unchanged.
    [[nodiscard]] qsizetype unreadableCount() const { return static_cast<qsizetype>(m_unreadable.size()); }
    // The ids of every task in backlog.json, or nothing when they cannot all be known (the
    // file was unreadable, a copy set aside has not been seen yet, or a task that could
    // not be read has no readable id). Start-up repairs that drop what belongs to no task
    // must not run without it.
    [[nodiscard]] std::optional<QSet<QUuid>> taskIDsForRepairs() const;
    // The user has seen the copy of backlog.json that was set aside: from the next launch
    // on, repairs trust the file again.
    void acknowledgeSetAside();

    [[nodiscard]] std::optional<BacklogTask> task(const QUuid& id) const;
    [[nodiscard]] bool dependencyOpen(const QUuid& id) const;
    [[nodiscard]] bool isHeld(const BacklogTask& task) const;
    [[nodiscard]] std::vector<BacklogTask> heldTasks() const;
    [[nodiscard]] std::optional<QString> dependencyWaitText(const BacklogTask& task) const;
    // In launch order: priority, then creation date, ties in list order.
    [[nodiscard]] std::vector<BacklogTask> dispatchableTasks() const;
    // Most recently updated first; ties in list order.
    [[nodiscard]] std::vector<BacklogTask> tasksInReview() const;
    [[nodiscard]] int reviewCount() const;

    // ---- changes to one task (the first with the id; an unknown id does nothing) ----
    // Unless a comment says otherwise, a change that leaves the task as it was neither
    // stamps nor writes.
    void setState(const QUuid& id, TaskState state);
    void setStateClearingOutcome(const QUuid& id, TaskState state);
    enum class Continuing { No, Yes };
    // Unless continuing, forgets the run the task was bound to (not its dispatch id).
    void markDispatched(const QUuid& id, Continuing continuing);
    void setDispatchID(const QUuid& id, const std::optional<QString>& dispatchID);
    // A launch stopped to ask the user first: back to ready, not dispatched.
    void setDispatchedAt(const QUuid& id);
    void requeueWithFeedback(const QUuid& id, const QString& feedback);
    void markFinalizing(const QUuid& id, const QString& branch, const QString& baseBranch);
    // An empty text is stored as absent. Stamps and writes even when nothing changed.
    void setExternalBlocker(const QUuid& id, const std::optional<QString>& blocker);
    void setHolds(const QUuid& id, const std::vector<TaskHold>& holds);
    // Neither of the two work-tree changes stamps updatedAt.
    void setWorktree(const QUuid& id, const std::optional<QString>& worktree);
    void retireWorktree(const QUuid& id);
    void update(const BacklogTask& task);
    // As update for each task, told once (tasksChanged) and written once, later: a poll that
    // ends many tasks costs one write of the file, not one per task.
    void update(const std::vector<BacklogTask>& tasks);
    // As update, but the work-copy fields and the external blocker keep their stored values:
    // the caller may hold an older copy of the task.
    void replaceKeepingCopyFields(const BacklogTask& task);

    // ---- changes to the list ----
    // At the front, unchanged; written always.
    BacklogTask add(const BacklogTask& task);
    // Every task with the id; written always.
    void remove(const QUuid& id);

    // ---- start-up passes (none stamps; each writes once, only when it changed something) ----
    [[nodiscard]] std::vector<BacklogTask> removeFindingNotes();
    void stripJobTitlePrefix();
    int adoptQueueRuns(const ProjectLookup& lookup);
    // Retires work trees whose folder is definitely gone; a folder whose existence cannot
    // be told (its volume may be away) is kept.
    int dropMissingWorktrees();
    // Removes stale run records and returns them in list order.
    [[nodiscard]] std::vector<BacklogTask> removeTasks();

    [[nodiscard]] bool isWorkCopyPath(const QString& path) const;
    [[nodiscard]] bool isStaleRunRecord(const BacklogTask& task) const;

    // ---- attachments (the state folder's "attachments") ----
    [[nodiscard]] static std::optional<Attachment> importAttachment(const QString& source);
    [[nodiscard]] static std::optional<QString> attachmentFileURL(const Attachment& attachment);

    // "copies" in the work-copies root (Persistence::copiesRoot).
    [[nodiscard]] static QString defaultCopiesFolder();

signals:
    // Every change of the list, told once, naming what it touched.
    void tasksChanged(const orvane::TaskChanges& changes);
    // Loading::Background: the tasks of backlog.json have joined the store.
    void tasksRead();

private:
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] qsizetype indexOf(const QUuid& id) const;
    // Applies `edit` to a copy of the first task with the id; stores, stamps (when asked)
    // and writes only when the copy differs. True when it changed.
    enum class Stamp { No, Yes };
    bool change(const QUuid& id, Stamp stamp, const std::function<void(BacklogTask&)>& edit);
    // Removes every task whose id is in `ids`; true when any went.
    bool removeAll(const QSet<QUuid>& ids);
    // A new revision, then the change told.
    void changedTasks(TaskChanges changes);
    void load();
    // Puts the tasks read before those added meanwhile.
    void adopt(StoreList<BacklogTask> list);
    // Loading::Background: waits for the reader and adopts its tasks; nothing when they are
    // in. `operation` names who could not wait.
    void finishLoading(const char* operation);
    void loadAdopted(const QString& path);
    void save();
    // One write of the list as it is when the delay is over, encoded off the main thread.
    void saveSoon();

    CoalescedWrites* m_writer;
    JSONFile<QJsonValue> m_file;
    Clock m_clock;
    QString m_copiesFolder;
    const VolumeProbe* m_volumes;
    std::vector<BacklogTask> m_tasks;
    KeptElements m_unreadable;
    LoadStatus m_loadStatus = LoadStatus::Missing;
    bool m_whole = true;
    QSet<QString> m_adoptedKeys;
    quint64 m_revision = 0;
    // Reads backlog.json (Loading::Background) into m_read; joined once its tasks are in.
    std::thread m_loader;
    std::shared_ptr<StoreList<BacklogTask>> m_read;
    bool m_reading = false;
    // A write asked for while the file was read follows the load.
    bool m_saveAfterLoad = false;
};

} // namespace orvane
