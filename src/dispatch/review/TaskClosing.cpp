/*
 * Ends tasks without merging anything, in two ways: approving one that changed nothing, and
 * closing one whatever its state. `markReviewed` waits for a package load before it approves,
 * while `closeTask` writes the new state at once and lets the engine stop in its own time. Both
 * write the backlog state, append an event, post a toast and ask the neighbours to stop the
 * project's instance. `closeWorkItemTasks` applies `closeTask` to the unfinished tasks of a work
 * item.
 */
#include "dispatch/review/TaskClosing.h"

#include "base/FilePaths.h"
#include "core/DispatchModel.h"
#include "dispatch/DispatchEngine.h"
#include "dispatch/review/ReviewJudgement.h"
#include "dispatch/review/ReviewNeighbours.h"
#include "dispatch/review/ReviewPackageLoader.h"
#include "engine/client/EngineCommands.h"
#include "model/common/UiText.h"
#include "model/work/WorkItem.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/EventLog.h"

namespace orvane {

namespace {

ToastMessage closingToast(ToastMessage::Kind kind, const QString& text)
{
    ToastMessage toast;
    toast.text = text;
    toast.kind = kind;
    return toast;
}

bool closingFinishedState(TaskState state)
{
    return state == TaskState::Approved || state == TaskState::Merged || state == TaskState::Closed;
}

bool closingWasDispatched(const BacklogTask& task)
{
    return task.dispatchedAt || task.boundDispatchID || task.boundRunID || task.boundSessionID;
}

// Two absent ids are not a match, nor are two empty ones; otherwise a task without a run id would
// claim the first instance that has none either.
bool closingSameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    return a && b && !a->isEmpty() && *a == *b;
}

} // namespace

TaskClosing::TaskClosing(DispatchModel& model, ReviewNeighbours& neighbours)
    : m_model(model)
    , m_neighbours(neighbours)
{
}

// Decides whether closing should stop a run. A state not listed counts as idle, so a new working
// state has to be added here or its run goes on after the close.
bool TaskClosing::atWork(TaskState state)
{
    switch (state) {
    case TaskState::NeedsClarification:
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

// Tries the worktree, then the run id, then the session id, each over the whole list: a run match
// in the last instance beats a session match in the first. Sharing the project folder is not
// proof, as another task may be running there. The result points into `instances`.
const SupervisorInstance* TaskClosing::ownInstance(const BacklogTask& task, const std::vector<SupervisorInstance>& instances)
{
    // Without a sign of dispatch, a worktree path alone must not tie the task to an instance.
    if (!closingWasDispatched(task))
        return nullptr;
    if (task.worktree && !task.worktree->isEmpty()) {
        const QString copy = CanonicalPaths::canonicalPath(*task.worktree);
        for (const SupervisorInstance& instance : instances) {
            if (CanonicalPaths::canonicalPath(instance.projectPath) == copy)
                return &instance;
        }
    }
    for (const SupervisorInstance& instance : instances) {
        if (closingSameText(task.boundRunID, instance.runID))
            return &instance;
    }
    for (const SupervisorInstance& instance : instances) {
        if (closingSameText(task.boundSessionID, instance.sessionID))
            return &instance;
    }
    return nullptr;
}

// Two checks guard the approval: the task's own kind now, which saves a load, and the kind the
// loaded package proves.
void TaskClosing::markReviewed(const BacklogTask& task)
{
    if (task.reviewKind() != TaskReviewKind::NoChanges) {
        refuseMarkingReviewed();
        return;
    }
    // The agent's word that nothing changed is weighed against the branch as it is now, the
    // same way acceptance weighs it; a task without a project has no branch to hold anything.
    ReviewPackageLoader(m_model).load(task, &m_context, [this, task](std::optional<ReviewPackage> package) {
        if (package && ReviewJudgement::proofKind(task, &*package) != TaskReviewKind::NoChanges) {
            refuseMarkingReviewed();
            return;
        }
        // The load took a while: a task deleted or ended meanwhile is left as it now is.
        const auto current = m_model.backlog().task(task.id);
        if (!current || closingFinishedState(current->state))
            return;
        // The backlog's present copy goes on, not the captured one, so a title edited during the
        // load reaches the event.
        approveReviewed(*current);
    });
}

void TaskClosing::refuseMarkingReviewed()
{
    m_model.postToast(closingToast(ToastMessage::Kind::Info,
                                   uiText("This task changed something — accept it through Review, with its evidence.")));
}

// Expects the caller to have checked that the task may be approved; it writes the state
// unconditionally.
void TaskClosing::approveReviewed(const BacklogTask& task)
{
    m_model.backlog().setState(task.id, TaskState::Approved);
    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = m_model.now();
    event.kind = AppEvent::Kind::Approved;
    event.origin = AppEvent::Origin::Director;
    event.severity = AppEvent::Severity::Good;
    event.title = QStringLiteral("Переглянуто: ") + task.title;
    if (task.projectPath)
        event.projectName = FilePaths::lastComponent(*task.projectPath);
    event.taskID = task.id;
    event.link = AppLink{AppLink::Task{task.id}};
    m_model.events().append(std::move(event));
    m_model.postToast(closingToast(ToastMessage::Kind::Success, uiText("Marked as reviewed")));
    if (task.projectPath)
        m_neighbours.stopTaskInstanceIfLive(*task.projectPath);
}

void TaskClosing::closeTask(const BacklogTask& task, const std::optional<QString>& reason)
{
    std::optional<QString> detail;
    // A reason of blanks alone counts as none, so the event carries no empty detail.
    if (reason && !reason->trimmed().isEmpty())
        detail = reason->trimmed();
    // Read from the task as passed in, before the state below becomes Closed. A task that is not
    // at work has no run to stop.
    if (atWork(task.state) && task.projectPath) {
        if (const SupervisorInstance* own = ownInstance(task, m_model.snapshot().instances)) {
            // Stops the run where the instance works, which for a task with a worktree can differ
            // from `projectPath`. Closing does not wait for it, and the refresh follows whatever
            // the result.
            DispatchEngine(m_model).commands().stopRun(own->projectPath, &m_context, [this](const CommandResult&) {
                m_neighbours.refreshEngineState({});
            });
        }
    }
    m_model.backlog().setState(task.id, TaskState::Closed);
    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = m_model.now();
    event.kind = AppEvent::Kind::ClosedOut;
    event.origin = AppEvent::Origin::Director;
    event.severity = AppEvent::Severity::Info;
    event.title = QStringLiteral("Закрито: ") + task.title;
    event.detail = detail;
    if (task.projectPath)
        event.projectName = FilePaths::lastComponent(*task.projectPath);
    event.taskID = task.id;
    event.link = AppLink{AppLink::Task{task.id}};
    m_model.events().append(std::move(event));
    if (task.projectPath)
        m_neighbours.stopTaskInstanceIfLive(*task.projectPath);
    m_model.postToast(closingToast(ToastMessage::Kind::Success, uiText("Closed")));
}

void TaskClosing::closeWorkItemTasks(const WorkItem& item, const std::optional<QString>& reason)
{
    for (const QUuid& id : item.streamIDs()) {
        // Each task is read afresh by id. Deleted ones are skipped, and finished ones keep their
        // state: a Merged task must not turn into Closed.
        const auto task = m_model.backlog().task(id);
        if (!task || closingFinishedState(task->state))
            continue;
        closeTask(*task, reason);
    }
}

} // namespace orvane
