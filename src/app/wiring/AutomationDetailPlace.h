#pragma once

#include <memory>

namespace orvane {
class AppModel;
class AutomationDetailNeighbours;
} // namespace orvane

namespace orvane::app {

class SurfaceFactory;

// The running application's run operations, as the detail screen and the list's waiting
// runs act through them: whatever is not provided yet is not offered.
[[nodiscard]] std::unique_ptr<AutomationDetailNeighbours> runningAutomationDetail(AppModel& model);

// Registers the automation detail screen for the automation route, over the running
// application's automations: what they do not provide yet stays hidden on the screen.
void registerAutomationDetail(SurfaceFactory& factory);

} // namespace orvane::app
