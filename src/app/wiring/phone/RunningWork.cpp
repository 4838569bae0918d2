#include "app/wiring/phone/RunningWork.h"

#include "chat/phase/ChatPhase.h"
#include "chat/sync/UndeliveredMessages.h"
#include "core/AppModel.h"
#include "core/EngineInstanceViews.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "phonelink/projection/LinkRunning.h"
#include "products/ProductLookups.h"

namespace orvane::app::phone {

namespace {

// When the chat's last user message it shows was written. The store keeps its last user message
// on every change: a running long chat is not copied at every poll to find it; only a hidden
// one has the entries looked through.
std::optional<QDateTime> runningLastUserAt(const ConversationStore& conversations, const QUuid& chatID)
{
    const std::optional<QUuid> last = conversations.lastUserMessageIDInChat(chatID);
    if (!last)
        return std::nullopt;
    if (const ConversationEntry* entry = conversations.findEntry(*last); entry && UndeliveredMessages::isVisible(*entry))
        return entry->at;
    const QList<ConversationEntry> entries = UndeliveredMessages::visibleEntries(conversations, chatID);
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->kind == ConversationEntry::Kind::User)
            return it->at;
    }
    return std::nullopt;
}

} // namespace

QList<LiveLineDTO> runningWork(AppModel& model)
{
    const ChatPhase phases(model);
    const ProductLookups lookups(model);
    const EngineInstanceViews views(model.snapshot(), model.backlog().tasks());
    const ConversationStore& conversations = model.conversations();
    // The instances stay in the model's snapshot while the lines are made.
    QList<LinkRunning::Product> products;
    for (const Product& p : model.products().orderedProducts()) {
        LinkRunning::Product product{p.id, p.name, {}, {}};
        for (const Chat& chat : conversations.chatsOfProduct(p.id, ConversationStore::IncludeAutomation::Yes)) {
            if (chat.archived)
                continue;
            LinkRunning::Chat line{chat.id, chat.title, false, std::nullopt, chat.updatedAt};
            line.running = phases.directChatPhase(chat.id).isBusy() || model.codexTurns().contains(chat.id);
            if (line.running)
                line.lastUserAt = runningLastUserAt(conversations, chat.id);
            product.chats.append(std::move(line));
        }
        for (const BacklogTask& task : lookups.openTasks(p))
            product.tasks.append({task.id, task.chatID, task.title, views.taskInstance(task)});
        products.append(std::move(product));
    }
    return LinkRunning::lines(products, model.now());
}

} // namespace orvane::app::phone
