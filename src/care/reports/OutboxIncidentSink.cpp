#include "care/reports/OutboxIncidentSink.h"

#include "care/reports/ReportEndpoint.h"
#include "care/reports/ReportOutbox.h"
#include "core/AppModel.h"

namespace orvane {

OutboxIncidentSink::OutboxIncidentSink(OutboxSinkNeighbours& neighbours, ReportOutbox& outbox)
    : m_neighbours(neighbours)
    , m_outbox(outbox)
{
}

void OutboxIncidentSink::file(IncidentReport report)
{
    if (!m_neighbours.shareErrorReports())
        return;
    m_outbox.enqueue(report);
    sendPending();
}

void OutboxIncidentSink::sendPending(std::function<void(int)> done)
{
    if (!m_neighbours.shareErrorReports()) {
        if (done)
            done(0);
        return;
    }
    m_outbox.flush(m_neighbours.endpoint(), std::move(done));
}

void OutboxIncidentSink::applySharing()
{
    if (m_neighbours.shareErrorReports())
        sendPending();
    else
        m_outbox.discardAll();
}

ModelOutboxNeighbours::ModelOutboxNeighbours(const AppModel& model)
    : m_model(model)
{
}

bool ModelOutboxNeighbours::shareErrorReports() const { return m_model.settings().shareErrorReports; }

std::optional<QUrl> ModelOutboxNeighbours::endpoint() const { return ReportEndpoint::current(); }

} // namespace orvane
