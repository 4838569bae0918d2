#include "chat/find/ArchivedChat.h"

#include "persistence/ConversationStore.h"

namespace orvane {

bool ArchivedChat::isReadOnly(const ConversationStore& store, const QUuid& productID)
{
    return store.viewedArchivedChat(productID).has_value();
}

} // namespace orvane
