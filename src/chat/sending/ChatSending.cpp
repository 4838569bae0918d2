/*
 * Carries a user message from the composer or another sender into a chat: it checks the message,
 * stores it as an entry, builds the text for the agent and passes both to routing. Everything that
 * can turn the message away without a trace in the chat happens before the entry is stored. After
 * that, a refusal by routing shows on the entry and as a notice. The object also builds and owns
 * the queue, notices and routing, which work on shared references to one another.
 */
#include "chat/sending/ChatSending.h"

#include "chat/ChatState.h"
#include "chat/sending/AgentText.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sending/ChatRouting.h"
#include "chat/sending/ChatSendingNeighbours.h"
#include "chat/sending/ChatTurnQueue.h"
#include "chat/sending/ChatTurnRoutes.h"
#include "core/ChatModel.h"
#include "persistence/ConversationStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProductsStore.h"

#include <QThread>

namespace orvane {

// Without neighbours, the base class stands in and its services do nothing. The parent set here
// deletes the object, so callers keep only the reference and must not delete it.
ChatSending& ChatSending::attach(ChatModel& model, ChatHolds& holds, ChatState& state, std::unique_ptr<ChatTurnRoutes> routes,
                                 std::unique_ptr<ChatSendingNeighbours> neighbours)
{
    if (!neighbours)
        neighbours = std::make_unique<ChatSendingNeighbours>();
    auto* sending = new ChatSending(model, holds, state, std::move(routes), std::move(neighbours));
    sending->setParent(&model.modelObject());
    return *sending;
}

// The members are built in the order the class declares them, and the later ones hold references
// to the earlier: routing uses the queue, routes, notices and neighbours. Destruction runs in
// reverse, so queued functions pointing at the routes are gone before the routes. Keep that order
// when adding members.
ChatSending::ChatSending(ChatModel& model, ChatHolds& holds, ChatState& state, std::unique_ptr<ChatTurnRoutes> routes,
                         std::unique_ptr<ChatSendingNeighbours> neighbours)
    : m_model(model)
    , m_state(state)
    , m_routes(std::move(routes))
    , m_neighbours(std::move(neighbours))
    , m_queue(std::make_unique<ChatTurnQueue>(model))
    , m_notices(std::make_unique<ChatNotices>(model, *m_neighbours))
    , m_routing(std::make_unique<ChatRouting>(model, holds, state, *m_queue, *m_routes, *m_notices, *m_neighbours))
{
    Q_ASSERT(m_routes);
}

// Defined here because the unique pointers need the complete types, which the header only
// declares.
ChatSending::~ChatSending() = default;

// Once the entry is stored the answer is "sent", even if routing then refuses the turn; callers
// learn of that from the entry's delivery state, not from the result.
AddressedSend ChatSending::sendToChat(const QString& text, const std::vector<Attachment>& attachments,
                                      const QUuid& productID, const QUuid& chatID, const QUuid& messageID,
                                      WorkedOn workedOn)
{
    Q_ASSERT(QThread::currentThread() == thread());
    ConversationStore& store = m_model.conversations();
    // Checked first, so a repeated id gets the same answer even if its product has since gone.
    if (store.entry(messageID))
        return AddressedSend::alreadySent(messageID);
    const auto product = m_model.products().product(productID);
    if (!product)
        return AddressedSend::noSuchProduct();
    // Attachments alone make a message; only spaces or line breaks without attachments count as
    // empty.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && attachments.empty())
        return AddressedSend::empty();

    // A chat id from outside (the phone) names a chat of this product or none: a message
    // never lands in another product's chat.
    const auto named = store.chat(chatID);
    // An unknown id and a chat of another product both fall back to the product's current chat, so
    // the code below uses chat.id and not the id passed in.
    const Chat chat = named && named->productID == productID ? *named : store.currentChat(productID);

    // A pipeline that cannot run as it is takes no message: the sender keeps it to send again.
    if (const std::optional<QString> refusal = m_routing->pipelineRefusal(chat)) {
        // Nothing has changed yet: no entry is stored, pending proposals stay and the superseded
        // mark is kept. The same message id can therefore be sent again later and still get its
        // preface.
        ChatNotices::postPipelineRefusal(m_model, chat.id, *refusal, m_model.pipelineIDForChat(chat.id));
        return AddressedSend::refused(*refusal);
    }

    m_neighbours->withdrawPendingProposals(chat.id, productID);

    // The mark serves one message: it is taken off here, so the next one goes without the preface.
    const bool replacesPrevious = m_state.has(ChatState::Mark::Superseded, chat.id);
    if (replacesPrevious)
        m_state.remove(ChatState::Mark::Superseded, chat.id);


    // This text goes only to routing. The entry keeps the typed text, without the notes and file
    // lines meant for the agent.
    const QString agentText =
        buildMessageText(trimmed, attachments,
                         replacesPrevious ? AgentText::Preface::ReplacesPrevious : AgentText::Preface::None, chat.id,
                         messageID);

    ConversationEntry entry;
    entry.id = messageID;
    entry.productID = productID;
    entry.chatID = chat.id;
    entry.kind = ConversationEntry::Kind::User;
    entry.at = m_model.now();
    entry.text = trimmed;
    entry.tone = ConversationEntry::Tone::Neutral;
    entry.attachments = attachments;
    // Marked before it is stored: the append writes the message at once, mark included.
    if (m_routing->chatIsBusy(chat.id))
        entry.delivery = ConversationEntry::Delivery::Queued;
    // Stored before routing, which changes the delivery state by entry id and needs the entry to
    // be there.
    store.append(entry);

    if (workedOn == WorkedOn::Mark)
        m_model.products().markWorkedOn(productID);
    // The old error is cleared before routing, so an error that routing sets for this message
    // stays.
    if (m_model.chatErrors().contains(chat.id))
        m_model.editChatErrors([&chat](QHash<QUuid, QString>& errors) { errors.remove(chat.id); });

    // Routing gets the store's present versions, with the local ones as a fallback if the store
    // returns none.
    const Chat current = store.chat(chat.id).value_or(chat);
    const ConversationEntry stored = store.entry(messageID).value_or(entry);
    m_routing->routeChatTurn(agentText, stored, current, *product);
    return AddressedSend::sent(messageID);
}

// Each call makes a new message id, so sending the same text twice gives two messages. The result
// is dropped: a pipeline refusal has posted its own notice by then.
void ChatSending::sendComposerMessage(const QString& text, const std::vector<Attachment>& attachments)
{
    const Route& route = m_model.route();
    if (route.kind != Route::Kind::Product)
        return;
    const Chat chat = m_model.conversations().currentChat(route.id);
    (void)sendToChat(text, attachments, route.id, chat.id, QUuid::createUuid(), WorkedOn::Mark);
}

QString ChatSending::buildMessageText(const QString& text, const std::vector<Attachment>& attachments,
                                      AgentText::Preface preface, const std::optional<QUuid>& chatID,
                                      const std::optional<QUuid>& messageID) const
{
    Q_ASSERT(QThread::currentThread() == thread());
    std::optional<QString> handoff;
    // The folder-move note belongs to one message in one chat, so without both ids it is not asked
    // for.
    if (chatID && messageID)
        handoff = m_neighbours->folderMoveHandoff(*chatID, *messageID);
    // Only stored attachments need the folder (created on the way; a failure still names it).
    const bool stored = std::any_of(attachments.cbegin(), attachments.cend(),
                                    [](const Attachment& a) { return a.relativePath.has_value(); });
    const QString folder = stored ? Persistence::attachmentsFolder() : QString();
    return AgentText::compose(handoff, preface, text.trimmed(), attachments, folder);
}

} // namespace orvane
