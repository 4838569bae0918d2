/*
 * Matches the engine's instances with backlog tasks, in both directions. A non-empty bound run ID
 * decides the match alone; without one, the task's work folder does, through the instance name
 * derived from it. Canonical paths serve only to tell whether two tasks share a folder. The
 * snapshot and backlog are held by reference and scanned anew on each call, so both must outlive
 * this object and the pointers it returns.
 */
#include "core/EngineInstanceViews.h"

#include "engine/files/InstanceNames.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "model/work/BacklogTask.h"
#include "persistence/CanonicalPaths.h"

#include <algorithm>

namespace orvane {

EngineInstanceViews::EngineInstanceViews(const SupervisorSnapshot& snapshot, const std::vector<BacklogTask>& backlog,
                                         Naming naming)
    : m_snapshot(snapshot)
    , m_backlog(backlog)
    , m_naming(std::move(naming))
{
}

bool EngineInstanceViews::isLive(const SupervisorInstance& instance)
{
    // A done result ends liveness by its presence, even when its text is empty or the watchdog
    // still runs.
    return instance.watchdogAlive && !instance.doneResult.has_value();
}

bool EngineInstanceViews::isActive(TaskState state)
{
    switch (state) {
    case TaskState::Researching:
    case TaskState::Planning:
    case TaskState::Executing:
    case TaskState::Verifying:
    case TaskState::Finalizing:
    case TaskState::Blocked:
        return true;
    default:
        return false;
    }
}

QString EngineInstanceViews::workFolder(const BacklogTask& task)
{
    if (task.worktree)
        return *task.worktree;
    return task.projectPath.value_or(QString());
}

QString EngineInstanceViews::instanceName(const QString& folder) const
{
    return m_naming.instanceName ? m_naming.instanceName(folder) : InstanceNames::instanceName(folder);
}

QString EngineInstanceViews::canonical(const QString& folder) const
{
    return m_naming.canonical ? m_naming.canonical(folder) : CanonicalPaths::canonicalPath(folder);
}

std::vector<const SupervisorInstance*> EngineInstanceViews::workingInstances() const
{
    std::vector<const SupervisorInstance*> live;
    for (const SupervisorInstance& instance : m_snapshot.instances)
        if (isLive(instance))
            live.push_back(&instance);
    return live;
}

std::vector<const SupervisorInstance*> EngineInstanceViews::busyInstances() const
{
    std::vector<const SupervisorInstance*> busy;
    for (const SupervisorInstance& instance : m_snapshot.instances)
        if (isLive(instance) && !instance.isAtPrompt())
            busy.push_back(&instance);
    return busy;
}

const SupervisorInstance* EngineInstanceViews::snapshotInstance(const QString& folder) const
{
    const QString name = instanceName(folder);
    // An ended instance of the same name is passed over, so a live one further on is still found.
    for (const SupervisorInstance& instance : m_snapshot.instances)
        if (instance.slug == name && isLive(instance))
            return &instance;
    return nullptr;
}

const SupervisorInstance* EngineInstanceViews::taskInstance(const BacklogTask& task) const
{
    // A bound task never falls back to its folder: when its run has no live instance the answer is
    // null, since the folder's instance may belong to another run.
    if (task.boundRunID && !task.boundRunID->isEmpty()) {
        for (const SupervisorInstance& instance : m_snapshot.instances)
            if (isLive(instance) && instance.runID == task.boundRunID)
                return &instance;
        return nullptr;
    }
    if (!task.dispatchedAt || !isActive(task.state) || !task.projectPath)
        return nullptr;

    const QString folder = workFolder(task);
    const QString mine = canonical(folder);
    // With tasks dispatched at 10:00 and 10:05 in one folder, the second gets null until the first
    // leaves the active states. Tasks bound to a run count as earlier holders too. Times are
    // compared first, so only earlier tasks have their paths resolved.
    for (const BacklogTask& other : m_backlog) {
        if (other.id == task.id || !other.dispatchedAt || !isActive(other.state))
            continue;
        // The earliest dispatch owns the folder; one dispatched at the same moment shares it.
        if (*other.dispatchedAt < *task.dispatchedAt && canonical(workFolder(other)) == mine)
            return nullptr;
    }
    return snapshotInstance(folder);
}

std::optional<QString> EngineInstanceViews::folderAtWork(const BacklogTask& task) const
{
    // These conditions mirror the ones under which taskInstance goes by folder; the two must
    // change together.
    if ((task.boundRunID && !task.boundRunID->isEmpty()) || !task.dispatchedAt || !isActive(task.state) ||
        !task.projectPath)
        return std::nullopt;
    return canonical(workFolder(task));
}

std::optional<EngineInstanceViews::FolderHold> EngineInstanceViews::folderHold(const BacklogTask& task) const
{
    std::optional<QString> folder = folderAtWork(task);
    if (!folder)
        return std::nullopt;
    FolderHold hold{std::move(*folder), {}};
    // Applies the same test as taskInstance but gathers every earlier task instead of stopping at
    // the first. Empty holders mean that no task stands in the way, not that a live instance
    // exists.
    for (const BacklogTask& other : m_backlog) {
        if (other.id == task.id || !other.dispatchedAt || !isActive(other.state))
            continue;
        if (*other.dispatchedAt < *task.dispatchedAt && canonical(workFolder(other)) == hold.folder)
            hold.holders.push_back(other.id);
    }
    return hold;
}

const SupervisorInstance* EngineInstanceViews::questionInstance(const BacklogTask& task) const
{
    if (const SupervisorInstance* instance = taskInstance(task))
        return instance;
    if (!task.boundRunID || task.boundRunID->isEmpty())
        return nullptr;
    // Liveness is not tested here, so a question left by an ended run can still be found. An
    // unbound task has no run to search by and has already returned.
    for (const SupervisorInstance& instance : m_snapshot.instances)
        if (instance.runID == task.boundRunID && instance.pendingQuestion)
            return &instance;
    return nullptr;
}

const BacklogTask* EngineInstanceViews::instanceTask(const SupervisorInstance& instance) const
{
    // A run ID settles the answer whatever the task's state, so a finished task still bound to
    // this run is returned; with no bound task the folder is not tried.
    if (instance.runID && !instance.runID->isEmpty()) {
        for (const BacklogTask& task : m_backlog)
            if (task.boundRunID == instance.runID)
                return &task;
        return nullptr;
    }

    std::vector<const BacklogTask*> candidates;
    for (const BacklogTask& task : m_backlog)
        if (!task.boundRunID && task.projectPath && instanceName(workFolder(task)) == instance.slug)
            candidates.push_back(&task);

    // A dispatch time alone does not make a task current: an old merged or failed task keeps
    // its dispatchedAt and would otherwise be answered in place of the running one.
    for (const BacklogTask* task : candidates)
        if (isActive(task->state))
            return task;
    if (candidates.empty())
        return nullptr;
    // Reached only when no candidate is active: of a merged task updated at 09:00 and a failed one
    // at 11:00, the failed one is returned. Equal times keep backlog order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const BacklogTask* a, const BacklogTask* b) { return a->updatedAt > b->updatedAt; });
    return candidates.front();
}

} // namespace orvane
