#pragma once

#include "agents/codex/CodexEvent.h"
#include "model/chat/ConversationBlock.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// Folds the events of one Codex turn, in output order, into the blocks a chat shows:
// Codex's messages as markdown, the commands it runs as activity, every other item kind
// (reasoning, file changes, ...) raw. A plain value; its owner applies events from one
// place at a time.
class CodexTurnReducer final {
public:
    // The id of the error block a failed turn shows.
    static constexpr auto kFailureBlockID = "codex-failure";

    // Folds one event; true when the blocks changed in value. The end of the turn (completed
    // or failed) settles the blocks still open.
    bool apply(const CodexEvent& event);

    // Steps still running when the turn is over: how they ended was never read (their
    // completed line was lost), so they end with an unknown outcome, none invented. True
    // when a block changed.
    bool settleOpenBlocks();

    // The block that shows an item, or none (a blank message).
    [[nodiscard]] static std::optional<ConversationBlock> block(const CodexItem& item);

    [[nodiscard]] const std::vector<ConversationBlock>& blocks() const { return m_blocks; }
    [[nodiscard]] const std::optional<QString>& threadID() const { return m_threadID; }
    [[nodiscard]] bool isFinished() const { return m_isFinished; }
    [[nodiscard]] const std::optional<CodexUsage>& usage() const { return m_usage; }
    [[nodiscard]] const std::optional<QString>& failure() const { return m_failure; }

    bool operator==(const CodexTurnReducer&) const = default;

private:
    bool upsert(ConversationBlock block);

    std::vector<ConversationBlock> m_blocks;
    // Position of each block id in m_blocks; blocks are never removed.
    QHash<QString, qsizetype> m_positions;
    std::optional<QString> m_threadID;
    bool m_isFinished = false;
    std::optional<CodexUsage> m_usage;
    std::optional<QString> m_failure;
};

} // namespace orvane
