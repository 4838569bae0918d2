#pragma once

#include <QPointer>

class QWidget;

namespace orvane {
class AppModel;
class ChatArea;
}

namespace orvane::app {

class ShellState;

// The product inspector's panel over the model, the engine client, the shell's sheet
// request, the chats' reports (no report section without them) and the desktop.
[[nodiscard]] QWidget* makeInspectorPanel(AppModel& model, ShellState& shell, QPointer<ChatArea> chats, QWidget* parent);

} // namespace orvane::app
