#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// The anonymised record of one failure, as it is posted to the relay's report endpoint and
// kept in the outbox file. Every field is always present. Unlike the stored records of the
// application, decoding is strict: a record the relay cannot take whole is no record.
struct IncidentReport {
    int v = 1;
    // Lower-case UUID text with hyphens.
    QString id;
    QString code;
    // 16 lower-case hexadecimal digits (IncidentRedaction::fingerprint).
    QString fingerprint;
    // Already redacted: at most 400 characters and "…".
    QString message;
    QString outcome = QStringLiteral("not_attempted");
    QString cause = QStringLiteral("unknown");
    QString agent = QStringLiteral("none");
    QString app;
    QString engine;
    QString os;
    QString channel;
    QString language;
    QString arch;
    // Redacted, or empty.
    QString productBug;
    int durationSeconds = 0;

    // The words `outcome` and `cause` may hold; built once.
    [[nodiscard]] static const QSet<QString>& allowedOutcomes();
    // In the order the repair agent's answer lists them.
    [[nodiscard]] static const QStringList& allowedCauses();

    // The outbox's identity of a report: "id|outcome".
    [[nodiscard]] QString key() const;

    // The sixteen keys in the record's fixed order; "v" and "duration_s" are integers.
    [[nodiscard]] QJsonObject toJson() const;
    // Compact JSON of one record, keys in the fixed order.
    [[nodiscard]] QByteArray encode() const;
    // All sixteen keys with their types, or nothing.
    [[nodiscard]] static std::optional<IncidentReport> fromJson(const QJsonValue& value);

    bool operator==(const IncidentReport&) const = default;
};

} // namespace orvane
