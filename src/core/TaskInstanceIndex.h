#pragma once

#include "core/EngineInstanceViews.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

struct BacklogTask;
struct SupervisorInstance;
struct SupervisorSnapshot;

// The instance that runs a task and the tasks holding its folder, answered as
// EngineInstanceViews answers them, from one walk of the backlog and the snapshot: a chat of
// many task cards asks this for every card several times between two changes, and a walk of
// the backlog each time grows with the backlog.
//
// The answers point into the snapshot given: they are valid while it is. Main thread.
class TaskInstanceIndex final {
public:
    TaskInstanceIndex(const SupervisorSnapshot& snapshot, const std::vector<BacklogTask>& backlog,
                      EngineInstanceViews::Naming naming = {});

    [[nodiscard]] const SupervisorInstance* taskInstance(const BacklogTask& task) const;
    [[nodiscard]] std::optional<EngineInstanceViews::FolderHold> folderHold(const BacklogTask& task) const;

private:
    struct AtWork {
        QUuid id;
        QDateTime dispatchedAt;
    };
    [[nodiscard]] QString canonical(const QString& folder) const;

    EngineInstanceViews::Naming m_naming;
    // The first live instance of each run and of each instance name, in snapshot order.
    QHash<QString, const SupervisorInstance*> m_liveByRun;
    QHash<QString, const SupervisorInstance*> m_liveBySlug;
    // The dispatched tasks in an active state, by canonical work folder, in backlog order.
    QHash<QString, std::vector<AtWork>> m_atWork;
};

// One index kept from change to change: made again once the backlog's revision moves or the
// snapshot was replaced (forget, and a look at the snapshot's list in case a replacement was
// not told yet). Main thread.
class KeptTaskInstances final {
public:
    [[nodiscard]] const TaskInstanceIndex& of(const SupervisorSnapshot& snapshot,
                                              const std::vector<BacklogTask>& backlog, quint64 backlogRevision);
    void forget() { m_index.reset(); }

private:
    std::optional<TaskInstanceIndex> m_index;
    quint64 m_revision = 0;
    const void* m_instances = nullptr;
    std::size_t m_instanceCount = 0;
};

} // namespace orvane
