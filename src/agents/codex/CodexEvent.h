#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace orvane {

// Token counts of one finished Codex turn. A count Codex leaves out (0.46 prints no
// "reasoning_output_tokens") reads as 0.
struct CodexUsage {
    qint64 inputTokens = 0;
    qint64 cachedInputTokens = 0;
    qint64 outputTokens = 0;
    qint64 reasoningOutputTokens = 0;

    bool operator==(const CodexUsage&) const = default;
};

// One item of a Codex turn ("agent_message", "command_execution", "reasoning", "file_change",
// ...), as an "item.started" or "item.completed" line carries it.
struct CodexItem {
    QString id;
    // "unknown" when the line names none.
    QString type = QStringLiteral("unknown");
    std::optional<QString> text;
    std::optional<QString> command;
    std::optional<QString> output;
    std::optional<qint64> exitCode;
    std::optional<QString> status;
    bool finished = false;
    // The item object as compact JSON, shown for kinds the chat has no view of.
    QString raw;

    // An item without a usable "id" gets "item-" and a fresh upper-case UUID, so its started
    // and completed lines cannot be matched and show as two blocks.
    [[nodiscard]] static CodexItem parse(const QJsonObject& item, bool finished);

    bool operator==(const CodexItem&) const = default;
};

// One line of `codex exec --json`, read leniently: whatever is not a known event is Ignored.
struct CodexEvent {
    struct ThreadStarted {
        QString threadID;
        bool operator==(const ThreadStarted&) const = default;
    };
    struct Item {
        CodexItem item;
        bool operator==(const Item&) const = default;
    };
    struct TurnCompleted {
        CodexUsage usage;
        bool operator==(const TurnCompleted&) const = default;
    };
    struct Failed {
        QString message;
        bool operator==(const Failed&) const = default;
    };
    struct TurnStarted {
        bool operator==(const TurnStarted&) const = default;
    };
    struct Ignored {
        bool operator==(const Ignored&) const = default;
    };

    std::variant<ThreadStarted, Item, TurnCompleted, Failed, TurnStarted, Ignored> value = Ignored{};

    // The events of one output line; the present format gives exactly one per line.
    [[nodiscard]] static QList<CodexEvent> parse(const QString& line);

    bool operator==(const CodexEvent&) const = default;
};

} // namespace orvane
