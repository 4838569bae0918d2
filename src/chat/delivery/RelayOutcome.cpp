/*
 * Translates one engine answer into the mark, notice, error clearing and follow-up for a message,
 * and changes nothing itself. The delivered and waiting tiers, and Conflict, return straight from
 * the switch. None and Error leave it and pass through a chain of refusals where the first match
 * wins. Fields that are not set keep the struct's defaults, which describe a failed message with
 * no follow-up.
 */
#include "chat/delivery/RelayOutcome.h"

#include "chat/sending/ChatNotices.h"
#include "model/common/UiText.h"

namespace orvane {

namespace {

// Mark and follow are left at their defaults, Failed and Nothing, so a caller supplies only the
// notice.
RelayOutcome failed(QString text, std::optional<QString> key, int mode)
{
    RelayOutcome o;
    o.notice = std::move(text);
    o.key = std::move(key);
    o.mode = mode;
    return o;
}

} // namespace

RelayOutcome RelayOutcome::of(const RelayResult& result, Session session)
{
    RelayOutcome o;
    switch (result.tier) {
    case RelayTier::Live:
    case RelayTier::Resumed:
        // A live or resumed tier is not enough for Taken: with uncertain set the entry stays
        // Queued, while the instance is still looked for.
        o.mark = result.uncertain ? Mark::Queued : Mark::Taken;
        o.confirmed = result.confirmed;
        o.follow = Follow::InstanceThenRefresh;
        return o;
    case RelayTier::Preparing:
        o.mark = Mark::Queued;
        o.clearError = true;
        o.follow = Follow::InstanceThenRefresh;
        return o;
    case RelayTier::Queued:
        o.mark = Mark::Queued;
        o.clearError = true;
        o.follow = Follow::Refresh;
        return o;
    case RelayTier::Conflict:
        return failed(uiText("Another Corvathane run is working in this project. Wait for it to finish, or stop it, "
                             "and send again."),
                      std::nullopt, 2);
    case RelayTier::None:
    case RelayTier::Error:
        break;
    }
    // The refusals up to the sign-in one apply to None and Error alike, and leave the notice
    // empty.
    if (result.pipelineRefused) {
        o.pipelineRefusal =
            ChatNotices::pipelineRefusalText(pipelinechoice::unavailableFromWords(*result.pipelineRefused));
        return o;
    }
    if (result.missingTool) {
        o.markerLine = QStringLiteral("start-refused=tool:") + *result.missingTool;
        return o;
    }
    if (result.needsSignIn) {
        o.markerLine = QStringLiteral("handshake-blocked=login");
        return o;
    }
    const QString message =
        result.message.trimmed().isEmpty() ? uiText("The message was not delivered.") : result.message;
    if (result.tier == RelayTier::None) {
        if (result.conversationGone)
            return failed(uiText("Claude Code no longer keeps this conversation, so it cannot be continued. Start a new "
                                 "chat — everything here stays."),
                          std::nullopt, 2);
        // The session argument matters only here, for tier None when the conversation is not
        // reported gone.
        if (session == Session::Known)
            return failed(uiText("Corvathane could not resume this conversation. Your history is intact."),
                          QStringLiteral("chat.resume_failed"), 0);
        return failed(uiText("This older chat has no resume id. Start a new chat to continue."), std::nullopt, 2);
    }
    // Only tier Error gets this far. A message known to be undelivered gets mode 0, an unclear one
    // mode 1.
    if (result.undelivered)
        return failed(message, QStringLiteral("chat.delivery_failed"), 0);
    return failed(message, QStringLiteral("chat.delivery_uncertain"), 1);
}

} // namespace orvane
