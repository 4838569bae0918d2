#pragma once

#include "care/reports/IncidentReports.h"
#include "care/repair/RepairSession.h"
#include "chat/repair/RepairCare.h"

namespace orvane {

class AppModel;
class ChatArea;
class RepairAgents;

// Run care's side of the chat repairs: at start the user's choice about error reports is
// applied to the report outbox (and again whenever it changes), the agents a crashed launch
// left are ended, then the area's repairs get their agents, which all end when the
// application quits, and their incidents go into the incident reports.
namespace RepairWiring {

// The agents, owned by the area's repairs; none when the area keeps no repairs.
RepairAgents* attach(AppModel& model, ChatArea& area, RepairSession::Host host = {});

// A repair's incident as the incident reports take it.
[[nodiscard]] IncidentFailure failure(const RepairIncident& incident);

// A repair's request: the operation, the folder, the instance's state folder when it exists,
// the engine and the instance's undelivered messages to read, the interface language.
[[nodiscard]] RepairSession::Request request(const AppModel& model, const ChatRepair& repair, const QString& folder);

} // namespace RepairWiring

} // namespace orvane
