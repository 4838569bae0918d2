#include "app/wiring/WorkDrive.h"

#include "app/wiring/ForemanWiring.h"
#include "app/wiring/WorkWiring.h"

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
    if (confirm)
        foreman.performForemanProposal(*proposal);
    return proposal->label;
}

} // namespace orvane::app
