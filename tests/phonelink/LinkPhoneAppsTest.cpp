// The newest phone apps: which documents are accepted, one fetch per six hours of good
// answers from a real HTTP server on loopback, silence on failures, and the cache.
#include "phonelink/LinkPhoneApps.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

using namespace orvane;
using orvane::test::u;

namespace {

// Answers every request with the next scripted status and body (the last one repeats).
class AppsSite final {
public:
    struct Reply {
        int status;
        QByteArray body;
    };

    // Port 0 lets the system choose a free port, so runs side by side don't collide. The server
    // works through Qt signals on the test's own thread, so it answers only while the event loop
    // runs, as during a wait.
    AppsSite()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // A request may arrive in several pieces, so each socket collects its own. The
                // handler keeps the buffer alive through its copy of the shared pointer.
                auto head = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
                    head->append(socket->readAll());
                    // The blank line ends the request's head. Answering earlier could count one
                    // request twice when it arrives in pieces.
                    if (!head->contains("\r\n\r\n"))
                        return;
                    // The index stops at the last reply: with three scripted, the fourth request
                    // finds requests at 3 and uses index 2 again. An empty script answers 404.
                    const Reply reply = replies.isEmpty() ? Reply{404, {}} : replies.value(std::min(requests, int(replies.size()) - 1));
                    ++requests;
                    socket->write("HTTP/1.1 " + QByteArray::number(reply.status) + " X\r\nContent-Type: application/json\r\n"
                                  "Connection: close\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                                  "\r\n\r\n" + reply.body);
                    // Data still waiting is sent before the connection closes, so the reply isn't
                    // cut short.
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    [[nodiscard]] QUrl url() const
    {
        // The port is known only once the constructor has called listen.
        return QUrl(u("http://127.0.0.1:%1/mobile/version.json").arg(m_server.serverPort()));
    }

    QList<Reply> replies;
    int requests = 0;

private:
    // Declared last and so destroyed first, which ends the handlers before the replies and the
    // counter they use are gone.
    QTcpServer m_server;
};

const QByteArray kBothApps = R"({"android":{"version":"1.2","build":12,"url":"https://example.org/a.apk"},)"
                             R"("ios":{"version":"1.3","build":13,"url":"https://example.org/i"}})";

} // namespace

// Two kinds of bad entry are treated differently. One with the right shape but an unusable value,
// such as plain http or build 0, is dropped alone and the other app stays. One with a wrong type
// or a missing member rejects the whole document, even when the other entry is good.
TEST(LinkPhoneApps, OnlyOfferableEntriesAreKept)
{
    struct Case {
        const char* name;
        QByteArray document;
        bool android;
        bool ios;
    };
    const std::vector<Case> cases = {
        {"both", kBothApps, true, true},
        {"only ios", R"({"ios":{"version":"1","build":1,"url":"https://x/i"},"other":7})", false, true},
        {"plain http drops the entry", R"({"android":{"version":"1","build":1,"url":"http://x/a"},)"
                                       R"("ios":{"version":"1","build":1,"url":"https://x/i"}})", false, true},
        {"upper-case scheme drops it", R"({"ios":{"version":"1","build":1,"url":"HTTPS://x/i"}})", false, false},
        {"build 0", R"({"ios":{"version":"1","build":0,"url":"https://x/i"}})", false, false},
        {"negative build", R"({"ios":{"version":"1","build":-3,"url":"https://x/i"}})", false, false},
        {"empty version", R"({"ios":{"version":"","build":3,"url":"https://x/i"}})", false, false},
        {"a build as text rejects all", R"({"android":{"version":"1","build":"2","url":"https://x/a"},)"
                                        R"("ios":{"version":"1","build":1,"url":"https://x/i"}})", false, false},
        {"a missing member rejects all", R"({"android":{"version":"1","url":"https://x/a"},)"
                                         R"("ios":{"version":"1","build":1,"url":"https://x/i"}})", false, false},
        {"not JSON", "{nope", false, false},
        {"not an object", "[]", false, false},
        {"empty object", "{}", false, false},
    };
    for (const Case& c : cases) {
        const std::optional<PhoneAppsDTO> apps = LinkPhoneApps::parse(c.document);
        // When no entry is left the result is no value at all, never a record with both apps
        // empty.
        EXPECT_EQ(apps.has_value(), c.android || c.ios) << c.name;
        if (apps) {
            EXPECT_EQ(apps->android.has_value(), c.android) << c.name;
            EXPECT_EQ(apps->ios.has_value(), c.ios) << c.name;
        }
    }
}

TEST(LinkPhoneApps, OneFetchPerSixHoursOfGoodAnswersAndFailuresTryAgain)
{
    // The script follows the test's steps: a server error, a good status with a broken body, then
    // a good document that repeats for later requests.
    AppsSite site;
    site.replies = {{500, {}}, {200, "{broken"}, {200, kBothApps}};
    QDateTime now = QDateTime::fromString(u("2026-12-30T12:00:00Z"), Qt::ISODate);
    // The subfolder isn't created here, so the cache can be opened further down only if it is made
    // when needed.
    const QString folder = QDir(test::makeTempDir(u("phone-apps"))).filePath(u("mobile-link"));
    // The clock reads the test's variable by reference, so changing now moves time for the object
    // without any waiting.
    LinkPhoneApps apps(folder, site.url(), [&now] { return now; });
    QSignalSpy told(&apps, &LinkPhoneApps::changed);

    // A failed answer and a broken document change nothing, and each next hello asks again.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        apps.refresh();
        // refresh only starts the fetch and returns. The answer comes later through the event
        // loop, hence the wait below.
        ASSERT_TRUE(apps.inFlight());
        apps.refresh(); // one at a time
        ASSERT_TRUE(test::waitFor("the answer", [&] { return !apps.inFlight(); }));
        // Two calls to refresh in each round add just one request, which shows that the second was
        // ignored while the first was under way.
        EXPECT_EQ(site.requests, attempt);
        EXPECT_FALSE(apps.apps());
        EXPECT_EQ(told.count(), 0);
    }
    apps.refresh();
    ASSERT_TRUE(test::waitFor("the good answer", [&] { return !apps.inFlight(); }));
    ASSERT_TRUE(apps.apps());
    EXPECT_EQ(apps.apps()->ios->build, 13);
    EXPECT_EQ(told.count(), 1);

    // Within six hours of it nothing is fetched, also with the clock set back.
    now = now.addSecs(LinkPhoneApps::kRefreshSeconds - 1);
    apps.refresh();
    now = now.addSecs(-86400);
    // The clock now stands before the last good answer, so its age is negative. That counts as
    // recent, and no fetch starts.
    apps.refresh();
    EXPECT_FALSE(apps.inFlight());
    EXPECT_EQ(site.requests, 3);
    // After them, once more; the same document is not told again.
    now = now.addSecs(86400 + 1);
    // The steps add up to exactly kRefreshSeconds after the good answer: one second short of it, a
    // day back, then a day and a second forward. A fetch is therefore due at the limit itself and
    // not only past it.
    apps.refresh();
    ASSERT_TRUE(test::waitFor("the later answer", [&] { return !apps.inFlight(); }));
    EXPECT_EQ(site.requests, 4);
    // The signal tells of a change in the apps, not of a completed fetch, so an equal document
    // leaves the count at 1.
    EXPECT_EQ(told.count(), 1);

    // The cache holds what was accepted and is read by the next run, before any fetch.
    QFile cache(apps.cachePath());
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    // The cache is in a form that parse accepts, so a stored file passes the same checks as an
    // answer from the server.
    EXPECT_EQ(LinkPhoneApps::parse(cache.readAll()), apps.apps());
    // Uses the same folder but no address, so anything it knows can have come only from the cache.
    LinkPhoneApps next(folder, std::nullopt, [&now] { return now; });
    next.loadCache();
    EXPECT_EQ(next.apps(), apps.apps());
    // Without an address nothing is fetched at all.
    next.refresh();
    EXPECT_FALSE(next.inFlight());
    EXPECT_EQ(site.requests, 4);
}

// An app that isn't offered is left out of the cache file. Written as null or as an empty object,
// it could fail the shape check in parse, which rejects the other app too.
TEST(LinkPhoneApps, ACacheOnlyIOSHasNoAndroidMember)
{
    AppsSite site;
    site.replies = {{200, R"({"ios":{"version":"2","build":20,"url":"https://x/i"}})"}};
    const QString folder = test::makeTempDir(u("phone-apps-ios"));
    // No clock is supplied here, and the first fetch has to work without one.
    LinkPhoneApps apps(folder, site.url(), {});
    apps.refresh();
    ASSERT_TRUE(test::waitFor("the answer", [&] { return !apps.inFlight(); }));
    QFile cache(apps.cachePath());
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QJsonObject written = QJsonDocument::fromJson(cache.readAll()).object();
    EXPECT_FALSE(written.contains(u("android")));
    EXPECT_EQ(written.value(u("ios")).toObject().value(u("build")).toInt(), 20);
}
