#pragma once

namespace orvane {
class AppModel;
}

namespace orvane::app {

class SurfaceFactory;

// The settings window's content over the model: its live settings, the agents' catalogues,
// notices, the Claude model menu and the folder chooser. Main thread only.
void registerSettingsWindow(SurfaceFactory& factory, AppModel& model);

} // namespace orvane::app
