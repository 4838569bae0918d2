#pragma once

#include "model/chat/ConversationEntry.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// The pure side of moving a chat to another folder of its product: why a move is refused,
// what a move amounts to, and the handoff text that tells the new session what the chat was
// about (the last messages, capped so the text stays small).
class ChatFolderMove final {
public:
    // One earlier message as the new session is given it.
    struct Line {
        bool mine = false;
        QString text;

        // "**Me:**" or "**You:**", then every line of the text quoted with "> ".
        [[nodiscard]] QString quoted() const;
        bool operator==(const Line&) const = default;
    };

    // Why a chat may not change folder now, in the order they are checked.
    enum class Refusal { AgentWorking, SeparateCopy, AutomationRun };
    [[nodiscard]] static QString message(Refusal refusal);

    enum class Plan {
        Unchanged, // the chat already works there
        Rebind,    // no user message yet: only the binding changes
        Move,      // a conversation moves: old session ended, handoff owed, note posted
    };
    // Whether the user has written in the chat yet.
    enum class Conversation { Empty, Started };
    [[nodiscard]] static Plan plan(const std::optional<QUuid>& currentProjectID, const std::optional<QUuid>& targetProjectID,
                                   Conversation conversation);

    // The handoff limits, in characters as the user sees them.
    static constexpr qsizetype kMaxLines = 12;
    static constexpr qsizetype kMaxLineCharacters = 800;
    static constexpr qsizetype kMaxTotalCharacters = 8000;

    // The user's, foreman's and Codex's messages of `entries` (in order) as handoff lines:
    // hidden notices and empty texts left out, each text capped, the last kMaxLines kept, and
    // the oldest dropped while more than one is left and all together are over the total.
    [[nodiscard]] static std::vector<Line> lines(const QList<ConversationEntry>& entries);

    [[nodiscard]] static QString handoffText(const QString& originPath, const QString& newPath,
                                             const std::vector<Line>& lines);
};

} // namespace orvane
