#include "chat/gates/KeyApproval.h"

#include "agents/ClaudeCodeConfig.h"
#include "chat/gates/ChatHolds.h"
#include "chat/resend/ChatResend.h"
#include "core/ChatModel.h"
#include "model/common/UiText.h"

namespace orvane {

KeyApproval::Approve KeyApproval::defaults()
{
    return [](const QString& key) { return ClaudeCodeConfig::approveApiKey(key, ClaudeCodeConfig::personalFile()); };
}

void KeyApproval::answer(ChatModel& model, ChatHolds& holds, ChatResend& resend, const QUuid& entryID,
                         const QUuid& chatID, const Approve& approve)
{
    const std::optional<SignInBlock> block = holds.signInBlocked(chatID);
    if (!block || block->cause != SignInBlock::Cause::KeyRefused || block->askedEntryID != entryID)
        return;
    ToastMessage toast;
    if (!approve(qEnvironmentVariable("ANTHROPIC_API_KEY"))) {
        toast.text = uiText("Could not write Claude Code's settings. Open a terminal, run `claude` once and answer Yes "
                            "to the API key.");
        toast.kind = ToastMessage::Kind::Error;
        model.postToast(std::move(toast));
        return;
    }
    toast.text = uiText("Claude Code may now use the API key in its environment.");
    toast.kind = ToastMessage::Kind::Success;
    model.postToast(std::move(toast));
    // Claude Code reads its answer about the key when it starts: a session that answered
    // "Not logged in" (the block names its refusal) goes on refusing, so it starts again.
    // Sending lifts the chat's holds, the sign-in block with them.
    if (block->noticeEntryID)
        resend.resendInAFreshSession(entryID, chatID);
    else
        resend.resendChatEntry(entryID);
}

} // namespace orvane
