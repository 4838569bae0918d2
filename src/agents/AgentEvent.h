#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

namespace orvane {

// What a Claude Code session did, as read from one line of its stream-json output or of
// its session transcript. Two events are equal when their case and every value are.
struct AgentEvent {
    struct Initialized {
        QString sessionID;
        QStringList tools;
        QStringList mcpServers;
        std::optional<QString> model;
        bool operator==(const Initialized&) const = default;
    };
    struct MessageStart {
        QString messageID;
        bool operator==(const MessageStart&) const = default;
    };
    struct TextBlockStart {
        qint64 index = 0;
        bool operator==(const TextBlockStart&) const = default;
    };
    struct TextDelta {
        QString text;
        bool operator==(const TextDelta&) const = default;
    };
    struct AssistantText {
        QString messageID;
        QString text;
        bool operator==(const AssistantText&) const = default;
    };
    struct ToolUse {
        QString id;
        QString name;
        // The activity phrase of the call ("reads %@") and what fills it.
        QString verbKey;
        std::optional<QString> object;
        bool operator==(const ToolUse&) const = default;
    };
    // The tool call of the same id consults another agent.
    struct ConsultStarted {
        QString id;
        QString agent;
        QString ask;
        bool operator==(const ConsultStarted&) const = default;
    };
    struct ToolResult {
        // The id of the tool call it answers.
        QString id;
        bool isError = false;
        std::optional<QString> detail;
        std::optional<QString> output;
        bool operator==(const ToolResult&) const = default;
    };
    struct PermissionDenied {
        std::optional<QString> reason;
        bool operator==(const PermissionDenied&) const = default;
    };
    struct TurnFinished {
        QString subtype;
        std::optional<QString> sessionID;
        bool isError = false;
        // Why a failed turn failed, in Claude Code's words (the text of its result line).
        std::optional<QString> reason{};
        bool operator==(const TurnFinished&) const = default;
    };
    struct Ignored {
        bool operator==(const Ignored&) const = default;
    };

    using Value = std::variant<Initialized, MessageStart, TextBlockStart, TextDelta, AssistantText, ToolUse,
                               ConsultStarted, ToolResult, PermissionDenied, TurnFinished, Ignored>;

    Value value;

    AgentEvent() = default;
    template <class T>
        requires std::is_constructible_v<Value, T&&> && (!std::is_same_v<std::remove_cvref_t<T>, AgentEvent>)
    AgentEvent(T&& v) // NOLINT: an event reads as the case it holds
        : value(std::forward<T>(v))
    {
    }

    template <class T>
    [[nodiscard]] bool is() const { return std::holds_alternative<T>(value); }
    template <class T>
    [[nodiscard]] const T* as() const { return std::get_if<T>(&value); }

    // Caps of the texts a tool result carries.
    static constexpr qsizetype kShortTextLength = 200;
    static constexpr qsizetype kOutputLength = 24'000;

    // The events one line carries, in order; empty for a line that is not a JSON object or
    // carries nothing the system uses (never Ignored). A line of a sub-agent (one with a
    // parent_tool_use_id) and the texts Claude Code writes in the model's place
    // ("<synthetic>", such as an API error) carry nothing of the answer. Stateless; never
    // fails.
    [[nodiscard]] static std::vector<AgentEvent> parse(const QString& line);
    // The same, for a line already read as a JSON object.
    [[nodiscard]] static std::vector<AgentEvent> parse(const QJsonObject& line);
    // The text Claude Code wrote in the model's place when a request failed (an
    // assistant line of the model "<synthetic>" marked as an API error); none otherwise.
    [[nodiscard]] static std::optional<QString> apiErrorText(const QJsonObject& line);
    // One content element of a user message; a ToolResult or nothing.
    [[nodiscard]] static std::optional<AgentEvent> parseToolResults(const QJsonObject& element);
    // The tool-server names of a session's start line, by the shape of the value.
    [[nodiscard]] static QStringList mcpServerNames(const QJsonValue& value);
    // First line of a text (or of the first text element), at most 200 characters and "…".
    [[nodiscard]] static std::optional<QString> shortText(const QJsonValue& value);
    // The whole text (or the text elements joined by line feeds), untrimmed, at most
    // 24,000 characters and "\n\n…"; none when blank.
    [[nodiscard]] static std::optional<QString> outputText(const QJsonValue& value);

    bool operator==(const AgentEvent&) const = default;
};

} // namespace orvane
