#pragma once

#include "model/chat/Chat.h"

#include <QUuid>

namespace orvane {

class AppModel;
class ConversationStore;

// An archived chat opened for reading, and the way back to writing in it. Main thread only.
class ArchivedChat final {
public:
    // True exactly while the product views an archived chat: its conversation is read-only.
    [[nodiscard]] static bool isReadOnly(const ConversationStore& store, const QUuid& productID);
    // Makes the chat its product's open chat, shows the product's screen when another is
    // shown, and gives the composer a new task and the keyboard focus.
    static void openChat(AppModel& model, const Chat& chat);
    // Returns the chat to its product's list and opens it for writing. A chat that no longer
    // exists changes nothing and opens nothing.
    static void unarchive(AppModel& model, const QUuid& chatID);
};

} // namespace orvane
