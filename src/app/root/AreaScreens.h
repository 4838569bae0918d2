#pragma once

#include <QPointer>

namespace orvane {
class ChatArea;
}

namespace orvane::app {

class SurfaceFactory;

// Registers the screens the areas' views provide with the window's factory, once, before the
// window is built: a product route shows its chat. `chats` are the running model's chats
// (none in tests that send through a chat sending of their own). Main thread only.
void registerAreaScreens(SurfaceFactory& factory, QPointer<ChatArea> chats);

} // namespace orvane::app
