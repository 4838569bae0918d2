#include "chat/find/ArchivedChat.h"

#include "core/AppModel.h"
#include "core/ComposerIntent.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "persistence/ConversationStore.h"

namespace orvane {

bool ArchivedChat::isReadOnly(const ConversationStore& store, const QUuid& productID)
{
    return store.viewedArchivedChat(productID).has_value();
}

void ArchivedChat::openChat(AppModel& model, Chat chat)
{
    model.conversations().setOpenChat(chat.id, chat.productID);
    const Route route = Route::product(chat.productID);
    if (!(model.route() == route))
        model.navigation().navigate(route);
    model.setComposerIntent(ComposerIntent::newTask());
    model.setComposerFocusRequest(QUuid::createUuid());
}

void ArchivedChat::unarchive(AppModel& model, QUuid chatID)
{
    model.conversations().setArchived(chatID, false);
    if (const std::optional<Chat> chat = model.conversations().chat(chatID))
        openChat(model, *chat);
}

} // namespace orvane
