#pragma once

#include "model/chat/ConversationBlock.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// The context block a Codex chat thread is given (Russian, byte for byte as the agent
// expects it): where it works, what it may do itself through the engine's automation
// command, and the product section. Sent with a thread's first turn and again only when its
// digest changes. Pure.
class CodexChatContext final {
public:
    // `productSection`: the product brief with the chat folder's policy lines.
    // `automationCommand`: the engine's automation script, none when the engine is too old.
    [[nodiscard]] static QString block(const QString& productSection, const std::optional<QString>& automationCommand);
    // The first 12 bytes of the block's SHA-256 as 24 lowercase hex digits.
    [[nodiscard]] static QString digest(const QString& block);
    // The markdown blocks' texts joined by a blank line, trimmed.
    [[nodiscard]] static QString answerText(const std::vector<ConversationBlock>& blocks);
    // Single quotes around the text, each quote inside written '\'' so a shell reads it back.
    [[nodiscard]] static QString shellQuoted(const QString& text);
};

} // namespace orvane
