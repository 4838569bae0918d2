/*
 * Carries out a proposal by its action: queue and worker commands are announced and passed on at
 * once, while task creation and review approval go to PlanTasks and ReviewFinalisation. The
 * completion callback has one owner on each path: it is either run here through finish or moved to
 * the helper that takes over.
 */
#include "foreman/actions/ProposalExecution.h"

#include "core/ForemanModel.h"
#include "foreman/actions/ActionNeighbours.h"
#include "foreman/actions/PlanTasks.h"
#include "foreman/actions/ReviewFinalisation.h"
#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"

namespace orvane {

ProposalExecution::ProposalExecution(ForemanModel& model, ActionNeighbours& neighbours, PlanTasks& plans,
                                     ReviewFinalisation& finalisation)
    : m_model(model)
    , m_neighbours(neighbours)
    , m_plans(plans)
    , m_finalisation(finalisation)
{
}

void ProposalExecution::performForemanProposal(const ForemanProposal& proposal, std::function<void()> done)
{
    using Action = ForemanIntent::Action;
    auto post = [&](const QString& text) { m_neighbours.postForemanMessage(proposal.productID, text); };
    // Holds done by reference, so it must not be used on a path that has already moved done away.
    auto finish = [&done] {
        if (done)
            done();
    };
    switch (proposal.action) {
    case Action::RunQueue:
        post(uiText("Starting the queue."));
        m_neighbours.startQueue();
        finish();
        return;
    case Action::StopAll:
        post(uiText("Stopping every worker. Unfinished work stays on its branches."));
        m_neighbours.stopAllWorkers();
        finish();
        return;
    case Action::DispatchReady:
        post(uiText("Dispatching the ready tasks by priority."));
        m_neighbours.dispatchReadyTasks();
        finish();
        return;
    case Action::CreateTask:
        // Steps take precedence over a single draft: a proposal carrying both is carried out as a
        // plan. No announcement is posted here, because createPlanTasks writes its own reply.
        if (!proposal.draftSubtasks.empty()) {
            m_plans.createPlanTasks(proposal, std::move(done));
            return;
        }
        if (!proposal.draftTask) {
            post(uiText("I lost the task draft — say it again."));
            finish();
            return;
        }
        post(QString::fromUtf8("Створюю і запускаю «") + proposal.draftTask->title + QString::fromUtf8("»."));
        m_plans.createDraftTask(proposal, std::move(done));
        return;
    case Action::Approve: {
        // Read again: the task may have left review since it was proposed.
        const std::optional<BacklogTask> task =
            proposal.taskID ? m_model.backlog().task(*proposal.taskID) : std::optional<BacklogTask>();
        // A proposal without a task id, a task that cannot be found and a task in another state
        // all end in the same refusal, and nothing is finalised.
        if (task && task->state == TaskState::Review) {
            m_finalisation.finaliseReview(*task, proposal.productID, std::move(done));
            return;
        }
        post(uiText("That task is no longer in review — I am accepting nothing."));
        finish();
        return;
    }
    // Other actions change nothing and post nothing, but the caller is still told that handling is
    // over.
    default:
        finish();
        return;
    }
}

} // namespace orvane
