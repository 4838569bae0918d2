#pragma once

namespace orvane::app {

class SurfaceFactory;

// Registers the automation detail screen for the automation route, over the running
// application's automations: what they do not provide yet stays hidden on the screen.
void registerAutomationDetail(SurfaceFactory& factory);

} // namespace orvane::app
