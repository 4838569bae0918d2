#pragma once

#include "week/WeekRaw.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

class WeekCollector;

// The anonymous summary of one finished week sent to the relay service: bands instead of
// figures, a few yes/no facts, and the application's versions and language. No names,
// paths, texts or identifiers; `id` is new for every report built.
struct UsageReport {
    QString id;
    QString week;
    QString app;
    QString os;
    QString channel;
    QString language;
    QString runs;
    QString agentHours;
    std::optional<QString> acceptedShare;
    qint64 activeDays = 0;
    bool nightWork = false;
    bool codexReview = false;
    bool phone = false;
    bool automations = false;
    QStringList widgets;

    bool operator==(const UsageReport&) const = default;

    [[nodiscard]] static const QStringList& knownWidgetKinds();
    [[nodiscard]] static UsageReport make(const WeekRaw& raw, const QStringList& widgets, bool phone, bool automations,
                                          const QString& app, const QString& os, const QString& channel,
                                          const QString& language);
    [[nodiscard]] static QString runsBand(qint64 ended);
    [[nodiscard]] static QString hoursBand(double hours);
    // `ended` is at least 1.
    [[nodiscard]] static QString shareBand(qint64 accepted, qint64 ended);

    [[nodiscard]] QJsonObject toJson() const;
    // Every key but "acceptedShare" is required.
    [[nodiscard]] static std::optional<UsageReport> fromJson(const QJsonObject& object);
};

// Where reports go and what an answer means.
struct UsageOutbox {
    enum class Outcome { Delivered, Refused, Later };
    // Sends the body and answers the HTTP status, or -1 without an HTTP answer; main thread.
    using Transport = std::function<void(const QNetworkRequest&, const QByteArray&, std::function<void(int)>)>;
    static constexpr int kTimeoutMs = 20'000;

    // From ORVANE_USAGE_URL when set (even empty), else the user defaults' "OrvaneUsageURL";
    // "off" in any case switches reports off, and only https or the host 127.0.0.1 is taken.
    // Without either there is no endpoint: this build has no relay of its own to report to.
    [[nodiscard]] static std::optional<QUrl> endpoint();
    [[nodiscard]] static std::optional<QUrl> resolve(const std::optional<QString>& value);
    [[nodiscard]] static Outcome outcomeOf(int status);
    [[nodiscard]] static QNetworkRequest request(const QUrl& endpoint);
};

// What the usage check reads and changes of the application. Main thread.
class UsageNeighbours {
public:
    virtual ~UsageNeighbours() = default;
    [[nodiscard]] virtual bool shareUsage() const = 0;
    [[nodiscard]] virtual bool weeklyStats() const = 0;
    [[nodiscard]] virtual std::optional<QDateTime> usageSince() const = 0;
    virtual void setUsageSince(const QDateTime& since) = 0;
    [[nodiscard]] virtual std::optional<QString> usageReportedWeek() const = 0;
    virtual void setUsageReportedWeek(const QString& week) = 0;
    [[nodiscard]] virtual bool phonePaired() const = 0;
    // When each automation run started; runs never started are left out.
    [[nodiscard]] virtual std::vector<QDateTime> automationStarts() const = 0;
    [[nodiscard]] virtual QString languageCode() const = 0;
    // The short kinds of the week widgets placed; none on a desktop without widget placement.
    [[nodiscard]] virtual QStringList placedWidgets() const { return {}; }
    [[nodiscard]] virtual std::optional<QUrl> endpoint() const { return UsageOutbox::endpoint(); }
    // Collects the week that holds `instant` with a collector of the report's own, off the
    // main thread, and hands the record back on `context`'s thread.
    virtual void collectWeek(const QDateTime& instant, QObject* context, std::function<void(WeekRaw)> done) = 0;
    virtual void post(const QNetworkRequest& request, const QByteArray& body, std::function<void(int)> done) = 0;
};

// The weekly usage report: after every week collection it decides whether the previous
// week is due and sends it once. A week that could not be sent is kept collected and tried
// again after a growing pause; nothing is collected while there is nowhere to send to, and
// nothing goes out once the user turned sharing off. Main thread.
class UsageReporter final : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kFirstRetrySeconds = 3600;
    static constexpr qint64 kLongestRetrySeconds = 24 * 3600;

    // `neighbours` outlives the reporter.
    UsageReporter(UsageNeighbours& neighbours, QString app, QString os, QString channel, QObject* parent = nullptr);

    // The usage check, with the current time.
    void reportIfDue(const QDateTime& now);
    // A switch was turned off: a report under way is dropped before it is sent.
    void switchesChanged();

    // The report of the week so far, for the settings screen; none before a collection.
    [[nodiscard]] std::optional<UsageReport> preview(const std::optional<WeekRaw>& raw) const;

    [[nodiscard]] bool busy() const { return m_busy; }
    [[nodiscard]] const std::optional<QDateTime>& retryAt() const { return m_retryAt; }

    // "12.4" from a version text of any length: major and minor only.
    [[nodiscard]] static QString osVersion(const QString& productVersion);
    // "1.2 (345)": each part "?" when missing.
    [[nodiscard]] static QString appVersion(const QString& shortVersion, const QString& build);

private:
    void send(const WeekRaw& raw, const QString& label, bool phone, bool automations, const QString& language);
    void answered(const QString& label, UsageOutbox::Outcome outcome, const QDateTime& at);

    UsageNeighbours& m_neighbours;
    QString m_app, m_os, m_channel;
    bool m_busy = false;
    // Dropping a report under way makes its answer count for nothing.
    quint64 m_generation = 0;
    // The due week as collected, kept for the retries of its report.
    std::optional<WeekRaw> m_collected;
    std::optional<QDateTime> m_retryAt;
    qint64 m_retryPause = kFirstRetrySeconds;
};

} // namespace orvane
