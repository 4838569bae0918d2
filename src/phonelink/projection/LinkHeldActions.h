#pragma once

#include "chat/gates/HoldRecords.h"
#include "model/work/WorkState.h"
#include "phonelink/projection/LinkProjection.h"

#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class ChatHolds;
class ConversationStore;

// The handlers behind the asks of a held message that belong to no start gate, and the guard
// around a task card's actions. Each checks when it runs that what the phone was shown is
// still so, and answers "stale" otherwise without doing anything; none reads the phone's input.
class LinkHeldActions final {
public:
    using Handler = LinkProjection::Handler;
    using Answer = LinkProjection::Answer;
    // Carries out a phone's answer to the message `entryID` of chat `chatID`.
    using EntryAnswer = std::function<void(const QUuid& entryID, const QUuid& chatID)>;

    // "handoff:": only while the chat is held by exactly the run the ask showed.
    [[nodiscard]] static Handler handoff(QPointer<ChatHolds> holds, const QUuid& chatID, const QUuid& entryID,
                                         PendingHandoff seen, EntryAnswer answerHandoff);
    // "codexOut:": only while the message still waits for a Codex window.
    [[nodiscard]] static Handler codexOut(QPointer<ConversationStore> conversations, const QUuid& entryID,
                                          const QUuid& chatID, EntryAnswer letClaudeAnswer);
    // A task card's action: only while the task exists and is in the state the card showed.
    // `stateNow` gives nothing for a task that is gone.
    using TaskState = std::function<std::optional<WorkState>(const QUuid& taskID)>;
    [[nodiscard]] static Handler taskCardGuard(QPointer<QObject> model, TaskState stateNow, const QUuid& taskID,
                                               WorkState seen, std::function<void(Answer)> action);
};

} // namespace orvane
