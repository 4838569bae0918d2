#pragma once

#include "model/chat/Chat.h"

#include <QUuid>

#include <optional>

namespace orvane {

class ChatModel;

// The one way each user action that shows or makes a chat is done, whichever button, menu
// item, palette row, tray row or test-drive line asks for it, so no caller skips a step the
// others take.
// Ids are taken by value: the changes delete rows and bars, and a caller's argument is often
// a member of one of them. Main thread only.
class ChatOpening final {
public:
    // Shows the chat: an archived one for reading (it stays archived), any other as its
    // product's open chat; the product's screen is shown when another is, and the composer
    // starts a new task and takes the keyboard. False, and nothing changes, for a chat gone.
    static bool openChat(ChatModel& model, QUuid chatID);
    // Shows the product's screen; an automation run's chat open in it gives way to the
    // product's first ordinary chat, also when the product is shown already.
    static void openProduct(ChatModel& model, QUuid productID);
    // Makes a chat in the product and opens it as openChat does; none for a product gone.
    static std::optional<Chat> newChat(ChatModel& model, QUuid productID);
    // Returns the chat to its product's list and opens it for writing. A chat that no longer
    // exists changes nothing and opens nothing.
    static void unarchive(ChatModel& model, QUuid chatID);
};

} // namespace orvane
