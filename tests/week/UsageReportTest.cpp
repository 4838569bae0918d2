#include "week/UsageReport.h"

#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

const QString kDash = QString(QChar(0x2013));

QString band(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(UsageReport, BandsFollowTheirTables)
{
    const struct {
        qint64 n;
        const char* band;
    } runs[] = {{-1, "0"}, {0, "0"}, {1, "1–5"}, {5, "1–5"}, {6, "6–20"}, {20, "6–20"}, {60, "21–60"}, {61, "60+"}};
    for (const auto& c : runs)
        EXPECT_EQ(UsageReport::runsBand(c.n), band(c.band)) << c.n;
    const struct {
        double hours;
        const char* band;
    } hours[] = {{0, "0"}, {0.01, "<5"}, {5.0, "<5"}, {5.01, "5–20"}, {40, "20–40"}, {80.0, "40–80"}, {80.01, "80+"}};
    for (const auto& c : hours)
        EXPECT_EQ(UsageReport::hoursBand(c.hours), band(c.band)) << c.hours;
    const struct {
        qint64 accepted, ended;
        const char* band;
    } shares[] = {{2, 3, "60–70%"}, {3, 3, "90–100%"}, {0, 4, "0–10%"}, {37, 100, "30–40%"}};
    for (const auto& c : shares)
        EXPECT_EQ(UsageReport::shareBand(c.accepted, c.ended), band(c.band)) << c.accepted << "/" << c.ended;
}

WeekRaw usageWeek()
{
    return WeekRaw::empty(QDateTime(QDate(2026, 12, 16), QTime(12, 0), Qt::UTC), QTimeZone::utc());
}

TEST(UsageReport, IsMadeFromTheWeekWithoutNamesAndReadsBackFromItsJson)
{
    WeekRaw raw = usageWeek();
    raw.agentSec[0] = 59;
    raw.agentSec[1] = 60;
    raw.agentSec[2] = 3 * 3600;
    raw.heatSec[1][6] = 60; // 06:00–07:00 is night work
    raw.heatSec[2][7] = 600;
    raw.passed[1] = 1;
    raw.debt[2] = 1;
    raw.waiting[3] = 1;
    raw.codexConsults = 1;
    const UsageReport r = UsageReport::make(raw, {u"volume"_s, u"autonomy"_s, u"volume"_s, u"clock"_s}, true, false,
                                            u"1.2 (7)"_s, u"12.4"_s, u"production"_s, u"uk"_s);
    EXPECT_EQ(r.id.size(), 36);
    EXPECT_EQ(r.id, r.id.toUpper());
    EXPECT_EQ(r.week, raw.isoWeek);
    EXPECT_EQ(r.runs, band("1–5"));
    EXPECT_EQ(r.agentHours, band("<5"));
    EXPECT_EQ(r.acceptedShare, band("60–70%"));
    EXPECT_EQ(r.activeDays, 2);
    EXPECT_TRUE(r.nightWork);
    EXPECT_TRUE(r.codexReview);
    EXPECT_EQ(r.widgets, (QStringList{u"autonomy"_s, u"volume"_s}));
    EXPECT_NE(UsageReport::make(raw, {}, true, false, {}, {}, {}, {}).id, r.id);
    EXPECT_EQ(UsageReport::fromJson(r.toJson()), r);

    // No ended run: no share, and its key is missing.
    raw.heatSec[1][6] = 59;
    const UsageReport idle = UsageReport::make(usageWeek(), {}, false, false, {}, {}, {}, {});
    EXPECT_EQ(idle.runs, u"0"_s);
    EXPECT_FALSE(idle.toJson().contains(u"acceptedShare"_s));
    EXPECT_FALSE(idle.nightWork);
    EXPECT_EQ(UsageReport::fromJson(idle.toJson()), idle);
    QJsonObject broken = idle.toJson();
    broken.remove(u"widgets"_s);
    EXPECT_FALSE(UsageReport::fromJson(broken));
    EXPECT_EQ(UsageReporter::osVersion(u"12.4.1"_s), u"12.4"_s);
    EXPECT_EQ(UsageReporter::osVersion(u"12"_s), u"12.0"_s);
    EXPECT_EQ(UsageReporter::appVersion(u"1.2"_s, {}), u"1.2 (?)"_s);
    EXPECT_EQ(UsageReporter::appVersion(u"1.2"_s, u"4f2a"_s), u"1.2 (4f2a)"_s);
}

TEST(UsageOutbox, TakesOnlyHttpsOrTheOwnMachineAndOffSwitchesItOff)
{
    const struct {
        std::optional<QString> value;
        std::optional<QString> url;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {u"off"_s, std::nullopt},
        {u"OFF"_s, std::nullopt},
        {u" off"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"http://127.0.0.1:8123/x"_s, u"http://127.0.0.1:8123/x"_s},
        {u"http://localhost:8123/x"_s, std::nullopt},
        {u"https://relay.example.org/v1/usage"_s, u"https://relay.example.org/v1/usage"_s},
        {u"ftp://relay.example.org/"_s, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> url = UsageOutbox::resolve(c.value);
        EXPECT_EQ(url ? std::optional<QString>(url->toString()) : std::nullopt, c.url) << c.value.value_or(u"(none)"_s).toStdString();
    }
    const struct {
        int status;
        UsageOutbox::Outcome outcome;
    } statuses[] = {{200, UsageOutbox::Outcome::Delivered}, {204, UsageOutbox::Outcome::Delivered},
                    {299, UsageOutbox::Outcome::Delivered}, {400, UsageOutbox::Outcome::Refused},
                    {413, UsageOutbox::Outcome::Refused},   {415, UsageOutbox::Outcome::Refused},
                    {422, UsageOutbox::Outcome::Refused},   {429, UsageOutbox::Outcome::Later},
                    {500, UsageOutbox::Outcome::Later},     {-1, UsageOutbox::Outcome::Later},
                    {301, UsageOutbox::Outcome::Later}};
    for (const auto& c : statuses)
        EXPECT_EQ(UsageOutbox::outcomeOf(c.status), c.outcome) << c.status;
}

struct FakeUsage : UsageNeighbours {
    bool share = true, stats = true, phone = false;
    std::optional<QDateTime> since;
    std::optional<QString> reported;
    std::vector<QDateTime> starts;
    std::optional<QUrl> url = QUrl(u"http://127.0.0.1:9/usage"_s);
    std::vector<QDateTime> collections;
    std::function<void(WeekRaw)> pendingCollect;
    std::vector<QByteArray> bodies;
    std::function<void(int)> pendingPost;

    bool shareUsage() const override { return share; }
    bool weeklyStats() const override { return stats; }
    std::optional<QDateTime> usageSince() const override { return since; }
    void setUsageSince(const QDateTime& at) override { since = at; }
    std::optional<QString> usageReportedWeek() const override { return reported; }
    void setUsageReportedWeek(const QString& week) override { reported = week; }
    bool phonePaired() const override { return phone; }
    std::vector<QDateTime> automationStarts() const override { return starts; }
    QString languageCode() const override { return u"en"_s; }
    std::optional<QUrl> endpoint() const override { return url; }
    void collectWeek(const QDateTime& instant, QObject*, std::function<void(WeekRaw)> done) override
    {
        collections.push_back(instant);
        pendingCollect = std::move(done);
    }
    void post(const QNetworkRequest&, const QByteArray& body, std::function<void(int)> done) override
    {
        bodies.push_back(body);
        pendingPost = std::move(done);
    }
    void finishCollect()
    {
        ASSERT_TRUE(pendingCollect);
        auto done = std::exchange(pendingCollect, nullptr);
        done(WeekRaw::empty(collections.back(), QTimeZone::systemTimeZone()));
    }
    void answer(int status)
    {
        ASSERT_TRUE(pendingPost);
        auto done = std::exchange(pendingPost, nullptr);
        done(status);
    }
};

QDateTime localAt(int day, int hour = 9)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, 0), QTimeZone::systemTimeZone());
}

TEST(UsageReporter, TheFirstCheckOnlyNotesWhenSharingBeganAndAWeekIsReportedOnce)
{
    FakeUsage usage;
    UsageReporter reporter(usage, u"1 (1)"_s, u"12.0"_s, u"production"_s);
    reporter.reportIfDue(localAt(16));
    EXPECT_EQ(usage.since, localAt(16));
    EXPECT_TRUE(usage.collections.empty());

    // The week under way at the first check is never reported.
    reporter.reportIfDue(localAt(22));
    EXPECT_TRUE(usage.collections.empty());

    // The week of the 21st began after it: due once it ended, collected up to its last second.
    usage.starts = {localAt(21, 0), localAt(28, 0)};
    reporter.reportIfDue(localAt(29));
    ASSERT_EQ(usage.collections.size(), 1u);
    EXPECT_EQ(usage.collections[0], localAt(28, 0).addSecs(-1));
    reporter.reportIfDue(localAt(29)); // one at a time
    EXPECT_EQ(usage.collections.size(), 1u);
    usage.finishCollect();
    ASSERT_EQ(usage.bodies.size(), 1u);
    const QJsonObject sent = QJsonDocument::fromJson(usage.bodies[0]).object();
    EXPECT_EQ(sent.value(u"week"_s).toString(), WeekCalendar::isoWeek(localAt(21), QTimeZone::systemTimeZone()));
    EXPECT_TRUE(sent.value(u"automations"_s).toBool()); // the run at the week's start; not the one at its end
    usage.answer(413);
    EXPECT_EQ(usage.reported, sent.value(u"week"_s).toString());
    EXPECT_FALSE(reporter.busy());
    reporter.reportIfDue(localAt(30));
    EXPECT_EQ(usage.collections.size(), 1u);
}

TEST(UsageReporter, WithNowhereToSendNothingIsCollected)
{
    FakeUsage usage;
    usage.since = localAt(1);
    usage.url = std::nullopt;
    UsageReporter reporter(usage, {}, {}, {});
    for (int i = 0; i < 5; ++i)
        reporter.reportIfDue(localAt(29).addSecs(600 * i));
    EXPECT_TRUE(usage.collections.empty());
    EXPECT_FALSE(usage.reported);
}

TEST(UsageReporter, ALaterAnswerIsRetriedFromTheSameCollectionAfterADoublingPause)
{
    FakeUsage usage;
    usage.since = localAt(1);
    UsageReporter reporter(usage, {}, {}, {});
    const QDateTime first = QDateTime::currentDateTimeUtc();
    reporter.reportIfDue(localAt(29));
    usage.finishCollect();
    usage.answer(500);
    ASSERT_TRUE(reporter.retryAt());
    EXPECT_GE(first.secsTo(*reporter.retryAt()), UsageReporter::kFirstRetrySeconds);

    // Before the pause is over nothing is sent; after it the same week goes again, collected once.
    reporter.reportIfDue(*reporter.retryAt() - std::chrono::seconds(1));
    EXPECT_EQ(usage.bodies.size(), 1u);
    const QDateTime firstRetry = *reporter.retryAt();
    reporter.reportIfDue(firstRetry);
    ASSERT_EQ(usage.bodies.size(), 2u);
    EXPECT_EQ(usage.collections.size(), 1u);
    const auto id = [](const QByteArray& body) { return QJsonDocument::fromJson(body).object().value(u"id"_s).toString(); };
    EXPECT_NE(id(usage.bodies[0]), id(usage.bodies[1]));
    const QDateTime second = QDateTime::currentDateTimeUtc();
    usage.answer(-1);
    EXPECT_GE(second.secsTo(*reporter.retryAt()), 2 * UsageReporter::kFirstRetrySeconds);
    reporter.reportIfDue(*reporter.retryAt());
    usage.answer(204);
    EXPECT_TRUE(usage.reported);
    EXPECT_FALSE(reporter.retryAt());
}

TEST(UsageReporter, SharingTurnedOffDuringTheCollectionSendsNothing)
{
    for (const bool dropFirst : {false, true}) {
        FakeUsage usage;
        usage.since = localAt(1);
        UsageReporter reporter(usage, {}, {}, {});
        reporter.reportIfDue(localAt(29));
        usage.share = false;
        if (dropFirst)
            reporter.switchesChanged();
        usage.finishCollect();
        EXPECT_TRUE(usage.bodies.empty()) << dropFirst;
        EXPECT_FALSE(reporter.busy());
        EXPECT_FALSE(usage.reported);
    }
}

// A relay stand-in on the loopback that answers every request with one status.
class StatusServer final : public QTcpServer {
public:
    explicit StatusServer(int status)
        : m_status(status)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_received += socket->readAll();
                    const qsizetype head = m_received.indexOf("\r\n\r\n");
                    if (head < 0 || m_received.size() < head + 4 + contentLength())
                        return;
                    socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QByteArray body() const { return m_received.mid(m_received.indexOf("\r\n\r\n") + 4); }

private:
    qsizetype contentLength() const
    {
        const qsizetype at = m_received.toLower().indexOf("content-length:");
        return at < 0 ? 0 : m_received.mid(at + 15, m_received.indexOf("\r\n", at) - at - 15).trimmed().toLongLong();
    }
    int m_status;
    QByteArray m_received;
};

TEST(UsageReporter, PostsToALoopbackRelayAndRecordsByItsAnswer)
{
    const struct {
        int status;
        bool recorded;
    } cases[] = {{204, true}, {422, true}, {429, false}, {500, false}};
    for (const auto& c : cases) {
        StatusServer server(c.status);
        ASSERT_TRUE(server.isListening());
        struct RealPost final : FakeUsage {
            QNetworkAccessManager network;
            void post(const QNetworkRequest& request, const QByteArray& body, std::function<void(int)> done) override
            {
                bodies.push_back(body);
                QNetworkReply* reply = network.post(request, body);
                QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
                    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                    done(status.isValid() ? status.toInt() : -1);
                    reply->deleteLater();
                });
            }
        } usage;
        usage.since = localAt(1);
        usage.url = QUrl(u"http://127.0.0.1:%1/v1/usage"_s.arg(server.serverPort()));
        UsageReporter reporter(usage, {}, {}, {});
        reporter.reportIfDue(localAt(29));
        usage.finishCollect();
        ASSERT_TRUE(waitFor([&] { return !reporter.busy(); }));
        EXPECT_EQ(usage.reported.has_value(), c.recorded) << c.status;
        EXPECT_EQ(QJsonDocument::fromJson(server.body()).object().value(u"week"_s).toString(),
                  QJsonDocument::fromJson(usage.bodies[0]).object().value(u"week"_s).toString());
    }
}

} // namespace
} // namespace orvane::test
