/*
 * Turns one request into a single drafted task and hands it to the turn as a proposal. It first
 * checks that some project exists, then resolves where the work goes, fills the draft and calls
 * proposeForeman, which stores the proposal and asks for confirmation. Both early exits post a
 * message and leave a waiting proposal as it was.
 */
#include "foreman/foremanturn/DraftedTaskProposal.h"

#include "core/AppModel.h"
#include "foreman/actions/ForemanText.h"
#include "foreman/actions/PlanTasks.h"
#include "foreman/foremanturn/ForemanTurn.h"
#include "foreman/foremanturn/TurnNeighbours.h"
#include "persistence/ProjectsStore.h"

namespace orvane {

DraftedTaskProposal::DraftedTaskProposal(AppModel& model, ForemanTurn& turn, ForemanTurnNeighbours& neighbours)
    : m_model(model)
    , m_turn(turn)
    , m_neighbours(neighbours)
{
}

QString DraftedTaskProposal::nothingToWorkIn()
{
    return QStringLiteral("Спершу підключи ресурс до продукту — інакше немає де працювати.");
}

void DraftedTaskProposal::start(const QString& text, const std::optional<QString>& target, bool visual,
                                const QString& reply, const QUuid& productID)
{
    // One drafted task carries no before/after frame of its own.
    Q_UNUSED(visual)
    if (m_model.projects().projects().empty()) {
        m_neighbours.postForemanMessage(productID, nothingToWorkIn());
        return;
    }
    const std::optional<Project> project = m_neighbours.resolvePlacement(target, productID, false);
    if (!project) {
        // Work is never put somewhere the director did not mean: ask where it goes.
        m_neighbours.postForemanMessage(productID, ForemanText::placementQuestion(m_neighbours.placementCandidates(productID)));
        return;
    }
    BacklogTask draft;
    draft.id = QUuid::createUuid();
    // When no short title can be made, the whole trimmed text serves as the title, so title and
    // detail are then equal.
    draft.title = ForemanText::shortTitle(text).value_or(text.trimmed());
    draft.detail = text.trimmed();
    draft.projectID = project->id;
    draft.projectPath = project->path;
    draft.productID = productID;
    // The urgency of this product's message, never another product's.
    draft.priority = PlanTasks::taskPriority(m_turn.modifiers(productID).priority);
    draft.createdAt = draft.updatedAt = m_model.now();

    ForemanProposal proposal;
    proposal.id = QUuid::createUuid();
    proposal.action = ForemanIntent::Action::CreateTask;
    proposal.label = draft.title;
    proposal.sourceMessage = text.trimmed();
    // The draft travels inside the proposal and is not written to a store here. The message's
    // modifiers must be stored before start runs, since the priority above is read from them.
    proposal.draftTask = draft;
    m_turn.proposeForeman(proposal, reply, productID);
}

} // namespace orvane
