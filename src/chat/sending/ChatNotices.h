#pragma once

#include "model/pipeline/PipelineChoice.h"

#include <QString>
#include <QUuid>

#include <functional>

#include <optional>

namespace orvane {

class ChatModel;
class ChatSendingNeighbours;

// The one way a chat reports a refusal or a failure: the chat's current error, an error
// toast that replaces the chat's earlier one, a "Fix it" action where a failed message can
// be repaired by hand, and the hand-over to the repair of undelivered messages.
// Main thread only.
class ChatNotices final {
public:
    // Repair modes: 0 the message counts as never received, so a repair may send it again;
    // 1 it may have reached the agent, so it is repaired only by hand; 2 no repair at all.
    static constexpr int kRepairResend = 0;
    static constexpr int kRepairByHand = 1;
    static constexpr int kNoRepair = 2;

    ChatNotices(ChatModel& model, ChatSendingNeighbours& neighbours);

    // `entryID` names the user message the failure is about; none for failures that are not
    // about a message (a stop, a report), which offer no "Fix it" and start no resend.
    void postChatNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& errorKey, int mode,
                        const std::optional<QUuid>& entryID);

    // A notice about a message that was delivered, whose conversation goes on when it is sent
    // again: the chat's error, and a toast whose "Send again" runs `sendAgain`. No repair.
    void postSendAgainNotice(const QUuid& chatID, const QString& text, const QString& errorKey,
                             std::function<void()> sendAgain);

    // A message the chat's pipeline cannot take as it is: the chat's error and a toast whose
    // "Open the pipeline" shows `pipelineID` in the editor. Nothing went wrong in the
    // delivery, so nothing is repaired or reported.
    static void postPipelineRefusal(ChatModel& model, const QUuid& chatID, const QString& text,
                                    const QString& pipelineID);
    // The picker's sentence, with the reason in brackets when there is one.
    [[nodiscard]] static QString pipelineRefusalText(const std::optional<pipelinechoice::Unavailable>& reason);

    // The toast key of a chat's notices: "repair." and the chat id in upper case.
    [[nodiscard]] static QString toastKey(const QUuid& chatID);

private:
    // The named entry when it is a user message of the chat marked failed.
    [[nodiscard]] bool failedMessage(const QUuid& chatID, const std::optional<QUuid>& entryID) const;

    ChatModel& m_model;
    ChatSendingNeighbours& m_neighbours;
};

} // namespace orvane
