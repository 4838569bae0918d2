#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

struct BacklogTask;
struct SupervisorInstance;
struct SupervisorSnapshot;
enum class TaskState;

// The questions screens, the foreman, run care and the phone ask about the engine's
// instances: which are alive, which works in a folder, which runs a backlog task, which
// carries a task's question, and which task an instance runs. Answered from one snapshot
// and the backlog as they are now; nothing is changed.
//
// The answers point into the snapshot given: they are valid while it is. Main thread.
class EngineInstanceViews final {
public:
    // The engine's instance name of a folder, and the canonical form of a folder.
    struct Naming {
        std::function<QString(const QString&)> instanceName; // InstanceNames::instanceName when empty
        std::function<QString(const QString&)> canonical;    // CanonicalPaths::canonicalPath when empty
    };

    EngineInstanceViews(const SupervisorSnapshot& snapshot, const std::vector<BacklogTask>& backlog, Naming naming = {});

    // Watchdog alive and no done result.
    [[nodiscard]] static bool isLive(const SupervisorInstance& instance);
    // Researching through finalizing, and blocked: a task a worker may be on now.
    [[nodiscard]] static bool isActive(TaskState state);
    // The task's worktree when it has one, else its project folder.
    [[nodiscard]] static QString workFolder(const BacklogTask& task);

    // The live instances, in snapshot order.
    [[nodiscard]] std::vector<const SupervisorInstance*> workingInstances() const;
    // The live instances at work now: a chat's Claude Code waiting at its empty prompt keeps
    // its session alive between answers, and is not counted.
    [[nodiscard]] std::vector<const SupervisorInstance*> busyInstances() const;
    // The first live instance named after the folder.
    [[nodiscard]] const SupervisorInstance* snapshotInstance(const QString& folder) const;
    // The live instance that runs the task: by its bound run, else the instance of its work
    // folder when the task is the earliest dispatched active task there.
    [[nodiscard]] const SupervisorInstance* taskInstance(const BacklogTask& task) const;
    // The canonical work folder of a task at work unbound to a run, whose instance is that
    // folder's; none for any other task.
    [[nodiscard]] std::optional<QString> folderAtWork(const BacklogTask& task) const;
    // For such a task, the other tasks at work there dispatched before it: any of them keeps
    // the folder's instance from it.
    struct FolderHold {
        QString folder;
        std::vector<QUuid> holders;
    };
    [[nodiscard]] std::optional<FolderHold> folderHold(const BacklogTask& task) const;
    // The task's instance, else the instance of its bound run that still carries a question
    // (live or not).
    [[nodiscard]] const SupervisorInstance* questionInstance(const BacklogTask& task) const;

    // The backlog task the instance runs: the task bound to its run when it has one; else,
    // among the unbound tasks of its folder, the first in an active state, else the most
    // recently updated. A finished task is never preferred over one that is running.
    [[nodiscard]] const BacklogTask* instanceTask(const SupervisorInstance& instance) const;

private:
    [[nodiscard]] QString instanceName(const QString& folder) const;
    [[nodiscard]] QString canonical(const QString& folder) const;

    const SupervisorSnapshot& m_snapshot;
    const std::vector<BacklogTask>& m_backlog;
    Naming m_naming;
};

} // namespace orvane
