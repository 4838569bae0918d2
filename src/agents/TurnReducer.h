#pragma once

#include "agents/AgentEvent.h"
#include "model/chat/ConversationBlock.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane {

// Folds the events of one Claude Code turn, in stream order, into the blocks a chat shows
// for the answer: streamed and complete text, one activity per tool call, one consult
// block per question put to another agent, and short error blocks. A plain value: each
// owner keeps its own and applies events from one place at a time.
class TurnReducer final {
public:
    struct Consult {
        QString agent;
        QString ask;
        bool operator==(const Consult&) const = default;
    };

    // Folds one event; true when the blocks may have changed (the owner publishes them),
    // false when only bookkeeping changed.
    bool apply(const AgentEvent& event);

    // The blocks in order of first appearance; ids are unique.
    [[nodiscard]] const std::vector<ConversationBlock>& blocks() const { return m_blocks; }
    [[nodiscard]] const QStringList& observedTools() const { return m_observedTools; }
    [[nodiscard]] const QStringList& observedMCPServers() const { return m_observedMCPServers; }
    [[nodiscard]] const std::optional<QString>& sessionID() const { return m_sessionID; }
    [[nodiscard]] const std::optional<QString>& model() const { return m_model; }
    [[nodiscard]] bool isFinished() const { return m_isFinished; }
    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] const QString& messageID() const { return m_messageID; }
    [[nodiscard]] int streamingTextCount() const { return m_streamingTextCount; }
    [[nodiscard]] int authoritativeTextCount() const { return m_authoritativeTextCount; }
    [[nodiscard]] const std::optional<QString>& openStreamKey() const { return m_openStreamKey; }
    [[nodiscard]] int looseCount() const { return m_looseCount; }
    [[nodiscard]] const QHash<QString, Consult>& consults() const { return m_consults; }

    // The answer as plain text: the markdown blocks that are not blank, untrimmed, joined
    // by a blank line.
    [[nodiscard]] QString plainText() const;
    // The answer text of a chat entry: the markdown blocks trimmed, empty ones left out,
    // joined by a blank line.
    [[nodiscard]] static QString displayBlocks(const TurnReducer& reducer);
    // The text of the error block of a failed turn, by the result's subtype.
    [[nodiscard]] static QString finishWording(const QString& subtype);

    bool operator==(const TurnReducer&) const = default;

private:
    [[nodiscard]] QString textBlockID(int number) const;
    void startMessage(const QString& messageID);
    void openTextBlock();
    // Replaces the block with the same id in place, else appends it.
    void upsert(ConversationBlock block);
    [[nodiscard]] ConversationBlock* blockWithID(const QString& id);
    void upsertConsult(const QString& callID, const Consult& consult, BlockActivity::Status status, QString text);

    std::vector<ConversationBlock> m_blocks;
    // Position of each block id in m_blocks; blocks are never removed.
    QHash<QString, qsizetype> m_positions;
    QStringList m_observedTools;
    QStringList m_observedMCPServers;
    std::optional<QString> m_sessionID;
    std::optional<QString> m_model;
    bool m_isFinished = false;
    bool m_failed = false;
    QString m_messageID;
    int m_streamingTextCount = 0;
    int m_authoritativeTextCount = 0;
    std::optional<QString> m_openStreamKey;
    // Refused permissions and turn failures share this counter.
    int m_looseCount = 0;
    QHash<QString, Consult> m_consults;
};

} // namespace orvane
