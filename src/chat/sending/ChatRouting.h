#pragma once

#include "chat/sending/ChatTurnQueue.h"
#include "chat/sessions/EngineStopOutcome.h"
#include "model/product/SettingsChoices.h"
#include "model/run/RunChoices.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

class ChatModel;
class ChatHolds;
class ChatState;
class ChatNotices;
class ChatPhase;
class ChatSendingNeighbours;
class ChatTurnRoutes;
struct AppSettings;
struct Chat;
struct ConversationEntry;
struct Product;
struct UsageSnapshot;

// Decides whether a stored user message may go now and which agent answers it, then queues
// the turn for the Claude delivery or the Codex turn. Refusals show on the entry (failed)
// and as a chat notice. Main thread only; returns at once.
class ChatRouting final {
public:
    ChatRouting(ChatModel& model, ChatHolds& holds, const ChatState& state, ChatTurnQueue& queue, ChatTurnRoutes& routes, ChatNotices& notices,
                ChatSendingNeighbours& neighbours);

    void routeChatTurn(const QString& agentText, const ConversationEntry& entry, const Chat& chat,
                       const Product& product);

    // Queues a Claude delivery; the given run choices win over the chat's. `place` Front is
    // for Claude taking over the Codex turn in flight: it answers before later turns.
    void startClaudeDelivery(const QString& agentText, const QUuid& entryID, const Chat& chat, const Product& product,
                             const std::optional<RunChoices>& choices,
                             ChatTurnQueue::Place place = ChatTurnQueue::Place::Back);
    void startCodexTurn(const QString& agentText, const ConversationEntry& entry, const Chat& chat,
                        const Product& product);

    // Tells the chat that Claude answered in Codex's place: the note once per chat, the
    // toast every time.
    void announceStandIn(const CodexStandInReason& reason, const Chat& chat, const Product& product);

    // The chat has a turn in flight or waiting, or its agent is busy: a new message waits.
    [[nodiscard]] bool chatIsBusy(const QUuid& chatID) const;

    // Codex's spent week, when Claude is to stand in for it: used share at least 100.
    [[nodiscard]] static std::optional<CodexStandInReason> takeoverReason(const AppSettings& settings,
                                                                          const UsageSnapshot& codexUsage);
    // The agent of a chat's turn: always Claude for automation chats and chats with a copy.
    [[nodiscard]] static ChatRoute chooseRoute(const Chat& chat, const AppSettings& settings,
                                               const UsageSnapshot& codexUsage);

    // The chat's pipeline, else the settings' default, else the one the chat mode implies.
    [[nodiscard]] static QString pipelineIDForChat(const std::optional<QString>& chatPipeline,
                                                   const AppSettings& settings);
    // Why the chat's message cannot go to the engine now, in the pipeline picker's words: its
    // pipeline cannot be read, has faults, is switched off, or is not in the library. None
    // for a turn Codex answers itself, or while the library is not loaded yet.
    [[nodiscard]] std::optional<QString> pipelineRefusal(const Chat& chat) const;
    // Stores on a chat without a pipeline the one it runs now.
    void fixChatPipeline(const QUuid& chatID);

    [[nodiscard]] static QString otherChatStillOpenMessage(const EngineStopOutcome& outcome);

private:
    void refuse(const ConversationEntry& entry, const QUuid& chatID, const QString& text);

    ChatModel& m_model;
    ChatHolds& m_holds;
    const ChatState& m_state;
    ChatTurnQueue& m_queue;
    ChatTurnRoutes& m_routes;
    ChatNotices& m_notices;
    ChatSendingNeighbours& m_neighbours;
};

} // namespace orvane
