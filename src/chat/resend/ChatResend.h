#pragma once

#include "core/ChatModel.h"
#include "model/chat/ConversationEntry.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <functional>

namespace orvane {

class ChatHolds;
class ChatState;
class ChatSending;
class ChatSessions;

// A stored user message handled again: taken back while it is the chat's newest (withdrawn
// from the engine when the agent has not got it, else marked replaced), sent again after a
// hold was answered, answered by Claude in place of a refused Codex turn, or released from
// another chat's run that holds the folder.
//
// A message sent again while another turn of its chat is in flight is not dropped: it waits
// in the chat's turn queue behind that turn. Main thread; answers of the engine arrive on
// this object and are dropped once it is gone.
class ChatResend final : public QObject {
    Q_OBJECT

public:
    ChatResend(ChatModel& model, ChatHolds& holds, ChatState& state, ChatSending& sending, ChatSessions& sessions,
               QObject* parent = nullptr);

    // The entry is a user message of a chat and that chat's newest one.
    [[nodiscard]] bool canReplaceEntry(const QUuid& entryID) const;
    // `completion` receives the entry as it was before.
    void takeBackMessage(const QUuid& entryID, std::function<void(const ConversationEntry&)> completion);
    // The taken-back text goes in front of the composer's draft, its attachments back in.
    void restoreTakenBackMessage(const ConversationEntry& entry);
    // Refusals are silent: the entry, its product or its chat is gone, or it is on its way.
    void resendChatEntry(const QUuid& entryID);
    // Sent again after the chat's live engine run is stopped, so Claude Code starts afresh
    // (resuming the chat's conversation) and reads its settings again; without a live run, as
    // resendChatEntry. A run that would not stop leaves the message failed, with the reason.
    void resendInAFreshSession(const QUuid& entryID, const QUuid& chatID);
    void letClaudeAnswerInstead(const QUuid& entryID, const QUuid& chatID);
    void answerHandoffFromPhone(const QUuid& entryID, const QUuid& chatID);

signals:
    // A held or failed message was handed to routing again (on its way, maybe queued).
    void entryResent(const QUuid& chatID, const QUuid& entryID);

private:
    void clearHolds(const QUuid& chatID);
    [[nodiscard]] QString agentText(const ConversationEntry& entry) const;

    ChatModelPointer m_model;
    ChatHolds& m_holds;
    ChatState& m_state;
    ChatSending& m_sending;
    ChatSessions& m_sessions;
};

} // namespace orvane
