/*
 * Gates the outbox behind the sharing setting, which is asked again at each entry point, so a
 * change takes effect with the next call.
 */
#include "care/reports/OutboxIncidentSink.h"

#include "care/reports/ReportOutbox.h"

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
    // Queued before the pass starts, so the report stays pending even when there is no endpoint.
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

} // namespace orvane
