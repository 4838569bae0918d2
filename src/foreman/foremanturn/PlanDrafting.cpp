/*
 * Turns a director's message, or his clarification of a pending plan, into a proposal handed to
 * ForemanTurn. startTaskCreation resolves a place and calls draftPlan, while revisePlan starts
 * from an agreed plan. Both ask the planning model through PlanDraftingNeighbours and meet again
 * in proposePlan, which moves read-only steps, gathers folder facts and shapes the steps. The work
 * is a chain of callbacks, so a planning answer is checked against the life of the drafting and
 * the product's round before it is used.
 */
#include "foreman/foremanturn/PlanDrafting.h"

#include "base/UserCharacters.h"
#include "persistence/ProjectsStore.h"
#include "foreman/actions/ForemanText.h"
#include "foreman/actions/PlanShaping.h"
#include "foreman/actions/PlanTasks.h"
#include "foreman/foremanturn/ForemanTurn.h"
#include "foreman/foremanturn/TurnNeighbours.h"
#include "persistence/ProjectsStore.h"

#include <QPointer>

#include <algorithm>

namespace orvane {

namespace plandrafting {

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}

// True for an empty list as well, since all_of finds no counterexample; both callers test for
// emptiness first.
bool allPlaced(const std::vector<SubtaskDraft>& steps)
{
    return std::all_of(steps.begin(), steps.end(), [](const SubtaskDraft& step) { return step.projectID.has_value(); });
}

} // namespace plandrafting

using plandrafting::u8;

PlanDrafting::PlanDrafting(const ProjectsStore& projects, ForemanTurn& turn, ForemanTurnNeighbours& foreman,
                           PlanDraftingNeighbours& plans)
    : m_projects(projects)
    , m_turn(turn)
    , m_foreman(foreman)
    , m_plans(plans)
{
}

QString PlanDrafting::nothingToWorkIn()
{
    return u8("Спершу підключи ресурс до продукту — інакше немає де працювати.");
}

QString PlanDrafting::revisionFailed()
{
    return u8("Не зміг перебудувати план під це уточнення. План лишається як був — скажи «так», щоб запустити, або "
              "перефразуй.");
}

QString PlanDrafting::changeMessage(qsizetype before, qsizetype after)
{
    const QString old = QString::number(before) + QLatin1Char(' ') + PlanTasks::stepWord(before);
    // Only the counts are compared: 3 steps redrawn as 3 different ones take this branch, while 3
    // redrawn as 5 name both numbers.
    if (before == after)
        return u8("Оновив план з урахуванням уточнення — ") + old + u8(", як і було.");
    return u8("Оновив план: було ") + old + u8(", тепер ") + QString::number(after) + QLatin1Char('.');
}

SubtaskDraft PlanDrafting::stepFromMessage(const QString& message, const Project& project, bool visual)
{
    SubtaskDraft step;
    // The title takes just the head of the message, so the detail has to carry the whole text or a
    // long request would lose its end.
    step.title = UserCharacters::head(message, kTitleFromMessage);
    step.detail = message;
    step.projectID = project.id;
    step.projectPath = project.path;
    step.projectName = project.name;
    step.visual = visual;
    return step;
}

QString PlanDrafting::clarifiedSource(const QString& sourceRequest, const QString& clarification)
{
    // The result becomes the sourceMessage of the new proposal; revising from that text stacks the
    // next clarification below this one.
    return sourceRequest + u8("\n\nУточнення: ") + clarification;
}

// Both tests are needed: the count alone would still match after the product has left `current`
// with no newer round begun.
bool PlanDrafting::stillCurrent(const QUuid& productID, qint64 round) const
{
    const ForemanRounds& rounds = m_turn.rounds();
    return rounds.current.contains(productID) && rounds.count(productID) == round;
}

void PlanDrafting::askWhere(const QUuid& productID)
{
    m_foreman.postForemanMessage(productID, ForemanText::placementQuestion(m_foreman.placementCandidates(productID)));
}

void PlanDrafting::startTaskCreation(const QString& text, const std::optional<QString>& target, bool visual,
                                     const QString& reply, const QUuid& productID)
{
    if (m_projects.projects().empty()) {
        m_foreman.postForemanMessage(productID, nothingToWorkIn());
        return;
    }
    // No allowed place is not the end: the drafting asks where the work goes.
    const std::optional<Project> project = m_foreman.resolvePlacement(target, productID, false);
    if (!reply.isEmpty())
        m_foreman.postForemanMessage(productID, reply);
    // The round is read before the model is asked: if the count is 4 now and 5 when the answer
    // arrives, stillCurrent rejects that answer.
    draftPlan(text.trimmed(), project, visual, productID, m_turn.rounds().count(productID));
}

void PlanDrafting::draftPlan(const QString& message, const std::optional<Project>& placed, bool visual,
                             const QUuid& productID, qint64 round)
{
    // m_context dies with this object, which turns the pointer null. The lambda tests it before
    // stillCurrent, which would otherwise reach through a dead `this`.
    QPointer<QObject> alive(&m_context);
    m_plans.planSubtasks(
        message, placed, visual, m_foreman.placementCandidates(productID), {}, QString(),
        [this, alive, message, placed, visual, productID, round](const std::vector<SubtaskDraft>& split) {
            if (!alive || !stillCurrent(productID, round))
                return;
            std::vector<SubtaskDraft> steps = split;
            // A resolved place lets an empty answer still become a plan of one step; without a
            // place the question below is asked instead.
            if (steps.empty() && placed)
                steps.push_back(stepFromMessage(message, *placed, visual));
            // A step the model could not place means the work has no certain place.
            if (steps.empty() || !plandrafting::allPlaced(steps)) {
                askWhere(productID);
                return;
            }
            proposePlan(steps, message, QString(), productID);
        });
}

void PlanDrafting::revisePlan(const QString& sourceRequest, const std::vector<SubtaskDraft>& agreed,
                              const QString& clarification, qint64 round, const QUuid& productID)
{
    const std::optional<Project> defaultProject = m_foreman.resolvePlacement(std::nullopt, productID, false);
    // One visual step marks the whole request as visual when it is planned again.
    const bool visual = std::any_of(agreed.begin(), agreed.end(), [](const SubtaskDraft& step) { return step.visual; });
    QPointer<QObject> alive(&m_context);
    m_plans.planSubtasks(
        sourceRequest, defaultProject, visual, m_foreman.placementCandidates(productID), agreed, clarification,
        [this, alive, sourceRequest, before = qsizetype(agreed.size()), clarification, productID,
         round](const std::vector<SubtaskDraft>& redrawn) {
            // Checked once: a message while the folders are examined does not stop the proposal.
            if (!alive || !stillCurrent(productID, round))
                return;
            // There is no single-step fallback as in draftPlan: it would put one step in place of
            // a plan already agreed, so just a message is posted.
            if (redrawn.empty() || !plandrafting::allPlaced(redrawn)) {
                m_foreman.postForemanMessage(productID, revisionFailed());
                return;
            }
            proposePlan(redrawn, clarifiedSource(sourceRequest, clarification),
                        changeMessage(before, qsizetype(redrawn.size())), productID);
        });
}

void PlanDrafting::proposePlan(const std::vector<SubtaskDraft>& steps, const QString& sourceMessage,
                               const QString& leadIn, const QUuid& productID)
{
    // Facts are gathered for the relocated steps, so the gaps found below describe the folders the
    // work will run in.
    auto [toRun, moved] = PlanReadiness::relocateReadOnlySteps(steps, m_plans.readOnlySourcePaths(),
                                                               m_plans.planHost(productID));
    QPointer<QObject> alive(&m_context);
    m_plans.planFacts(toRun, [this, alive, toRun, moved = std::move(moved), sourceMessage, leadIn,
                              productID](const std::vector<ResourceFacts>& facts) {
        if (!alive)
            return;
        const std::vector<ReadinessGap> gaps = PlanReadiness::gaps(facts);
        std::vector<SubtaskDraft> enriched = PlanShaping::addReconnaissance(toRun, facts);
        // The order counts: each call receives the steps the previous one returned, and holds come
        // last so that they see the list with its additions.
        enriched = PlanShaping::addAgreedContract(std::move(enriched), gaps);
        enriched = PlanShaping::attachHolds(std::move(enriched), gaps, facts);

        ForemanProposal proposal;
        proposal.id = QUuid::createUuid();
        proposal.action = ForemanIntent::Action::CreateTask;
        // Built before the next line moves the steps into the proposal; afterwards `enriched`
        // could no longer be relied on.
        proposal.label = PlanShaping::proposalText(enriched) + PlanShaping::readinessNote(facts, moved, sourceMessage);
        proposal.draftSubtasks = std::move(enriched);
        proposal.sourceMessage = sourceMessage;
        proposal.attachments = m_turn.modifiers(productID).attachments;
        m_turn.proposeForeman(std::move(proposal), leadIn, productID);
    });
}

} // namespace orvane
