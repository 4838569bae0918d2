#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/WorkCopy.h"
#include "workcopies/CopyMaking.h"

#include <QString>

#include <functional>
#include <variant>

class QObject;

namespace orvane {

class DispatchModel;
class LaunchNeighbours;

// The task side of separate copies: a new git worktree copy of the task's folder on a branch
// of its own, recorded in the copy list while it is made, and the director told when a task
// did not start for want of one. Main thread; git runs on the shared pool.
class CardCopies final {
public:
    struct Refusal {
        QString message;
        bool operator==(const Refusal&) const = default;
    };
    using Made = std::variant<WorkCopy, Refusal>;

    // "corvathane/task-" and the first 8 characters of the task id (upper case).
    [[nodiscard]] static QString branchName(const BacklogTask& task);
    [[nodiscard]] static QString notRepositoryText();

    // Makes a copy of `folder` for the task; `done` once on `context`'s thread. A folder in
    // no repository stores nothing; otherwise a preparing record stands in the copy list
    // until it becomes the active copy or is marked removed.
    static void make(DispatchModel& model, LaunchNeighbours& neighbours, const BacklogTask& task,
                     const QString& folder, const WorkCopies::MakingSeams& seams, QObject* context,
                     std::function<void(const Made&)> done);

    // The task did not start: the task stored as given (its copy fields and blocker kept), a
    // problem entry in its product's chat, an event and an error notice with the reason.
    static void noteRefused(DispatchModel& model, LaunchNeighbours& neighbours, const BacklogTask& task,
                            const QString& reason);
};

} // namespace orvane
