/*
 * Carries out the test drive's requests through the launch, acceptance and foreman objects that
 * the work wiring holds. Each request first checks that the wiring still exists and otherwise
 * answers false or nothing. A true result means that the request was handed on, not that the work
 * succeeded; a launch or an acceptance tells its end through the callback it was given.
 */
#include "app/wiring/WorkDrive.h"

#include "app/wiring/ForemanWiring.h"
#include "app/wiring/TaskWiring.h"
#include "app/wiring/WorkWiring.h"
#include "dispatch/presentation/PresentationNeighbours.h"
#include "foreman/foremanturn/ForemanTurn.h"

namespace orvane::app {

WorkDriveNeighbours::WorkDriveNeighbours(WorkWiring* work)
    : m_work(work)
{
}

bool WorkDriveNeighbours::launchTask(const BacklogTask& task, std::function<void()> ended)
{
    if (!m_work)
        return false;
    m_work->launch(task, std::move(ended));
    return true;
}

bool WorkDriveNeighbours::acceptTask(const BacklogTask& task, std::function<void(const QString&, bool)> answer)
{
    if (!m_work)
        return false;
    m_work->accept(task, std::move(answer));
    return true;
}

bool WorkDriveNeighbours::sendToForeman(const QString& text, const QUuid& productID,
                                        const std::vector<Attachment>& attachments)
{
    if (!m_work)
        return false;
    m_work->foremanTurn().sendToForeman(text, productID, attachments);
    return true;
}

std::optional<QString> WorkDriveNeighbours::answerProposal(const QUuid& productID, bool confirm)
{
    if (!m_work)
        return std::nullopt;
    ForemanWiring& foreman = m_work->foremanTurn();
    const std::optional<ForemanProposal> proposal = foreman.takePendingProposal(productID);
    if (!proposal)
        return std::nullopt;
    // A declined proposal is taken but not performed. Its label is returned either way, so an
    // empty answer means that there was no proposal or no wiring, not that the answer was no.
    if (confirm)
        foreman.performForemanProposal(*proposal);
    return proposal->label;
}

std::optional<QString> WorkDriveNeighbours::pendingProposalLabel(const QUuid& productID) const
{
    if (!m_work)
        return std::nullopt;
    // Reads from the turn itself instead of taking the proposal, so that a later answerProposal()
    // can still find it.
    const std::optional<ForemanProposal> proposal = m_work->foremanTurn().turn().pendingProposal(productID);
    if (!proposal)
        return std::nullopt;
    return proposal->label;
}

bool WorkDriveNeighbours::tapTask(const BacklogTask& task, const QString& button)
{
    if (!m_work)
        return false;
    ResultOperations& operations = m_work->tasks().operations();
    // Names are matched exactly, case included: `start` launches, while `Start` falls through to
    // false and does nothing. The launch is a fresh one; no button here continues an earlier run.
    if (button == QStringLiteral("start"))
        operations.launch(task, LaunchContinuing::No);
    else if (button == QStringLiteral("adopt"))
        operations.takeNote(task);
    else if (button == QStringLiteral("drop"))
        operations.deleteTask(task);
    else if (button == QStringLiteral("decide"))
        operations.postTaskQuestion(task, QString());
    else if (button == QStringLiteral("trail"))
        operations.readTrail(task);
    else
        return false;
    return true;
}

} // namespace orvane::app
