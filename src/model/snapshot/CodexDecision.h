#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// The engine's question how to go on while Codex is unavailable ("codex-decision.json").
struct CodexDecision {
    QString id; // never empty
    QString stage = QStringLiteral("review");
    // "exhausted", or "signed_out", "timeout", "silent", "tampered", "failed".
    QString state = QStringLiteral("exhausted");
    std::optional<QDateTime> resetsAt;
    QString reason;
    std::optional<QDateTime> askedAt;
    std::vector<QString> choices; // at least one, none empty

    // Nothing when the value is not an object, "id" is not a non-empty string, or no
    // non-empty choice is offered. Times that are not finite numbers within the date range
    // are left out.
    [[nodiscard]] static std::optional<CodexDecision> fromJson(const QJsonValue& value);

    bool operator==(const CodexDecision&) const = default;
};

} // namespace orvane
