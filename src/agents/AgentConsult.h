#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace orvane {

// A Claude Code shell call that asks Codex for a second opinion ("codex exec …"), shown
// as a consultation of another agent instead of an ordinary command. Pure; any thread.
struct AgentConsult {
    // Always "Codex".
    QString agent;
    // The question as the command line gives it, without its quotes; at most 280
    // characters; possibly empty.
    QString ask;

    // One piece of a command line.
    struct Token {
        enum class Kind { Word, Separator };
        Kind kind = Kind::Word;
        QString text;
        // Some part of the word stood inside quotes.
        bool quoted = false;
        bool operator==(const Token&) const = default;
    };

    struct Answered {
        QString text;
        bool operator==(const Answered&) const = default;
    };
    struct Failed {
        QString reason;
        bool operator==(const Failed&) const = default;
    };
    struct StartedInBackground {
        bool operator==(const StartedInBackground&) const = default;
    };
    using Outcome = std::variant<Answered, Failed, StartedInBackground>;

    static constexpr qsizetype kAskLength = 280;

    // The consultation a tool call makes, if it is one ("Bash" or "BashOutput" running
    // Codex with "exec", "resume" or "review").
    [[nodiscard]] static std::optional<AgentConsult> recognise(const QString& toolName, const QJsonObject& input);
    // The question of a non-interactive Codex call; none when the line does not run one.
    // Only the first command that runs Codex is read.
    [[nodiscard]] static std::optional<QString> codexAsk(const QString& commandLine);
    // Words and separators of a command line. Quotes group but there are no escapes; a
    // run of separators gives one separator token.
    [[nodiscard]] static std::vector<Token> tokens(const QString& commandLine);
    // What the tool's output says about the consultation.
    [[nodiscard]] static Outcome outcome(const std::optional<QString>& output, bool isError);
    // The one-line reason shown for a failed consultation.
    [[nodiscard]] static QString failureText(const QString& output);

    bool operator==(const AgentConsult&) const = default;
};

} // namespace orvane
