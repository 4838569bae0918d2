#pragma once

#include "chat/phase/DirectChatPhase.h"
#include "model/chat/ConversationEntry.h"
#include "model/chat/NowLine.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// A short text that changes whenever the end of a conversation or the chat's state changes:
// the entry count, the last entry's id, text length, blocks and attachments, the now line,
// the whole phase and the queue. Cheap enough to compare on every change. Safe anywhere.
class TailSignature final {
public:
    [[nodiscard]] static QString of(const std::vector<ConversationEntry>& entries, const std::optional<NowLine>& now,
                                    const DirectChatPhase& phase, int queueCount);
    // The phase's case and every value it carries.
    [[nodiscard]] static QString describe(const DirectChatPhase& phase);
};

} // namespace orvane
