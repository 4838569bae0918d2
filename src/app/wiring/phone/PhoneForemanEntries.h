#pragma once

#include "chat/explain/ExplainRowState.h"
#include "model/chat/ConversationEntry.h"
#include "model/product/ExplainProfile.h"
#include "phonelink/projection/LinkProjection.h"

#include <QPointer>
#include <QUuid>

#include <optional>

namespace orvane {
class AppModel;
class ChatArea;
} // namespace orvane

namespace orvane::app::phone {

// What the phone shows under a foreman's answer, read as the desktop's rows read it: the
// explanation of the answer and the proposal it asks to confirm. Every handler looks its cause
// up again when it runs and answers "stale" once it is gone. Main thread only.

// The explanation's state; none without the chats, which hold what is under way.
[[nodiscard]] std::optional<ExplainState> answerExplanation(AppModel& model, const ChatArea* chats,
                                                            const ConversationEntry& entry);
// Asks for the explanation of the answer at `depth`, from the answer as it reads then.
[[nodiscard]] LinkProjection::Handler explainAnswer(AppModel& model, QPointer<ChatArea> chats, const QUuid& entryID,
                                                    ExplainProfile depth);

// The product's pending proposal while it is the one the entry asks about and the user has not
// written in the chat since.
[[nodiscard]] std::optional<QUuid> waitingProposal(const ChatArea* chats, const ConversationEntry& entry);
// Carries out (`confirm`) or declines the proposal while it still waits on the entry; declining
// tells so in chat `chatID`.
[[nodiscard]] LinkProjection::Handler answerProposal(AppModel& model, QPointer<ChatArea> chats,
                                                     const ConversationEntry& entry, const QUuid& proposalID,
                                                     const QUuid& chatID, bool confirm);

} // namespace orvane::app::phone
