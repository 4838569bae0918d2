/*
 * Changes the conversation store first and the route after it, so the product's screen comes up
 * with the chat already chosen. newChat and unarchive make their own store change and then go
 * through openChat, which alone resets the composer.
 */
#include "chat/ChatOpening.h"

#include "core/ChatModel.h"
#include "core/ComposerIntent.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

namespace orvane {

bool ChatOpening::openChat(ChatModel& model, QUuid chatID)
{
    ConversationStore& conversations = model.conversations();
    const std::optional<Chat> chat = conversations.chat(chatID);
    if (!chat)
        return false;
    if (chat->archived)
        conversations.viewArchivedChat(chat->id, chat->productID);
    else
        conversations.setOpenChat(chat->id, chat->productID);
    const Route route = Route::product(chat->productID);
    if (!(model.route() == route))
        model.navigation().navigate(route);
    // The chat left behind may have been answering or instructing a task: its intent must not
    // carry the next message there.
    model.setComposerIntent(ComposerIntent::newTask());
    // A fresh id makes each request differ from the last, so opening the same chat twice asks for
    // the focus twice.
    model.setComposerFocusRequest(QUuid::createUuid());
    return true;
}

void ChatOpening::openProduct(ChatModel& model, QUuid productID)
{
    model.conversations().leaveAutomationChat(productID);
    model.navigation().navigate(Route::product(productID));
}

std::optional<Chat> ChatOpening::newChat(ChatModel& model, QUuid productID)
{
    if (!model.products().product(productID))
        return std::nullopt;
    const Chat made = model.conversations().createChat(productID);
    openChat(model, made.id);
    return made;
}

void ChatOpening::unarchive(ChatModel& model, QUuid chatID)
{
    if (!model.conversations().chat(chatID))
        return;
    // Must come before openChat, which reads the archived flag from the store and would otherwise
    // open the chat for reading.
    model.conversations().setArchived(chatID, false);
    openChat(model, chatID);
}

} // namespace orvane
