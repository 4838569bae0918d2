#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// A decision recorded by earlier versions of a product; kept and written back unchanged.
struct ProductDecision {
    QUuid id;
    QDateTime at;
    QString text;
    std::optional<QUuid> taskID;

    // Any JSON object decodes: a missing "id" draws a new random id, a missing "at" is `now`.
    [[nodiscard]] static std::optional<ProductDecision> fromJson(const QJsonValue& value, const QDateTime& now);
    [[nodiscard]] static std::optional<ProductDecision> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const ProductDecision&) const = default;
};

} // namespace orvane
