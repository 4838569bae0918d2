#pragma once

#include "care/reports/IncidentReport.h"

namespace orvane {

// Where a finished incident report goes. Callers that build reports (chat repair, engine
// installation) hold this interface; the outbox implements it (OutboxIncidentSink), and a
// caller's tests give a recorder. Main thread only; returns at once.
class IncidentSink {
public:
    virtual ~IncidentSink() = default;
    virtual void file(IncidentReport report) = 0;
};

} // namespace orvane
