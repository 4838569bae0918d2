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
            if (line.running) {
                const QList<ConversationEntry> entries = UndeliveredMessages::visibleEntries(conversations, chat.id);
                for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
                    if (it->kind == ConversationEntry::Kind::User) {
                        line.lastUserAt = it->at;
                        break;
                    }
                }
            }
            product.chats.append(std::move(line));
        }
        for (const BacklogTask& task : lookups.openTasks(p))
            product.tasks.append({task.id, task.chatID, task.title, views.taskInstance(task)});
        products.append(std::move(product));
    }
    return LinkRunning::lines(products, model.now());
}

} // namespace orvane::app::phone
