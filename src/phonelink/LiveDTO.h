#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// One piece of work in the phone's live view; only ended lines carry an outcome.
struct LiveLineDTO {
    QString id; // "chat:" or "task:" and the id
    QString productID;
    std::optional<QString> chatID;
    QString title;
    QString product;
    std::optional<qint64> sinceMs;
    std::optional<QString> outcome; // "done", "failed", "attention", "stopped"
    std::optional<QString> label;

    [[nodiscard]] static std::optional<LiveLineDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const LiveLineDTO&) const = default;
};

struct LiveDTO {
    QList<LiveLineDTO> running;
    QList<LiveLineDTO> ended;
    bool over = false;

    [[nodiscard]] static std::optional<LiveDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const LiveDTO&) const = default;
};

} // namespace orvane
