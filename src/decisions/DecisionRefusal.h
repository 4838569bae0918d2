#pragma once

#include <QString>

#include <optional>

namespace orvane {

// Why a decision operation refused: the code a caller (the panel, the phone) acts on and
// the text shown as it is.
struct DecisionRefusal {
    enum class Code {
        Invalid,  // the decisions file or the answers break a rule, or nothing is answered
        Stale,    // the report's decisions changed since the answers were made
        Conflict, // answers for the report were sent from another device meanwhile
        Gone,     // the application, the report's decisions or its chat are not there
    };

    Code code = Code::Invalid;
    QString message;

    // "invalid", "stale", "conflict", "gone".
    [[nodiscard]] static QString word(Code code);
    // None for any other word.
    [[nodiscard]] static std::optional<Code> codeFromWord(const QString& word);

    bool operator==(const DecisionRefusal&) const = default;
};

} // namespace orvane
