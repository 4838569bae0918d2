/*
 * Builds handlers that capture what the phone was shown and compare it with the live model when
 * the button is pressed, calling the caller's callback only on a match. The check that the model
 * still exists runs earlier, in phoneAction. The first two handlers answer success themselves,
 * while the task card guard passes the answer on to its action.
 */
#include "phonelink/projection/LinkHeldActions.h"

#include "chat/gates/ChatHolds.h"
#include "persistence/ConversationStore.h"

namespace orvane {

LinkHeldActions::Handler LinkHeldActions::handoff(QPointer<ChatHolds> holds, const QUuid& chatID, const QUuid& entryID,
                                                  PendingHandoff seen, EntryAnswer answerHandoff)
{
    return LinkProjection::phoneAction<ChatHolds>(
        holds, [chatID, entryID, seen = std::move(seen), answerHandoff = std::move(answerHandoff)](
                   ChatHolds& now, const std::optional<QJsonValue>&, Answer answer) {
            // Another run, another folder or another session is another question.
            if (now.handoffBlocked(chatID) != seen) {
                answer(LinkProjection::stale());
                return;
            }
            // The callback returns nothing, so the empty answer that follows says the choice was
            // passed on, not how it turned out.
            answerHandoff(entryID, chatID);
            answer(std::nullopt);
        });
}

LinkHeldActions::Handler LinkHeldActions::codexOut(QPointer<ConversationStore> conversations, const QUuid& entryID,
                                                   const QUuid& chatID, EntryAnswer letClaudeAnswer)
{
    return LinkProjection::phoneAction<ConversationStore>(
        conversations, [entryID, chatID, letClaudeAnswer = std::move(letClaudeAnswer)](
                           ConversationStore& now, const std::optional<QJsonValue>&, Answer answer) {
            const std::optional<ConversationEntry> entry = now.entry(entryID);
            // The entry is looked up afresh by id, so a deleted message and one whose wall has
            // since cleared both end as stale. The first test must stay first, as it guards the
            // dereference.
            if (!entry || !entry->codexWall) {
                answer(LinkProjection::stale());
                return;
            }
            letClaudeAnswer(entryID, chatID);
            answer(std::nullopt);
        });
}

LinkHeldActions::Handler LinkHeldActions::taskCardGuard(QPointer<QObject> model, TaskState stateNow, const QUuid& taskID,
                                                        WorkState seen, std::function<void(Answer)> action)
{
    return LinkProjection::phoneAction<QObject>(
        model, [stateNow = std::move(stateNow), taskID, seen, action = std::move(action)](
                   QObject&, const std::optional<QJsonValue>&, Answer answer) {
            const std::optional<WorkState> state = stateNow(taskID);
            if (!state || *state != seen) {
                answer(LinkProjection::stale());
                return;
            }
            // From here the action owns the answer and has to call it, now or later; the guard
            // answers only when it refuses.
            action(std::move(answer));
        });
}

} // namespace orvane
