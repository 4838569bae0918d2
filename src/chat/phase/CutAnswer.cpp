#include "chat/phase/CutAnswer.h"

#include "core/ChatModel.h"
#include "model/common/UiText.h"
#include "model/run/RunGraph.h"
#include "persistence/ConversationStore.h"

namespace orvane {

std::optional<QUuid> CutAnswer::cutMessage(const ChatRun& run)
{
    const std::vector<RunEvent>& events = run.graph.events;
    if (events.empty())
        return std::nullopt;
    const RunEvent& last = events.back();
    if (last.stage != QLatin1StringView("run") || last.state != QLatin1StringView("done")
        || last.disposition != QStringLiteral("vanished"))
        return std::nullopt;
    const QUuid id(last.messageID.value_or(run.graph.messageID));
    return id.isNull() ? std::nullopt : std::optional<QUuid>(id);
}

std::optional<QUuid> CutAnswer::waiting(ChatModel& model, const QUuid& chatID)
{
    // Sent again (or another message on its way): the new turn decides.
    if (model.sendingChatIDs().contains(chatID))
        return std::nullopt;
    const ConversationStore& store = model.conversations();
    const std::optional<QUuid> newest = store.lastUserMessageIDInChat(chatID);
    const ConversationEntry* asked = newest ? store.findEntry(*newest) : nullptr;
    // A message not delivered offers its own way to send it again.
    if (!asked || asked->delivery)
        return std::nullopt;
    // An answer that came after all (read from the transcript later) settles it.
    if (const std::optional<QUuid> last = store.lastEntryIDInChat(chatID); last && *last != *newest) {
        const ConversationEntry* after = store.findEntry(*last);
        if (after && after->kind == ConversationEntry::Kind::Foreman && after->turnFinished == true)
            return std::nullopt;
    }
    const ChatRun* run = model.heldChatRun(chatID);
    const std::optional<QUuid> cut = run ? cutMessage(*run) : std::nullopt;
    if (!cut || *cut != *newest)
        return std::nullopt;
    return cut;
}

QString CutAnswer::notice()
{
    return uiText("Claude Code stopped in the middle of its answer, so the answer was cut off. Send the message "
                  "again to go on with the conversation.");
}

} // namespace orvane
