#pragma once

#include <QString>

#include <optional>
#include <variant>

namespace orvane {

// What a stream-json output of Claude Code says: the answer of its last successful result
// line, every text block the assistant wrote (joined by a blank line; a sub-agent's and
// Claude Code's own "<synthetic>" texts left out), and the text of the last result line
// marked as an error (without one and without an answer, the last "<synthetic>" text).
struct LookAnswer {
    std::optional<QString> finalText;
    std::optional<QString> assistantTexts;
    std::optional<QString> errorText;

    bool operator==(const LookAnswer&) const = default;
};

// How a read-only look of Claude Code at a project ended. The caller words it for the user.
struct LookResult {
    // Claude Code finished and gave an answer.
    struct Answer {
        QString text;
        bool operator==(const Answer&) const = default;
    };
    // Stopped after the idle budget or the time limit, with what it had written so far.
    struct Stopped {
        int minutes = 1; // whole minutes of the budget or limit, at least 1
        std::optional<QString> partial;
        bool operator==(const Stopped&) const = default;
    };
    // Claude Code finished without an answer; why.
    struct Failed {
        QString reason;
        bool operator==(const Failed&) const = default;
    };
    // Nothing to look at, or Claude Code could not be started.
    struct CouldNotLook {
        QString reason;
        bool operator==(const CouldNotLook&) const = default;
    };

    std::variant<Answer, Stopped, Failed, CouldNotLook> value;

    bool operator==(const LookResult&) const = default;
};

} // namespace orvane
