#pragma once

#include <QPointer>

namespace orvane {
class ChatArea;
class ChatHolds;
class ChatSending;
}

namespace orvane::app {

class ShellState;
class SurfaceFactory;

// Registers the screens the areas' views provide with the window's factory, once, before the
// window is built: a product route shows its chat. `chats` are the running model's chats
// (none in tests that send through a chat sending of their own); the chat's run strip opens
// the inspector of `shell` (nothing without one). Main thread only.
void registerAreaScreens(SurfaceFactory& factory, QPointer<ChatArea> chats, QPointer<ShellState> shell = nullptr);
// The same with the holds the window's questions follow and the sending door the composer
// sends through; the chats' own by the form above (none without chats), a test's own here.
void registerAreaScreens(SurfaceFactory& factory, QPointer<ChatArea> chats, QPointer<ChatHolds> holds,
                         QPointer<ChatSending> sending = nullptr, QPointer<ShellState> shell = nullptr);

// Registers the automations screen: rows open an automation's route, the battery flag comes
// from the shell's state. Its editor and Run now stay hidden until an area hands them in.
// Registers the automation editor sheet over the window too, for a request's key.
void registerAutomationsScreen(SurfaceFactory& factory, QPointer<ShellState> shell);

} // namespace orvane::app
