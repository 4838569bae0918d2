#pragma once

#include <QString>
#include <QUuid>

namespace orvane {

class ChatModel;
struct Product;

// Removing a product after the user's yes, with an undo. Main thread only.
class ProductRemoval final {
public:
    // "Remove “name”?"
    [[nodiscard]] static QString question(const Product& product);
    // What removing does to its chats, and a second paragraph while an engine instance is at
    // work for it (ProductLookups::workingInstance).
    [[nodiscard]] static QString note(const ChatModel& model, const Product& product);
    // Moves the product to the removed list; a window that showed it turns to the first
    // product left (pinned first) or to all products, without history; a notice offers
    // "Undo", which puts it back and opens it. An id that names no product does nothing.
    static void remove(ChatModel& model, const QUuid& productID);
    // Hands every removed product that shares a folder with `product` over to it (chats,
    // entries, automations) and forgets its removal for good; answers how many chats moved.
    static int restoreRemovedChats(ChatModel& model, const Product& product);
};

} // namespace orvane
