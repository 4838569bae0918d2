#pragma once

#include "automations/AutomationScreenSources.h"

namespace orvane {

class AppModel;

// The automation screens' sources, filled from the model: its stores and clock, the setting
// they show, and the navigation to an automation's screen.
[[nodiscard]] AutomationScreenSources automationScreenSources(AppModel& model);

} // namespace orvane
