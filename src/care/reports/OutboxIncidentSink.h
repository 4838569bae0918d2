#pragma once

#include "care/reports/IncidentSink.h"

#include <QUrl>

#include <functional>
#include <optional>

namespace orvane {

class ReportOutbox;

class OutboxSinkNeighbours {
public:
    virtual ~OutboxSinkNeighbours() = default;
    // Asked before every enqueue and every pass: the user may switch sharing off at any time.
    [[nodiscard]] virtual bool shareErrorReports() const = 0;
    // Resolved fresh before every pass (ReportEndpoint::current in the application).
    [[nodiscard]] virtual std::optional<QUrl> endpoint() const = 0;
};

// Files reports into the outbox and starts a pass to the endpoint of the moment. Main thread
// only; every call returns at once.
class OutboxIncidentSink final : public IncidentSink {
public:
    OutboxIncidentSink(OutboxSinkNeighbours& neighbours, ReportOutbox& outbox);

    // While the user shares error reports: enqueue, then a pass.
    void file(IncidentReport report) override;
    // While the user shares error reports: a pass over what is pending; `done` gets how
    // many were accepted (0 when nothing was sent).
    void sendPending(std::function<void(int delivered)> done = {});
    // The setting's effect, at start and whenever it changes: on sends what is pending,
    // off forgets it and deletes the file.
    void applySharing();

private:
    OutboxSinkNeighbours& m_neighbours;
    ReportOutbox& m_outbox;
};

} // namespace orvane
