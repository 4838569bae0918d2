#pragma once

#include "chat/phase/DirectChatPhase.h"
#include "model/run/AutomationRun.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {
class ChatModel;
struct Chat;
}

namespace orvane::app {

// The small mark at a sidebar row's trailing edge.
enum class RowMark { None, Attention, Failure, Working, Pinned };

// The most pressing state among the runs of a product's automations.
enum class AutomationAttention { NeedsAnswer, Failed, ReportReady, Running };

// What the sidebar rows mark and the model calls they make. Pure rules first, then the few
// operations that read or change the model. Main thread only for the latter.
class RowMarks final {
public:
    // Work runs in the chat: the pulse, and the extra sentence when archiving.
    [[nodiscard]] static bool isActive(DirectChatPhase::Kind kind);
    // An ordinary chat's mark: attention (red when failed), else working, else none.
    [[nodiscard]] static RowMark chatMark(const DirectChatPhase& phase);
    // A run chat's mark: its chat working, an unseen failed run, waiting, else none.
    [[nodiscard]] static RowMark runMark(const DirectChatPhase& phase, const std::optional<AutomationRun>& run, bool waiting);
    // A product row's mark from its folded chats' phases, its automations and its pin.
    [[nodiscard]] static RowMark productMark(const QList<DirectChatPhase>& foldedPhases,
                                             const std::optional<AutomationAttention>& automations, bool pinned);
    // The state one run gives, judged with its chat's phase (none without a chat).
    [[nodiscard]] static std::optional<AutomationAttention> runAttention(const AutomationRun& run,
                                                                        const std::optional<DirectChatPhase>& chatPhase);
    [[nodiscard]] static std::optional<AutomationAttention> mostPressing(const QList<AutomationAttention>& states);
    // The archive question's message, with the running-work sentence for an active chat.
    [[nodiscard]] static QString archiveMessage(bool active);

    // Over the model:
    [[nodiscard]] static std::optional<AutomationAttention> automationAttentionState(ChatModel& model, const QUuid& productID);
    // The runs that need the user now.
    [[nodiscard]] static QList<AutomationRun> runsNeedingAttention(ChatModel& model);
    // Whether this one run needs the user now.
    [[nodiscard]] static bool runNeedsAttention(ChatModel& model, const AutomationRun& run);
    // Ids and runs are taken by value, as the rows that call these may be deleted by them.
    // Archives a chat; when it was its product's open chat the first remaining ordinary
    // chat opens, or a new one. A chat gone or already archived changes nothing.
    static void archiveChat(ChatModel& model, QUuid chatID);
    // Marks the run seen and opens its chat (ChatOpening::openChat); nothing when the run
    // has no chat.
    static void openRunChat(ChatModel& model, AutomationRun run);
};

} // namespace orvane::app
