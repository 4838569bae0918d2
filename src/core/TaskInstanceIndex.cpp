/*
 * Answers which live instance runs a task, and which earlier tasks hold its folder, from hashes
 * filled once at construction. A bound run is looked up by its id; any other task is matched
 * through its work folder, where the dispatch times decide who owns it. The kept variant reuses
 * one index while the backlog revision and the snapshot's instance list look the same, and builds
 * it again otherwise.
 */
#include "core/TaskInstanceIndex.h"

#include "engine/files/InstanceNames.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "model/work/BacklogTask.h"
#include "persistence/CanonicalPaths.h"

namespace orvane {

TaskInstanceIndex::TaskInstanceIndex(const SupervisorSnapshot& snapshot, const std::vector<BacklogTask>& backlog,
                                     EngineInstanceViews::Naming naming)
    : m_naming(std::move(naming))
{
    // The hashes keep the addresses of these elements, so the loop must run over the snapshot's
    // own list, never over a copy.
    for (const SupervisorInstance& instance : snapshot.instances) {
        if (!EngineInstanceViews::isLive(instance))
            continue;
        // QHash::insert replaces an existing value; the check before it is what keeps the first
        // live instance.
        if (instance.runID && !m_liveByRun.contains(*instance.runID))
            m_liveByRun.insert(*instance.runID, &instance);
        if (!m_liveBySlug.contains(instance.slug))
            m_liveBySlug.insert(instance.slug, &instance);
    }
    for (const BacklogTask& task : backlog) {
        if (task.dispatchedAt && EngineInstanceViews::isActive(task.state))
            m_atWork[canonical(EngineInstanceViews::workFolder(task))].push_back({task.id, *task.dispatchedAt});
    }
}

QString TaskInstanceIndex::canonical(const QString& folder) const
{
    return m_naming.canonical ? m_naming.canonical(folder) : CanonicalPaths::canonicalPath(folder);
}

const SupervisorInstance* TaskInstanceIndex::taskInstance(const BacklogTask& task) const
{
    // A bound run decides alone: when it is not live the answer is null, with no second try by
    // folder name.
    if (task.boundRunID && !task.boundRunID->isEmpty())
        return m_liveByRun.value(*task.boundRunID, nullptr);
    if (!task.dispatchedAt || !EngineInstanceViews::isActive(task.state) || !task.projectPath)
        return nullptr;

    const QString folder = EngineInstanceViews::workFolder(task);
    const auto there = m_atWork.constFind(canonical(folder));
    // With dispatches at 10:00 and 10:05 in one folder, the first task gets the instance and the
    // second gets null for as long as the first is indexed there.
    if (there != m_atWork.cend()) {
        // The earliest dispatch owns the folder; one dispatched at the same moment shares it.
        for (const AtWork& other : *there)
            if (other.id != task.id && other.dispatchedAt < *task.dispatchedAt)
                return nullptr;
    }
    // The name is made from the folder as the task gives it; the canonical form serves only to
    // group tasks.
    const QString name = m_naming.instanceName ? m_naming.instanceName(folder) : InstanceNames::instanceName(folder);
    return m_liveBySlug.value(name, nullptr);
}

std::optional<EngineInstanceViews::FolderHold> TaskInstanceIndex::folderHold(const BacklogTask& task) const
{
    if ((task.boundRunID && !task.boundRunID->isEmpty()) || !task.dispatchedAt
        || !EngineInstanceViews::isActive(task.state) || !task.projectPath)
        return std::nullopt;
    // An empty holders list differs from no value: the task does claim this folder, and nobody was
    // dispatched there before it. In the 10:00 and 10:05 case the later task's hold lists the
    // earlier one.
    EngineInstanceViews::FolderHold hold{canonical(EngineInstanceViews::workFolder(task)), {}};
    const auto there = m_atWork.constFind(hold.folder);
    if (there != m_atWork.cend()) {
        for (const AtWork& other : *there)
            if (other.id != task.id && other.dispatchedAt < *task.dispatchedAt)
                hold.holders.push_back(other.id);
    }
    return hold;
}

const TaskInstanceIndex& KeptTaskInstances::of(const SupervisorSnapshot& snapshot,
                                               const std::vector<BacklogTask>& backlog, quint64 backlogRevision)
{
    // The list is recognised by address and length alone, its contents are not compared. A
    // replacement that has both in common with the old list is noticed only through forget().
    const void* instances = snapshot.instances.data();
    if (!m_index || m_revision != backlogRevision || m_instances != instances
        || m_instanceCount != snapshot.instances.size()) {
        // The new index takes the place of the old one, so a reference or an instance pointer
        // obtained earlier must not be kept across a call that may rebuild.
        m_index.emplace(snapshot, backlog);
        m_revision = backlogRevision;
        m_instances = instances;
        m_instanceCount = snapshot.instances.size();
    }
    return *m_index;
}

} // namespace orvane
