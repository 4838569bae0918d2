#include "workcopies/UrgentWork.h"

#include "core/EngineInstanceViews.h"
#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/WorkItemStore.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <algorithm>
#include <utility>

namespace orvane {
namespace {

using S = TaskState;

bool isFinished(TaskState s) { return s == S::Approved || s == S::Merged || s == S::Closed; }
bool isSettledState(TaskState s) { return s == S::Review || s == S::Approved || s == S::Merged || s == S::Closed; }
bool isEndedState(TaskState s) { return s == S::Review || s == S::Approved || s == S::Merged || s == S::Failed; }
bool isDeliveredState(TaskState s) { return s == S::Review || s == S::Approved || s == S::Merged; }

// A paused stream waits while something runs in its folder; a finished or idle instance
// that only lingers there does not hold it.
bool holdsFolder(WorkerPhase phase)
{
    switch (phase) {
    case WorkerPhase::Starting:
    case WorkerPhase::Working:
    case WorkerPhase::AwaitingDecision:
    case WorkerPhase::Reviewing:
        return true;
    default:
        return false;
    }
}

} // namespace

bool UrgentWorkNeighbours::hasInstance(const UrgentWorkSources& sources, const BacklogTask& task) const
{
    const EngineInstanceViews views(sources.snapshot(), sources.backlog->tasks());
    return views.taskInstance(task) != nullptr;
}

bool UrgentWorkNeighbours::folderBusy(const UrgentWorkSources& sources, const QString& folder,
                                      const BacklogTask& task) const
{
    const SupervisorSnapshot& snapshot = sources.snapshot();
    const EngineInstanceViews views(snapshot, sources.backlog->tasks());
    const SupervisorInstance* own = views.taskInstance(task);
    const QDateTime now = sources.now();
    for (const SupervisorInstance& instance : snapshot.instances) {
        if (&instance == own || canonical(instance.projectPath) != folder)
            continue;
        if (EngineInstanceViews::isLive(instance) && holdsFolder(instance.phase(now)))
            return true;
    }
    return false;
}

bool UrgentWorkNeighbours::anyWorking(const UrgentWorkSources& sources) const
{
    const EngineInstanceViews views(sources.snapshot(), sources.backlog->tasks());
    return !views.workingInstances().empty();
}

QString UrgentWorkNeighbours::canonical(const QString& path) const
{
    return CanonicalPaths::canonicalPath(path);
}

UrgentWork::UrgentWork(UrgentWorkSources sources, UrgentWorkNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_owner(m_sources.owner)
    , m_neighbours(neighbours)
{
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &UrgentWork::runPassesIfConcerned);
}

std::optional<BacklogTask> UrgentWork::task(const QUuid& id) const
{
    return m_owner ? m_sources.backlog->task(id) : std::nullopt;
}

QString UrgentWork::canonical(const QString& path) const
{
    return m_neighbours.canonical(path);
}

std::optional<QUuid> UrgentWork::productOf(const BacklogTask& t) const
{
    return m_neighbours.productForTask(t);
}

std::vector<BacklogTask> UrgentWork::tasks(const WorkItem& item) const
{
    std::vector<BacklogTask> out;
    for (const WorkItem::Stream& stream : item.streams) {
        if (auto t = task(stream.id))
            out.push_back(std::move(*t));
    }
    return out;
}

int UrgentWork::reviewTaskCount(const WorkItem& item) const
{
    int count = 0;
    for (const BacklogTask& t : tasks(item))
        count += isDeliveredState(t.state) ? 1 : 0;
    return count;
}

int UrgentWork::failedTaskCount(const WorkItem& item) const
{
    int count = 0;
    for (const BacklogTask& t : tasks(item))
        count += t.state == S::Failed ? 1 : 0;
    return count;
}

bool UrgentWork::allStreamsEnded(const WorkItem& item) const
{
    if (item.streams.empty())
        return false;
    for (const WorkItem::Stream& stream : item.streams) {
        if (!isStreamEnded(stream.id))
            return false;
    }
    return true;
}

bool UrgentWork::isStreamSettled(const QUuid& streamID) const
{
    const auto t = task(streamID);
    return !t || isSettledState(t->state);
}

bool UrgentWork::isStreamActive(const QUuid& streamID) const
{
    const auto t = task(streamID);
    return t && t->dispatchedAt && !(isEndedState(t->state) || t->state == S::Closed);
}

bool UrgentWork::isStreamEnded(const QUuid& streamID) const
{
    const auto t = task(streamID);
    return !t || isEndedState(t->state);
}

QSet<QUuid> UrgentWork::streamIDsWhere(const WorkItem& item, const std::function<bool(const QUuid&)>& test) const
{
    QSet<QUuid> out;
    for (const WorkItem::Stream& stream : item.streams) {
        if (test(stream.id))
            out.insert(stream.id);
    }
    return out;
}

std::optional<WorkProgress::StreamOutcome> UrgentWork::streamLane(const QUuid& streamID, const WorkItem& item) const
{
    return m_owner ? laneOf(*m_sources.backlog, m_sources.snapshot(), m_sources.now(), streamID, item) : std::nullopt;
}

std::optional<WorkProgress::StreamOutcome> UrgentWork::laneOf(const BacklogStore& backlog,
                                                               const SupervisorSnapshot& snapshot, const QDateTime& now,
                                                               const QUuid& streamID, const WorkItem& item)
{
    const auto t = backlog.task(streamID);
    if (!t)
        return std::nullopt;
    const EngineInstanceViews views(snapshot, backlog.tasks());
    WorkProgress::StreamOutcome lane;
    lane.state = WorkProgress::taskState(*t, views.taskInstance(*t), true, now);
    lane.settled = isEndedState(t->state);
    lane.delivered = isDeliveredState(t->state);
    lane.preempted = std::find(item.preemptedStreamIDs.begin(), item.preemptedStreamIDs.end(), streamID)
        != item.preemptedStreamIDs.end();
    return lane;
}

std::vector<WorkProgress::StreamOutcome> UrgentWork::streamLanes(const WorkItem& item) const
{
    std::vector<WorkProgress::StreamOutcome> out;
    for (const WorkItem::Stream& stream : item.streams) {
        if (auto lane = streamLane(stream.id, item))
            out.push_back(*lane);
    }
    return out;
}

bool UrgentWork::isOpenUrgent(const WorkItem& item) const
{
    if (item.priority != WorkPriority::Urgent)
        return false;
    if (item.streams.empty())
        return true;
    for (const WorkItem::Stream& stream : item.streams) {
        const auto t = task(stream.id);
        if (t && !isFinished(t->state))
            return true;
    }
    return false;
}

std::vector<WorkItem::Stream> UrgentWork::ready(const WorkItem& item) const
{
    const QSet<QUuid> settled = streamIDsWhere(item, [this](const QUuid& id) { return isStreamSettled(id); });
    const QSet<QUuid> active = streamIDsWhere(item, [this](const QUuid& id) { return isStreamActive(id); });
    return item.readyStreams(settled, active);
}

QSet<QString> UrgentWork::urgentFolders() const
{
    QSet<QString> folders;
    for (const WorkItem& item : m_sources.workItems->items()) {
        if (!isOpenUrgent(item))
            continue;
        for (const WorkItem::Stream& stream : item.streams) {
            const auto t = task(stream.id);
            if (t && !isFinished(t->state) && t->projectPath)
                folders.insert(canonical(*t->projectPath));
        }
    }
    return folders;
}

void UrgentWork::pauseForUrgentWork()
{
    if (!m_owner)
        return;
    QSet<QString> wanted;
    for (const WorkItem& item : m_sources.workItems->items()) {
        if (!isOpenUrgent(item))
            continue;
        for (const WorkItem::Stream& stream : ready(item)) {
            const auto t = task(stream.id);
            if (t && t->projectPath)
                wanted.insert(canonical(*t->projectPath));
        }
    }
    if (wanted.isEmpty())
        return;
    // The items are copied: marking writes the store while this walks it.
    const std::vector<WorkItem> items = m_sources.workItems->items();
    for (const WorkItem& item : items) {
        if (item.priority == WorkPriority::Urgent)
            continue;
        for (const WorkItem::Stream& stream : item.streams) {
            if (!isStreamActive(stream.id))
                continue;
            const auto t = task(stream.id);
            if (!t || !t->projectPath || !wanted.contains(canonical(*t->projectPath)))
                continue;
            if (!m_neighbours.hasInstance(m_sources, *t))
                continue;
            if (std::find(item.preemptedStreamIDs.begin(), item.preemptedStreamIDs.end(), stream.id)
                != item.preemptedStreamIDs.end())
                continue;
            m_sources.workItems->markPreempted(stream.id, item.id);
            m_neighbours.pauseTask(*t);
            if (const auto product = productOf(*t)) {
                m_sources.conversations->postEvent(
                    uiText("Paused “%@” to let urgent work through. It goes back in the queue automatically.", {t->title}),
                    *product, ConversationEntry::Tone::Attention, t->id);
            }
        }
    }
}

void UrgentWork::resumeAfterUrgentWork()
{
    if (!m_owner)
        return;
    // Pausing is per folder, so resuming is too: only the folders open urgent work still
    // holds keep their paused streams.
    const QSet<QString> held = urgentFolders();
    const std::vector<WorkItem> items = m_sources.workItems->items();
    for (const WorkItem& item : items) {
        for (const QUuid& id : item.preemptedStreamIDs) {
            const auto t = task(id);
            if (!t) {
                m_sources.workItems->clearPreempted(id);
                continue;
            }
            if (t->projectPath) {
                const QString folder = canonical(*t->projectPath);
                if (held.contains(folder) || m_neighbours.folderBusy(m_sources, folder, *t))
                    continue;
            }
            m_sources.workItems->clearPreempted(id);
            if (const auto product = productOf(*t)) {
                m_sources.conversations->postEvent(uiText("Back to “%@” — the urgent work is done.", {t->title}), *product,
                                                   ConversationEntry::Tone::Neutral, t->id);
            }
            m_neighbours.launch(*t, UrgentWorkNeighbours::Continuation::OfEarlierRun, UrgentWorkNeighbours::AnnounceWait::Yes);
        }
    }
}

void UrgentWork::scheduleUrgentWork()
{
    if (!m_owner)
        return;
    for (const WorkItem& item : m_sources.workItems->inPriorityOrder()) {
        for (const WorkItem::Stream& stream : ready(item)) {
            const auto t = task(stream.id);
            if (!t || t->dispatchedAt || !t->isDispatchable() || t->externalBlocker)
                continue;
            const bool dependencyOpen = std::any_of(t->dependsOn.begin(), t->dependsOn.end(), [this](const QUuid& d) {
                return m_sources.backlog->dependencyOpen(d);
            });
            if (dependencyOpen || m_sources.launchFailedRecently(t->id))
                continue;
            if (std::find(item.preemptedStreamIDs.begin(), item.preemptedStreamIDs.end(), stream.id)
                != item.preemptedStreamIDs.end())
                continue;
            if (item.priority == WorkPriority::WhenFree && m_neighbours.anyWorking(m_sources))
                continue;
            m_neighbours.launch(*t, UrgentWorkNeighbours::Continuation::Fresh, UrgentWorkNeighbours::AnnounceWait::No);
        }
    }
}

void UrgentWork::runPasses()
{
    if (!m_owner || m_sources.workItems->items().empty())
        return;
    pauseForUrgentWork();
    resumeAfterUrgentWork();
    scheduleUrgentWork();
}

void UrgentWork::runPassesSoon()
{
    m_passWhole = true;
    m_soon.start();
}

void UrgentWork::noteTaskChanges(const TaskChanges& changes)
{
    if (changes.whole) {
        m_passWhole = true;
    } else {
        for (const QList<QUuid>* ids : {&changes.added, &changes.changed, &changes.removed})
            for (const QUuid& id : *ids)
                m_named.insert(id);
    }
    m_soon.start();
}

void UrgentWork::runPassesIfConcerned()
{
    // Weighed when the burst is over: a task added just before its item is read as a stream.
    const bool whole = std::exchange(m_passWhole, false);
    const QSet<QUuid> named = std::exchange(m_named, {});
    if (whole || streamsRead(named))
        runPasses();
}

bool UrgentWork::streamsRead(const QSet<QUuid>& named) const
{
    if (!m_owner || named.isEmpty())
        return false;
    QSet<QUuid> streams;
    for (const WorkItem& item : m_sources.workItems->items()) {
        for (const WorkItem::Stream& stream : item.streams) {
            if (named.contains(stream.id))
                return true;
            streams.insert(stream.id);
        }
    }
    if (streams.isEmpty())
        return false;
    // A task a stream's task waits on may have freed it.
    for (const BacklogTask& t : m_sources.backlog->tasks()) {
        if (!t.dependsOn.empty() && streams.contains(t.id) &&
            std::any_of(t.dependsOn.begin(), t.dependsOn.end(), [&named](const QUuid& d) { return named.contains(d); }))
            return true;
    }
    return false;
}

void UrgentWork::follow()
{
    if (!m_owner)
        return;
    if (m_sources.watchSnapshot)
        m_sources.watchSnapshot(this, [this] { runPassesSoon(); });
    connect(m_sources.backlog, &BacklogStore::tasksChanged, this, &UrgentWork::noteTaskChanges);
}

} // namespace orvane
