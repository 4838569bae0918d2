#pragma once

class QWidget;

namespace orvane {
class AppModel;
}

namespace orvane::app {

class ShellState;

// The product inspector's panel over the model, the engine client, the shell's sheet
// request and the desktop.
[[nodiscard]] QWidget* makeInspectorPanel(AppModel& model, ShellState& shell, QWidget* parent);

} // namespace orvane::app
