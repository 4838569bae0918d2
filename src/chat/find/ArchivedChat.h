#pragma once

#include "model/chat/Chat.h"

#include <QUuid>

namespace orvane {

class AppModel;
class ConversationStore;

// An archived chat opened for reading, and the way back to writing in it. Main thread only.
class ArchivedChat final {
public:
    // The chat and its id are taken by value: the changes delete rows and bars, and the
    // caller's argument is often a member of one of them.
    // True exactly while the product views an archived chat: its conversation is read-only.
    [[nodiscard]] static bool isReadOnly(const ConversationStore& store, const QUuid& productID);
    // Makes the chat its product's open chat, shows the product's screen when another is
    // shown, and gives the composer a new task and the keyboard focus.
    static void openChat(AppModel& model, Chat chat);
    // Returns the chat to its product's list and opens it for writing. A chat that no longer
    // exists changes nothing and opens nothing.
    static void unarchive(AppModel& model, QUuid chatID);
};

} // namespace orvane
