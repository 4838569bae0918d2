/*
 * Takes a user message that is already stored, checks that its chat may send now, picks Claude or
 * Codex and puts the turn in the chat's queue. The queued function later runs the turn through the
 * turn routes, so nothing here waits for an agent. A refusal marks the entry failed and posts a
 * notice instead of queueing. The pipeline check is separate: the sender asks it before storing a
 * message, and it uses the same choice of agent as the routing itself.
 */
#include "chat/sending/ChatRouting.h"

#include "agents/codex/CodexStandIn.h"
#include "chat/ChatState.h"
#include "chat/gates/ChatHolds.h"
#include "chat/phase/ChatPhase.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sending/ChatSendingNeighbours.h"
#include "chat/sending/ChatTurnRoutes.h"
#include "core/ChatModel.h"
#include "core/RunChoiceSettings.h"
#include "model/common/UiText.h"
#include "model/pipeline/PipelineChoice.h"
#include "model/product/Product.h"
#include "persistence/ConversationStore.h"

#include <algorithm>

namespace orvane {

ChatRouting::ChatRouting(ChatModel& model, ChatHolds& holds, const ChatState& state, ChatTurnQueue& queue, ChatTurnRoutes& routes,
                         ChatNotices& notices, ChatSendingNeighbours& neighbours)
    : m_model(model)
    , m_holds(holds)
    , m_state(state)
    , m_queue(queue)
    , m_routes(routes)
    , m_notices(notices)
    , m_neighbours(neighbours)
{
}

// Both sources count: turns held by the queue, and work the chat's phase reports even when the
// queue has none.
bool ChatRouting::chatIsBusy(const QUuid& chatID) const
{
    return m_queue.hasTurns(chatID) || ChatPhase(m_model).isChatBusy(chatID);
}

// The entry stays in the chat, marked failed. With no repair asked for, the toast has no "Fix it"
// and nothing is sent again by itself.
void ChatRouting::refuse(const ConversationEntry& entry, const QUuid& chatID, const QString& text)
{
    m_model.conversations().setDelivery(entry.id, ConversationEntry::Delivery::Failed);
    m_notices.postChatNotice(chatID, text, std::nullopt, ChatNotices::kNoRepair, entry.id);
}

// The refusals come before either start method, so a refused message queues nothing and leaves the
// chat's held dirty tree answer for the next delivery.
void ChatRouting::routeChatTurn(const QString& agentText, const ConversationEntry& entry, const Chat& chat,
                                const Product& product)
{
    if (m_state.has(ChatState::Mark::MovingFolder, chat.id)) {
        refuse(entry, chat.id, uiText("This chat is moving to another folder. Send the message again in a moment."));
        return;
    }
    if (const auto refusal = m_neighbours.newerRunRefusal(chat)) {
        refuse(entry, chat.id, *refusal);
        return;
    }
    const ChatRoute route = chooseRoute(chat, m_model.settings(), m_model.snapshot().capacity.codex);
    if (route.isCodex()) {
        startCodexTurn(agentText, entry, chat, product);
        return;
    }
    // std::get throws when the variant holds another alternative, so the Codex route has to be
    // gone by this line.
    if (const auto& standIn = std::get<ChatRoute::Claude>(route.value).standIn)
        announceStandIn(*standIn, chat, product);
    startClaudeDelivery(agentText, entry.id, chat, product, std::nullopt);
}

void ChatRouting::startClaudeDelivery(const QString& agentText, const QUuid& entryID, const Chat& chat,
                                      const Product& product, const std::optional<RunChoices>& choices,
                                      ChatTurnQueue::Place place)
{
    // Asked before the turn is queued, so that it does not count itself and show as waiting in an
    // idle chat.
    if (chatIsBusy(chat.id))
        m_model.conversations().setDelivery(entryID, ConversationEntry::Delivery::Queued);

    // One answer serves one delivery: it leaves the map the moment the turn is routed.
    const std::optional<DirtyTreeChoice> dirtyAnswer = m_holds.dirtyTreeAnswer(chat.id);
    m_holds.clearDirtyTreeAnswer(chat.id);

    // The chat's run choices and pipeline are stored before the choices are read below. Choices
    // passed by the caller replace only what this turn carries; the storing happens either way.
    m_model.runChoices().storeRunChoices(chat.id);
    fixChatPipeline(chat.id);
    const RunChoices turnChoices = choices ? *choices : m_model.runChoices().of(chat.id);
    m_neighbours.claudeDeliveryStarted(chat.id, turnChoices);


    // The turn holds its own ids, text, choices and answer, and the function keeps it by value,
    // because it may run long after this call and its locals are gone.
    ClaudeTurn turn{chat.id, product.id, entryID, agentText, turnChoices, dirtyAnswer};
    ChatTurnRoutes* routes = &m_routes;
    m_queue.enqueue(
        chat.id, entryID, [routes, turn = std::move(turn)](ChatTurnDone done) { routes->deliverClaudeTurn(turn, done); },
        place);
}

// Unlike a Claude delivery, this uses no run choices and does not touch the dirty tree answer,
// which stays held for a later Claude turn. Only the queue is asked whether the message waits, not
// the chat's phase.
void ChatRouting::startCodexTurn(const QString& agentText, const ConversationEntry& entry, const Chat& chat,
                                 const Product& product)
{
    // A turn waiting behind another shows as queued until the Codex turn starts.
    if (m_queue.hasTurns(chat.id))
        m_model.conversations().setDelivery(entry.id, ConversationEntry::Delivery::Queued);
    CodexTurn turn{chat.id, product.id, entry.id, agentText};
    ChatTurnRoutes* routes = &m_routes;
    m_queue.enqueue(chat.id, entry.id,
                    [routes, turn = std::move(turn)](ChatTurnDone done) { routes->runCodexTurn(turn, done); });
}

void ChatRouting::announceStandIn(const CodexStandInReason& reason, const Chat& chat, const Product& product)
{
    const QString note = CodexStandIn::standInNote(reason);
    const auto entries = m_model.conversations().entriesInChat(chat.id);
    // The note is recognised by its exact text among the chat's foreman entries, so a note worded
    // differently, for another reason, is added as a new one.
    const bool told = std::any_of(entries.cbegin(), entries.cend(), [&note](const ConversationEntry& entry) {
        return entry.kind == ConversationEntry::Kind::Foreman && entry.text == note;
    });
    if (!told) {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product.id;
        entry.chatID = chat.id;
        entry.kind = ConversationEntry::Kind::Foreman;
        entry.at = m_model.now();
        entry.text = note;
        entry.tone = ConversationEntry::Tone::Neutral;
        m_model.conversations().append(std::move(entry));
    }
    // The toast is posted whether or not the note was added, and without the chat's repair key, so
    // it is not tied to the chat's error toast.
    ToastMessage toast;
    toast.text = note;
    toast.kind = ToastMessage::Kind::Info;
    m_model.postToast(std::move(toast));
}

// With the setting on and a weekly figure present, 99.9 gives none, 100 gives a reason with 100,
// and 103.5 gives a reason capped at 100.
std::optional<CodexStandInReason> ChatRouting::takeoverReason(const AppSettings& settings,
                                                              const UsageSnapshot& codexUsage)
{
    if (!settings.claudeStandsInForCodex || !codexUsage.present || !codexUsage.sevenDay)
        return std::nullopt;
    const double used = codexUsage.sevenDay->usedPercent;
    // Written as a negation so that a NaN share, which fails every comparison, also means no
    // takeover.
    if (!(used >= 100.0))
        return std::nullopt;
    return CodexStandInReason{CodexStandInReason::WeeklyQuotaSpent{std::min(used, 100.0), codexUsage.sevenDay->resetsAt}};
}

ChatRoute ChatRouting::chooseRoute(const Chat& chat, const AppSettings& settings, const UsageSnapshot& codexUsage)
{
    if (chat.isAutomationChat() || chat.wantsCopy || chat.workCopyID)
        return ChatRoute{ChatRoute::Claude{std::nullopt}};
    return ChatRoute::forMode(settings.chatMode, takeoverReason(settings, codexUsage));
}

QString ChatRouting::pipelineIDForChat(const std::optional<QString>& chatPipeline, const AppSettings& settings)
{
    return pipelinechoice::pipelineIDForChat(chatPipeline, settings);
}

// The order matters: an empty library would make every pipeline look missing, and a Codex turn
// must not be held back by a pipeline it does not use.
std::optional<QString> ChatRouting::pipelineRefusal(const Chat& chat) const
{
    if (m_model.pipelineLibrary().isEmpty())
        return std::nullopt;
    if (chooseRoute(chat, m_model.settings(), m_model.snapshot().capacity.codex).isCodex())
        return std::nullopt;
    const std::optional<PipelineSummary> row = m_model.pipelineSummary(pipelineIDForChat(chat.pipelineID, m_model.settings()));
    // A pipeline id that the library does not know gets the plain sentence, since there is no row
    // to take a reason from.
    if (!row)
        return ChatNotices::pipelineRefusalText(std::nullopt);
    const std::optional<pipelinechoice::Unavailable> reason = pipelinechoice::unavailableReason(*row);
    if (!reason)
        return std::nullopt;
    return ChatNotices::pipelineRefusalText(reason);
}

void ChatRouting::fixChatPipeline(const QUuid& chatID)
{
    m_model.fixChatPipeline(chatID);
}

QString ChatRouting::otherChatStillOpenMessage(const EngineStopOutcome& outcome)
{
    switch (outcome.kind) {
    case EngineStopOutcome::Kind::StillRegistered:
        return uiText("The other chat's run is still registered. Stop it there and send again.");
    case EngineStopOutcome::Kind::SessionStillOpen:
        return uiText("The other chat's session is still open. Stop it there and send again.");
    case EngineStopOutcome::Kind::Failed:
    case EngineStopOutcome::Kind::Stopped:
        break;
    }
    // Failed and Stopped both end here. An outcome message such as "timed out" is put after the
    // colon; without one the general sentence is used.
    if (!outcome.message.isEmpty())
        return uiText("Could not stop the other chat's run: %@", {outcome.message});
    return uiText("Could not stop the other chat's run in this project.");
}

} // namespace orvane
