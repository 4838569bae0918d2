#pragma once

#include "base/Clock.h"
#include "model/work/BacklogTask.h"
#include "model/work/TaskChanges.h"
#include "model/work/WorkItem.h"
#include "model/work/WorkProgress.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class BacklogStore;
class ConversationStore;
class WorkItemStore;
struct SupervisorSnapshot;

// What the run queue reads and writes: the stores, the engine's last snapshot, the clock and
// the launches that failed of late. Nothing is read once `owner`, the stores' owner, is gone.
// Filled by the wiring. Main thread.
struct UrgentWorkSources {
    QObject* owner = nullptr;
    BacklogStore* backlog = nullptr;
    WorkItemStore* workItems = nullptr;
    ConversationStore* conversations = nullptr;
    std::function<const SupervisorSnapshot&()> snapshot;
    Clock now;
    // A launch of the task failed a short while ago.
    std::function<bool(const QUuid& taskID)> launchFailedRecently;
    // Calls `changed` after every snapshot applied while `receiver` lives.
    std::function<void(QObject* receiver, std::function<void()> changed)> watchSnapshot;
};

// What the run queue asks of the engine and of the task launcher. The questions about the
// engine's instances read the sources' snapshot unless the wirer answers them. Main thread.
class UrgentWorkNeighbours {
public:
    enum class Continuation { Fresh, OfEarlierRun };
    enum class AnnounceWait { No, Yes };

    virtual ~UrgentWorkNeighbours() = default;

    // The engine pauses the task after its current step.
    virtual void pauseTask(const BacklogTask& task) = 0;
    // Starts the task, telling the chat when it waits.
    virtual void launch(const BacklogTask& task, Continuation continuation, AnnounceWait announce) = 0;
    // The task's product.
    [[nodiscard]] virtual std::optional<QUuid> productForTask(const BacklogTask& task) const { return task.productID; }
    // The task runs on an engine instance of the snapshot.
    [[nodiscard]] virtual bool hasInstance(const UrgentWorkSources& sources, const BacklogTask& task) const;
    // An instance in the (canonical) folder is busy or working, the task's own left out.
    [[nodiscard]] virtual bool folderBusy(const UrgentWorkSources& sources, const QString& folder,
                                          const BacklogTask& task) const;
    // Some engine instance is working anywhere.
    [[nodiscard]] virtual bool anyWorking(const UrgentWorkSources& sources) const;
    // CanonicalPaths::canonicalPath.
    [[nodiscard]] virtual QString canonical(const QString& path) const;
};

// The run queue's scheduling: urgent work pauses running work that holds its folder, paused
// work comes back once its folder is free of urgent work, and the ready streams of work items
// start in priority order; with the per-item questions task cards and run care ask. Main
// thread; the passes never wait, so each sees one state of the stores and the snapshot.
class UrgentWork final : public QObject {
    Q_OBJECT
public:
    // `neighbours` outlives the queue.
    UrgentWork(UrgentWorkSources sources, UrgentWorkNeighbours& neighbours, QObject* parent = nullptr);

    [[nodiscard]] std::vector<BacklogTask> tasks(const WorkItem& item) const;
    [[nodiscard]] int reviewTaskCount(const WorkItem& item) const;
    [[nodiscard]] int failedTaskCount(const WorkItem& item) const;
    [[nodiscard]] bool allStreamsEnded(const WorkItem& item) const;
    [[nodiscard]] std::optional<WorkProgress::StreamOutcome> streamLane(const QUuid& streamID, const WorkItem& item) const;
    // The same over stores the caller only reads; none when no backlog task carries the stream.
    [[nodiscard]] static std::optional<WorkProgress::StreamOutcome> laneOf(const BacklogStore& backlog,
                                                                           const SupervisorSnapshot& snapshot,
                                                                           const QDateTime& now, const QUuid& streamID,
                                                                           const WorkItem& item);
    [[nodiscard]] std::vector<WorkProgress::StreamOutcome> streamLanes(const WorkItem& item) const;
    [[nodiscard]] QSet<QUuid> streamIDsWhere(const WorkItem& item, const std::function<bool(const QUuid&)>& test) const;
    [[nodiscard]] bool isStreamSettled(const QUuid& streamID) const;
    [[nodiscard]] bool isStreamActive(const QUuid& streamID) const;
    [[nodiscard]] bool isStreamEnded(const QUuid& streamID) const;

    // The three passes, in the order they must run.
    void pauseForUrgentWork();
    void resumeAfterUrgentWork();
    // Starts the ready streams of every work item, urgent first.
    void scheduleUrgentWork();
    void runPasses();
    // Runs the passes once after the current burst of snapshot and task changes, so paused
    // and newly unblocked work does not wait for the next request.
    void runPassesSoon();
    // Ties runPassesSoon to every applied snapshot and to each change of the backlog that
    // names a stream's task or a task one of them waits on (or reads the whole list again).
    void follow();

private:
    [[nodiscard]] std::optional<BacklogTask> task(const QUuid& id) const;
    [[nodiscard]] QString canonical(const QString& path) const;
    [[nodiscard]] bool isOpenUrgent(const WorkItem& item) const;
    [[nodiscard]] std::vector<WorkItem::Stream> ready(const WorkItem& item) const;
    // The folders open urgent work still holds: those of its unfinished streams.
    [[nodiscard]] QSet<QString> urgentFolders() const;
    [[nodiscard]] std::optional<QUuid> productOf(const BacklogTask& task) const;
    void noteTaskChanges(const TaskChanges& changes);
    // The passes, unless only backlog changes came meanwhile and none of them named what the
    // passes read.
    void runPassesIfConcerned();
    [[nodiscard]] bool streamsRead(const QSet<QUuid>& named) const;

    UrgentWorkSources m_sources;
    QPointer<QObject> m_owner;
    UrgentWorkNeighbours& m_neighbours;
    QTimer m_soon;
    // What came since the passes last ran: a snapshot or a whole backlog, else the tasks named.
    bool m_passWhole = false;
    QSet<QUuid> m_named;
};

} // namespace orvane
