#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

struct CapacitySnapshot;
struct UsageSnapshot;
class TimeWords;

// One limit window of one agent, as the phone's start screen shows it.
struct LimitWindowDTO {
    QString label;
    qint64 used = 0;
    QString usedLabel;
    QString pressure; // "comfortable", "tight", "nearlyOut"
    std::optional<QString> resets;
    std::optional<qint64> elapsed;
    std::optional<QString> pace;
    std::optional<QString> paceKey; // "ahead", "even", "behind"

    [[nodiscard]] static std::optional<LimitWindowDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const LimitWindowDTO&) const = default;
};

struct EngineLimitsDTO {
    QString name;
    std::optional<qint64> used;
    QString pressure;
    QList<LimitWindowDTO> windows;
    std::optional<QString> note;
    bool stale = false;
    std::optional<QString> readAgo;

    [[nodiscard]] static std::optional<EngineLimitsDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const EngineLimitsDTO&) const = default;
};

struct LimitsDTO {
    static constexpr qint64 kStaleSeconds = 1800;

    QString title;
    QList<EngineLimitsDTO> engines;

    // Claude's then Codex's usage, each only when its snapshot is present; nothing when
    // neither is. Wording in the interface language, times relative to `now`.
    [[nodiscard]] static std::optional<LimitsDTO> of(const CapacitySnapshot& capacity, const QDateTime& now,
                                                     const TimeWords& words);
    [[nodiscard]] static EngineLimitsDTO engine(const QString& name, const UsageSnapshot& usage, const QDateTime& now,
                                                const TimeWords& words);
    // By a used percentage: below 75 (or none) comfortable, to 89 tight, from 90 nearly out.
    [[nodiscard]] static QString pressureOf(std::optional<qint64> used);

    [[nodiscard]] static std::optional<LimitsDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const LimitsDTO&) const = default;
};

} // namespace orvane
