#pragma once

namespace orvane {
class AppModel;
}

namespace orvane::app {

class SurfaceFactory;
class WeekWiring;

// The settings window's content over the model: its live settings, the agents' catalogues,
// notices, the Claude model menu, the folder chooser and the week's summary (`week`, when
// given, outlives every window made). Main thread only.
void registerSettingsWindow(SurfaceFactory& factory, AppModel& model, const WeekWiring* week = nullptr);

} // namespace orvane::app
