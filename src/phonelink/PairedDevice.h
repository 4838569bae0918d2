#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// One paired phone, as "devices.json" keeps it. Dates are whole seconds in UTC.
struct PairedDevice {
    QString id;
    QString name;
    QString platform;
    QString appVersion;
    // SHA-256 of the secret, URL-safe Base64 without padding; the secret itself is never kept.
    QString secretHash;
    QDateTime pairedAt;
    std::optional<QDateTime> lastSeenAt;
    std::optional<QString> pushToken;
    std::optional<QString> pushEnvironment;
    std::optional<QString> activityStartToken;
    std::optional<QString> activityToken;
    std::optional<QString> sealKey;
    std::optional<QStringList> pushKinds;

    [[nodiscard]] static std::optional<PairedDevice> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PairedDevice&) const = default;

    // "2025-03-01T10:00:00Z"; fractions of a second are neither written nor accepted.
    [[nodiscard]] static QString dateText(const QDateTime& date);
    [[nodiscard]] static std::optional<QDateTime> dateFromText(const QString& text);
};

} // namespace orvane
