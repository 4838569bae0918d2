#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <optional>

class QSettings;

namespace orvane {

// The remembered verdicts of the live sign-in probes, kept across launches in the user
// defaults, so a run that may use them spares the model calls for a day.
struct ProbeMemory {
    struct Verdict {
        QString id;
        QString titleKey;
        QString detailKey;
        std::optional<QString> evidence = {};
        // When the live probe that produced it began.
        QDateTime at;

        bool operator==(const Verdict&) const = default;
    };

    // The last live probe of each id that came back ready.
    std::map<QString, Verdict> verdicts;
    // When the last live probe of each id that did not come back ready began. An id is never
    // in both maps.
    std::map<QString, QDateTime> failedAt;

    static constexpr const char* kDefaultsKey = "readiness.probeMemory";
    // How long a remembered verdict answers for its program.
    static constexpr qint64 kFreshSeconds = 86'400;

    // Both keys are required; any element that does not decode makes the whole memory empty.
    [[nodiscard]] static std::optional<ProbeMemory> fromJson(const QJsonObject& object);
    [[nodiscard]] QJsonObject toJson() const;

    // Empty when nothing is stored or the stored value does not decode; the stored value is
    // left as it is until the next save.
    [[nodiscard]] static ProbeMemory load(QSettings& defaults);
    // The settings key and value that keep it.
    [[nodiscard]] QVariantMap storedValues() const;

    // The earliest `at` among the verdicts of `ids`; none when one of them has no verdict.
    [[nodiscard]] std::optional<QDateTime> oldestVerdict(const QStringList& ids) const;
    // The verdict of `id` when it is younger than a day at `start`.
    [[nodiscard]] std::optional<Verdict> freshVerdict(const QString& id, const QDateTime& start) const;

    void recordReady(const Verdict& verdict);
    void recordFailure(const QString& id, const QDateTime& start);

    // Dates are stored as seconds since 1 January 2001 UTC, with fractions.
    [[nodiscard]] static double storedSeconds(const QDateTime& date);
    [[nodiscard]] static QDateTime fromStoredSeconds(double seconds);

    bool operator==(const ProbeMemory&) const = default;
};

} // namespace orvane
