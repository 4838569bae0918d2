/*
 * Judges a chat by its newest answer that has words. If that is the login prompt, check hides it,
 * sets the sign-in block, fails the user message before it and posts a notice; if not, it may lift
 * the block and the chat's error. The hidden mark on the prompt ties repeated checks together,
 * because it shows that the prompt was already dealt with.
 */
#include "chat/sync/SignInWatch.h"

#include "agents/ClaudeCodeConfig.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sync/ChatSync.h"
#include "core/ChatModel.h"
#include "core/services/PreflightRunner.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"

namespace orvane {

namespace {

// What the answer says: its text, else the reason of its failure. Claude Code writes the
// login prompt as its own message in the answer's place (an API error line), which the
// transcript reading turns into the answer's error block and leaves the text empty.
QString signInAnswerWords(const ConversationEntry& entry)
{
    if (!entry.text.isEmpty())
        return entry.text;
    // Goes from the last block back, so the latest error with words is taken. With none the result
    // is empty, and check passes the entry over.
    for (auto block = entry.blocks.rbegin(); block != entry.blocks.rend(); ++block) {
        if (block->kind == ConversationBlock::Kind::Error && !block->text.isBlank())
            return block->text;
    }
    return {};
}

} // namespace

SignInWatch::SignInWatch(ChatModel& model, ChatHolds& holds, ChatSyncNeighbours& neighbours)
    : m_model(model)
    , m_holds(holds)
    , m_neighbours(neighbours)
{
}

std::optional<QUuid> SignInWatch::heldMessage(const QUuid& chatID) const
{
    const std::optional<SignInBlock> block = m_holds.signInBlocked(chatID);
    // Empty in two cases: the chat has no block, or its block names no message because no user
    // entry came before the prompt.
    return block ? block->askedEntryID : std::nullopt;
}

void SignInWatch::check(const QUuid& chatID)
{
    ConversationStore& store = m_model.conversations();
    const ConversationStore::Entries entries = store.entriesInChat(chatID);
    qsizetype answer = -1;
    // Answers without words are skipped, so an empty one after the prompt neither hides it nor
    // counts as the real answer that lifts the block.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const ConversationEntry& entry = entries[i];
        if (entry.kind == ConversationEntry::Kind::Foreman && !signInAnswerWords(entry).isEmpty()) {
            answer = i;
            break;
        }
    }

    if (answer >= 0 && PreflightRunner::isLoginPrompt(signInAnswerWords(entries[answer]))) {
        const ConversationEntry& prompt = entries[answer];
        // The same prompt stays the newest answer until another one comes. Returning here keeps
        // the block in place and stops each further check from posting the notice again.
        if (prompt.hiddenNotice == true)
            return;
        store.hideEntry(prompt.id);
        std::optional<QUuid> asked;
        // The nearest user entry before the prompt is taken as the one it answered. If there is
        // none, the block and the notice go without a message and no delivery is changed.
        for (qsizetype i = answer - 1; i >= 0; --i) {
            if (entries[i].kind == ConversationEntry::Kind::User) {
                asked = entries[i].id;
                break;
            }
        }
        // The key in the environment the sessions run with, as Claude Code recorded its answer.
        const bool keyRefused = ClaudeCodeConfig::isApiKeyRefusedIn(ClaudeCodeConfig::personalFile(),
                                                                    qEnvironmentVariable("ANTHROPIC_API_KEY"));
        m_holds.setSignInBlocked(chatID, SignInBlock{prompt.id, asked,
                                                     keyRefused ? SignInBlock::Cause::KeyRefused
                                                                : SignInBlock::Cause::SignInExpired});
        if (asked)
            store.setDelivery(*asked, ConversationEntry::Delivery::Failed);
        m_neighbours.postNotice(
            chatID,
            keyRefused ? uiText("Claude Code was told not to use the API key in its environment, so this was "
                                "never answered. Let it use the key and send it again.")
                       : uiText("Claude's login has run out, so this was never answered. Sign in and send it again."),
            std::nullopt, 2, asked);
        return;
    }

    // Reached when the newest answer is not a prompt, and also when the chat has no answer with
    // words at all.
    const std::optional<SignInBlock> block = m_holds.signInBlocked(chatID);
    // Only a block that names a notice entry is lifted from here; one without it stays as it is.
    if (!block || !block->noticeEntryID)
        return;
    m_holds.clearSignInBlocked(chatID);
    if (m_model.chatErrors().contains(chatID))
        m_model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(chatID); });
}

} // namespace orvane
