/*
 * Turns a week's raw figures into a coarse report and posts it, trying again later when the answer
 * calls for it. UsageReport maps exact numbers to bands and converts to and from JSON, UsageOutbox
 * picks the address and reads the answer's status, and UsageReporter drives both. A due check
 * collects the week, the data are sent, and the answer either ends the week or sets a retry time.
 * The busy flag allows one attempt at a time, and the generation number makes callbacks of an
 * abandoned attempt fall away.
 */
#include "week/UsageReport.h"

#include "persistence/AppSettingsStore.h"
#include "week/WeekCalendar.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <numeric>

namespace orvane {

using namespace Qt::StringLiterals;

namespace {

const QString kDash = QString(QChar(0x2013));

// The start value has the element type, so fractional seconds are not cut to whole ones.
template <class T>
T usageSum(const WeekRaw::Days<T>& days)
{
    return std::accumulate(days.begin(), days.end(), T{});
}

} // namespace

const QStringList& UsageReport::knownWidgetKinds()
{
    static const QStringList kinds{u"autonomy"_s, u"outcomes"_s, u"receipt"_s, u"rhythm"_s,
                                   u"volume"_s,   u"limits"_s,   u"now"_s,     u"glance"_s};
    return kinds;
}

// Upper bounds are inclusive: 5 falls in the band 1–5 and 6 in 6–20; the last band begins at 61.
QString UsageReport::runsBand(qint64 ended)
{
    if (ended <= 0)
        return QStringLiteral("0");
    if (ended <= 5)
        return u"1"_s + kDash + u"5"_s;
    if (ended <= 20)
        return u"6"_s + kDash + u"20"_s;
    if (ended <= 60)
        return u"21"_s + kDash + u"60"_s;
    return QStringLiteral("60+");
}

QString UsageReport::hoursBand(double hours)
{
    // Written as a negation so that NaN lands here as well as zero and negative hours.
    if (!(hours > 0))
        return QStringLiteral("0");
    if (hours <= 5)
        return QStringLiteral("<5");
    if (hours <= 20)
        return u"5"_s + kDash + u"20"_s;
    if (hours <= 40)
        return u"20"_s + kDash + u"40"_s;
    if (hours <= 80)
        return u"40"_s + kDash + u"80"_s;
    return QStringLiteral("80+");
}

// 7 of 9 gives 7.78, cut to 7, hence 70–80%. 10 of 10 gives 10 and is clamped to 9, so it reads
// 90–100% and not 100–110%. The divisor is at least 1, so zero ended runs cannot divide by zero.
QString UsageReport::shareBand(qint64 accepted, qint64 ended)
{
    const double x = double(accepted) / double(std::max<qint64>(1, ended)) * 10.0;
    const qint64 k = std::clamp<qint64>(qint64(x), 0, 9);
    return QString::number(10 * k) + kDash + QString::number(10 * k + 10) + u'%';
}

UsageReport UsageReport::make(const WeekRaw& raw, const QStringList& widgets, bool phone, bool automations,
                              const QString& app, const QString& os, const QString& channel, const QString& language)
{
    // Both passed and debt count as accepted, waiting only as ended: 6, 1 and 2 give 7 accepted of
    // 9 ended.
    const qint64 accepted = usageSum(raw.passed) + usageSum(raw.debt);
    const qint64 ended = accepted + usageSum(raw.waiting);
    UsageReport r;
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    r.week = raw.isoWeek;
    r.app = app;
    r.os = os;
    r.channel = channel;
    r.language = language;
    r.runs = runsBand(ended);
    r.agentHours = hoursBand(usageSum(raw.agentSec) / 3600.0);
    // With nothing ended the share stays absent instead of reading 0–10%.
    if (ended >= 1)
        r.acceptedShare = shareBand(accepted, ended);
    r.activeDays = std::count_if(raw.agentSec.begin(), raw.agentSec.end(), [](double s) { return s >= 60.0; });
    // Looks at slots 0 to 6 of each row, each by itself: one slot of 60 seconds is enough, two of
    // 40 are not.
    r.nightWork = std::any_of(raw.heatSec.begin(), raw.heatSec.end(), [](const std::array<double, 24>& hours) {
        return std::any_of(hours.begin(), hours.begin() + 7, [](double s) { return s >= 60.0; });
    });
    r.codexReview = raw.codexConsults > 0 || raw.codexTokens > 0;
    r.phone = phone;
    r.automations = automations;
    // Unknown kinds are dropped and repeats taken once; the sort below then removes the order in
    // which the widgets were given.
    for (const QString& kind : widgets) {
        if (knownWidgetKinds().contains(kind) && !r.widgets.contains(kind))
            r.widgets << kind;
    }
    r.widgets.sort();
    return r;
}

QJsonObject UsageReport::toJson() const
{
    QJsonObject o{{u"id"_s, id},
                  {u"week"_s, week},
                  {u"app"_s, app},
                  {u"os"_s, os},
                  {u"channel"_s, channel},
                  {u"language"_s, language},
                  {u"runs"_s, runs},
                  {u"agentHours"_s, agentHours},
                  {u"activeDays"_s, activeDays},
                  {u"nightWork"_s, nightWork},
                  {u"codexReview"_s, codexReview},
                  {u"phone"_s, phone},
                  {u"automations"_s, automations},
                  {u"widgets"_s, QJsonArray::fromStringList(widgets)}};
    // The key is left out, not written as null: the reader takes a missing key as no share but
    // rejects a value that is not a string.
    if (acceptedShare)
        o.insert(u"acceptedShare"_s, *acceptedShare);
    return o;
}

// All or nothing: a missing key or a wrong type in a required field gives no report. Unknown keys
// are ignored, and band texts are taken as they are, without a check against the known bands.
std::optional<UsageReport> UsageReport::fromJson(const QJsonObject& o)
{
    UsageReport r;
    auto text = [&](const char* key, QString& into) {
        const QJsonValue v = o.value(QLatin1String(key));
        into = v.toString();
        return v.isString();
    };
    auto flag = [&](const char* key, bool& into) {
        const QJsonValue v = o.value(QLatin1String(key));
        into = v.toBool();
        return v.isBool();
    };
    if (!text("id", r.id) || !text("week", r.week) || !text("app", r.app) || !text("os", r.os)
        || !text("channel", r.channel) || !text("language", r.language) || !text("runs", r.runs)
        || !text("agentHours", r.agentHours) || !flag("nightWork", r.nightWork) || !flag("codexReview", r.codexReview)
        || !flag("phone", r.phone) || !flag("automations", r.automations))
        return std::nullopt;
    const QJsonValue days = o.value(u"activeDays"_s);
    const QJsonValue widgets = o.value(u"widgets"_s);
    // toInteger() gives 0 for a number that is not whole, so 2.5 is compared with 0 and rejected,
    // while 3.0 passes.
    if (!days.isDouble() || days.toDouble() != double(days.toInteger()) || !widgets.isArray())
        return std::nullopt;
    r.activeDays = days.toInteger();
    for (const QJsonValue& w : widgets.toArray()) {
        if (!w.isString())
            return std::nullopt;
        r.widgets << w.toString();
    }
    if (o.contains(u"acceptedShare"_s)) {
        const QJsonValue share = o.value(u"acceptedShare"_s);
        if (!share.isString())
            return std::nullopt;
        r.acceptedShare = share.toString();
    }
    return r;
}

std::optional<QUrl> UsageOutbox::resolve(const std::optional<QString>& value)
{
    if (!value || value->toLower() == QLatin1String("off"))
        return std::nullopt;
    const QUrl url(*value, QUrl::StrictMode);
    if (value->isEmpty() || !url.isValid())
        return std::nullopt;
    if (url.scheme() == QLatin1String("https") && !url.host().isEmpty())
        return url;
    if (url.host() == QLatin1String("127.0.0.1") && !url.scheme().isEmpty())
        return url;
    return std::nullopt;
}

std::optional<QUrl> UsageOutbox::endpoint()
{
    // A variable that is set decides alone: when it is empty or "off", the stored setting is not
    // consulted.
    if (qEnvironmentVariableIsSet("ORVANE_USAGE_URL"))
        return resolve(qEnvironmentVariable("ORVANE_USAGE_URL"));
    const auto defaults = AppSettingsStore::userDefaults();
    const QVariant value = defaults->value(QStringLiteral("OrvaneUsageURL"));
    if (value.typeId() == QMetaType::QString)
        return resolve(value.toString());
    return std::nullopt;
}

// Refused ends the matter for that week, so it is kept to the four statuses listed; others outside
// 200 to 299, such as 404 or 500, are tried again later.
UsageOutbox::Outcome UsageOutbox::outcomeOf(int status)
{
    if (status >= 200 && status <= 299)
        return Outcome::Delivered;
    if (status == 400 || status == 413 || status == 415 || status == 422)
        return Outcome::Refused;
    return Outcome::Later;
}

QNetworkRequest UsageOutbox::request(const QUrl& endpoint)
{
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setTransferTimeout(kTimeoutMs);
    return request;
}

UsageReporter::UsageReporter(UsageNeighbours& neighbours, QString app, QString os, QString channel, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
    , m_app(std::move(app))
    , m_os(std::move(os))
    , m_channel(std::move(channel))
{
}

// 14.5.1 becomes 14.5, 11 becomes 11.0, and a part that is not a number becomes 0.
QString UsageReporter::osVersion(const QString& productVersion)
{
    const QStringList parts = productVersion.split(u'.');
    bool majorOk = false, minorOk = false;
    const int major = parts.value(0).toInt(&majorOk);
    const int minor = parts.size() > 1 ? parts[1].toInt(&minorOk) : 0;
    return QString::number(majorOk ? major : 0) + u'.' + QString::number(minorOk ? minor : 0);
}

QString UsageReporter::appVersion(const QString& shortVersion, const QString& build)
{
    auto part = [](const QString& s) { return s.isEmpty() ? QStringLiteral("?") : s; };
    return part(shortVersion) + QStringLiteral(" (") + part(build) + u')';
}

void UsageReporter::reportIfDue(const QDateTime& now)
{
    if (!m_neighbours.shareUsage() || !m_neighbours.weeklyStats())
        return;
    const std::optional<QDateTime> since = m_neighbours.usageSince();
    // The first call only records the moment; a report has to wait for a week that began after it.
    if (!since) {
        m_neighbours.setUsageSince(now);
        return;
    }
    if (m_busy)
        return;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const WeekCalendar::Bounds bounds = WeekCalendar::bounds(now, zone);
    if (bounds.empty())
        return;
    const QDateTime weekStart = bounds.front();
    // Seven calendar days in local time, not 168 hours, so the start keeps its wall-clock time
    // across a daylight-saving change.
    const QDateTime reportedStart = weekStart.toTimeZone(zone).addDays(-7);
    if (!reportedStart.isValid())
        return;
    const QString label = WeekCalendar::isoWeek(reportedStart, zone);
    if (m_neighbours.usageReportedWeek() == label)
        return;
    // A week that had already begun at the recorded moment is not reported. With weeks starting on
    // days 0, 7 and 14 and a record from day 3, nothing is due on days 7 to 13; from day 14 the
    // week of day 7 is.
    if (!(*since < reportedStart))
        return;
    // A report that could not go out waits before it is built again.
    if (m_collected && m_collected->isoWeek != label) {
        // The kept data belong to another week; their retry time must go too, or it would hold
        // back the new one.
        m_collected.reset();
        m_retryAt.reset();
        m_retryPause = kFirstRetrySeconds;
    }
    if (m_retryAt && now < *m_retryAt)
        return;
    // Nowhere to send: nothing is collected for nothing.
    if (!m_neighbours.endpoint())
        return;

    const bool phone = m_neighbours.phonePaired();
    const std::vector<QDateTime> starts = m_neighbours.automationStarts();
    const bool automations = std::any_of(starts.begin(), starts.end(), [&](const QDateTime& at) {
        return at.isValid() && at >= reportedStart && at < weekStart;
    });
    const QString language = m_neighbours.languageCode();
    // Set before the asynchronous part; it is cleared by an answer, by send giving up, or by a
    // switch going off.
    m_busy = true;
    const quint64 generation = m_generation;
    // After a failed post the collected week is still here, so a retry does not collect it again.
    if (m_collected) {
        send(*m_collected, label, phone, automations, language);
        return;
    }
    QPointer<UsageReporter> self(this);
    m_neighbours.collectWeek(weekStart.addSecs(-1), this,
                             [self, generation, label, phone, automations, language](WeekRaw raw) {
                                 // A stale generation returns without clearing the busy flag,
                                 // which may by now belong to a newer attempt.
                                 if (!self || generation != self->m_generation)
                                     return;
                                 self->m_collected = std::move(raw);
                                 self->send(*self->m_collected, label, phone, automations, language);
                             });
}

void UsageReporter::send(const WeekRaw& raw, const QString& label, bool phone, bool automations, const QString& language)
{
    // The user may have turned sharing off while the week was collected.
    const std::optional<QUrl> endpoint = m_neighbours.endpoint();
    if (!m_neighbours.shareUsage() || !m_neighbours.weeklyStats() || !endpoint) {
        m_busy = false;
        return;
    }
    const UsageReport report =
        UsageReport::make(raw, m_neighbours.placedWidgets(), phone, automations, m_app, m_os, m_channel, language);
    // The body is complete before the post, since the answer may reset the collected week that raw
    // refers to.
    const QByteArray body = QJsonDocument(report.toJson()).toJson(QJsonDocument::Compact);
    QPointer<UsageReporter> self(this);
    const quint64 generation = m_generation;
    m_neighbours.post(UsageOutbox::request(*endpoint), body, [self, generation, label](int status) {
        if (!self || generation != self->m_generation)
            return;
        self->answered(label, UsageOutbox::outcomeOf(status), QDateTime::currentDateTimeUtc());
    });
}

void UsageReporter::answered(const QString& label, UsageOutbox::Outcome outcome, const QDateTime& at)
{
    m_busy = false;
    if (outcome == UsageOutbox::Outcome::Later) {
        // The pause is used before it is doubled, so the waits grow as 1, 2, 4 times the first
        // one, up to the cap.
        m_retryAt = at.addSecs(m_retryPause);
        m_retryPause = std::min(m_retryPause * 2, kLongestRetrySeconds);
        return;
    }
    // Delivered and refused both arrive here, so a refused week is marked as reported and not sent
    // again.
    if (m_neighbours.shareUsage())
        m_neighbours.setUsageReportedWeek(label);
    m_collected.reset();
    m_retryAt.reset();
    m_retryPause = kFirstRetrySeconds;
}

// Turning either switch off abandons the attempt in flight: the new generation makes its callbacks
// return early, and clearing the busy flag lets a later attempt start.
void UsageReporter::switchesChanged()
{
    if (m_neighbours.shareUsage() && m_neighbours.weeklyStats())
        return;
    if (m_busy) {
        ++m_generation;
        m_busy = false;
    }
}

// Builds a report without posting or storing anything. The widget list is left empty, and when the
// week has no bounds the start is invalid, so automations comes out false.
std::optional<UsageReport> UsageReporter::preview(const std::optional<WeekRaw>& raw) const
{
    if (!raw)
        return std::nullopt;
    const QDateTime start = raw->bounds.empty() ? QDateTime() : raw->bounds.front();
    const std::vector<QDateTime> starts = m_neighbours.automationStarts();
    const bool automations = std::any_of(starts.begin(), starts.end(), [&](const QDateTime& at) {
        return at.isValid() && start.isValid() && at >= start;
    });
    return UsageReport::make(*raw, {}, m_neighbours.phonePaired(), automations, m_app, m_os, m_channel,
                             m_neighbours.languageCode());
}

} // namespace orvane
