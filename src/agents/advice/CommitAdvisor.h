#pragma once

#include "engine/process/ProcessRunner.h"
#include "model/common/Json.h"
#include "model/work/CommitPreview.h"

#include <QJsonValue>
#include <QString>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace orvane {

// A commit subject, an optional body and concerns for the changes a commit preview shows,
// proposed by Claude Code (no tools) or, when Claude gives no usable answer, by Codex (its
// read-only sandbox). Both run in a fresh private folder, never in the repository: the
// prompt carries all they may see, on standard input (a diff can pass the 128 KiB limit of
// one argument, and arguments are visible to every local user).
class CommitAdvisor final {
public:
    struct Advice {
        QString title;
        QString body;
        std::vector<QString> concerns;

        // All three keys required.
        [[nodiscard]] static std::expected<Advice, json::DecodeError> fromJson(const QJsonValue& value);
        bool operator==(const Advice&) const = default;
    };
    using Answer = std::function<void(const std::optional<Advice>&)>;
    // How the command lines run; the process runner unless a test stands in.
    using Run = std::function<void(RunRequest, QObject*, ProcessRunner::Completion)>;

    explicit CommitAdvisor(Run run = &ProcessRunner::run);

    // The prompt for a preview; the concerns are asked for in `language` ("English", ...).
    [[nodiscard]] static QString prompt(const CommitPreview& preview, const QString& language);
    // The JSON Schema of the answer, compacted to one line.
    [[nodiscard]] static QString answerSchema();

    // Claude Code's JSON output: the last line carrying "structured_output" or a "result" text
    // with the answer in it, else the answer anywhere in the whole output.
    [[nodiscard]] static std::optional<Advice> readClaudeAnswer(const QString& output);
    // The JSON object between the first "{" and the last "}" of a text, as an Advice.
    [[nodiscard]] static std::optional<Advice> extractAdvice(const QString& text);
    // The application's own limits on an answer; none when no title is left.
    [[nodiscard]] static std::optional<Advice> tidy(Advice advice);

    // Asks Claude, then Codex when Claude gives no usable answer; each gets `timeout`. A
    // usable Claude answer is final even when tidying leaves none. Never fails: every failure
    // ends in none. `done` is called once on `context`'s thread (call on that thread),
    // after the private work folder has been removed; never when `context` is gone.
    void advise(const CommitPreview& preview, const QString& language, std::chrono::seconds timeout, QObject* context,
                Answer done) const;

private:
    Run m_run;
};

} // namespace orvane
