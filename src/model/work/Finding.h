#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace orvane {

// One finding a run recorded in its findings file ("findings.jsonl", one object per line).
struct Finding {
    QString cls;
    QString text;
    std::optional<QString> cwd;
    // The run's own time stamp, as the run wrote it.
    std::optional<QString> timestamp;

    // Stable identity from class and text only: the first 16 lower-case hexadecimal digits of
    // the SHA-256 of class, U+0001 and text.
    [[nodiscard]] QString id() const;

    // One line's object: none without a non-empty "text"; "class" is "finding" when missing or
    // not a text; "cwd" and "ts" are absent when missing or not texts.
    [[nodiscard]] static std::optional<Finding> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const Finding&) const = default;
};

} // namespace orvane
