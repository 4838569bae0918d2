#pragma once

#include "model/common/Json.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <expected>
#include <variant>

namespace orvane {

// A plain-language account of one agent answer or one task's result, written for the
// user's reader profile and report language.
struct Explanation {
    // Trimmed of white space at both ends.
    QString text;
    // The reader profile it was written for (may be empty).
    QString profile;
    // "English", "Ukrainian" or "Russian".
    QString languageName = QStringLiteral("English");
    // Cache key of what was explained; an empty one never matches a fresh digest, so the
    // explanation counts as out of date.
    QString fingerprint;
    QDateTime at;

    // Fails when the value is not an object or lacks a readable "text" (may be empty) or
    // "at". The other keys are read on their own: a value that cannot be read takes the
    // field's default and is written back as it was.
    [[nodiscard]] static std::expected<Explanation, json::DecodeError> fromJson(const QJsonValue& value);
    // All five keys, always.
    [[nodiscard]] QJsonObject toJson() const;
    // Keys this version does not know and values it could not read, written back unchanged.
    json::Unread unread{};

    // The five fields only: what is kept for writing back makes no difference, so a store
    // handed the same explanation again sees no change.
    bool operator==(const Explanation& other) const;
};

// What an explanation is attached to: an answer's conversation entry, or a backlog task.
// A lookup key in memory only.
struct ExplainAnchor {
    struct Turn {
        QUuid entryID;
        bool operator==(const Turn&) const = default;
    };
    struct Task {
        QUuid taskID;
        bool operator==(const Task&) const = default;
    };

    std::variant<Turn, Task> value;

    [[nodiscard]] static ExplainAnchor turn(const QUuid& entryID) { return {Turn{entryID}}; }
    [[nodiscard]] static ExplainAnchor task(const QUuid& taskID) { return {Task{taskID}}; }
    [[nodiscard]] const QUuid& id() const
    {
        return std::holds_alternative<Turn>(value) ? std::get<Turn>(value).entryID : std::get<Task>(value).taskID;
    }

    bool operator==(const ExplainAnchor&) const = default;
};

// The case order (0 turn, 1 task), then the id: the two cases of one id hash apart.
[[nodiscard]] size_t qHash(const ExplainAnchor& anchor, size_t seed = 0) noexcept;

} // namespace orvane
