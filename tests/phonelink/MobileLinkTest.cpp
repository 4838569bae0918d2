#include "PhoneSupport.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "support/ConnectionFlood.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace orvane;
using orvane::test::u;

namespace {

// An endpoint in a fresh folder on a free port, ready for requests.
std::unique_ptr<MobileLink> makeLink(const char* name, MobileLinkOptions options = {})
{
    if (options.computerName.isEmpty())
        options.computerName = u("Test box");
    auto link = std::make_unique<MobileLink>(QDir(test::makeTempDir(u(name))).filePath(u("mobile-link")), std::move(options));
    link->setPreferredPort(0);
    link->setModelReady(true);
    return link;
}

QString portOf(const MobileLink& link) { return QString::number(link.serverState().port); }

#define REQUIRE_NODE(modules)                                                                                          \
    QString why;                                                                                                       \
    const std::optional<QString> modules = test::nodeWsModules(why);                                                   \
    if (!modules)                                                                                                      \
        GTEST_SKIP() << why.toStdString();

} // namespace

// A phone nobody here wrote pairs over TLS 1.3, pins the key, and gets every answer by its id.
TEST(MobileLinkPhone, PairsOverTLSAndAnswersEachRequestByItsId)
{
    REQUIRE_NODE(modules)
    auto link = makeLink("pair");
    std::optional<MobileLink::Answer> slow;
    link->setOperation(u("test.slow"), [&](const auto&, LinkSession&, MobileLink::Answer answer) { slow = std::move(answer); });
    link->setOperation(u("test.fast"), [&](const auto&, LinkSession&, MobileLink::Answer answer) {
        answer(QJsonValue(QJsonObject{{u("path"), u("a/b")}}));
        // The slow one finishes only after the fast one went out.
        QTimer::singleShot(0, link.get(), [&] {
            if (slow)
                (*slow)(QJsonValue(QJsonObject()));
        });
    });
    link->setOperation(u("test.toolarge"), [](const auto&, LinkSession&, MobileLink::Answer answer) {
        answer(QJsonValue(QJsonObject{{u("text"), QString(5 * 1024 * 1024, u'z')}}));
    });
    const auto offer = link->makePairingPayload();
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offer->url.startsWith(u("https://orvane.app/pair#")));

    const test::PhoneRun run = test::runPhone(*modules, {portOf(*link), u("pair"), offer->url});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const auto tls = run.firstOf(u("tls"));
    ASSERT_TRUE(tls);
    EXPECT_EQ(tls->value(u("protocol")).toString(), u("TLSv1.3"));
    EXPECT_TRUE(tls->value(u("pinned")).toBool()) << "the key matches the fingerprint the link carries";

    const QList<QJsonObject> records = run.records();
    ASSERT_EQ(records.size(), 5);
    const QJsonObject welcome = records[0];
    EXPECT_EQ(welcome.value(u("type")).toString(), u("welcome"));
    EXPECT_EQ(welcome.value(u("capabilities")).toArray().size(), 29);
    EXPECT_EQ(welcome.value(u("credential")).toObject().value(u("deviceID")), welcome.value(u("deviceID")));
    EXPECT_EQ(welcome.value(u("desktop")).toObject().value(u("name")).toString(), u("Test box"));
    // Empty, hello, broken and non-request frames after the welcome get nothing; the answers
    // come by id, the fast one first.
    EXPECT_EQ(records[1].value(u("id")).toString(), u("fast"));
    EXPECT_EQ(records[1].value(u("result")).toObject().value(u("path")).toString(), u("a/b"));
    EXPECT_EQ(records[2].value(u("id")).toString(), u("slow"));
    EXPECT_EQ(records[2].value(u("ok")).toBool(), true);
    // Exactly 4 MiB is read; one byte more closes with no answer.
    EXPECT_EQ(records[3].value(u("id")).toString(), u("big"));
    // An answer larger than a message may be is answered as too large, not sent.
    EXPECT_EQ(records[4].value(u("id")).toString(), u("toolarge"));
    EXPECT_EQ(records[4].value(u("error")).toObject().value(u("code")).toString(), u("too_large"));
    EXPECT_EQ(run.events().last(), u("close"));
    for (const QJsonObject& line : run.lines)
        EXPECT_FALSE(line.value(u("slash")).toBool());

    ASSERT_EQ(link->devices().devices().size(), 1u);
    EXPECT_EQ(link->devices().devices().front().name, u("Test phone"));
    EXPECT_FALSE(link->pairingPayload());
    EXPECT_FALSE(link->devices().pairing());

    // The same phone comes back with its credential, in a binary frame, and is cut off at
    // once when removed: told first, then closed.
    const QString id = welcome.value(u("deviceID")).toString();
    const QString secret = welcome.value(u("credential")).toObject().value(u("secret")).toString();
    bool removed = false;
    const test::PhoneRun back = test::runPhone(*modules, {portOf(*link), u("credential"), u(""), id, secret}, [&] {
        if (removed)
            return;
        for (LinkSession* session : link->sessions()) {
            if (session->deviceID() == id) {
                EXPECT_EQ(link->status().names, QStringList{u("Test phone")});
                removed = true;
                link->removeDevice(id);
                return;
            }
        }
    });
    ASSERT_EQ(back.exitCode, 0) << back.errors.toStdString();
    const QList<QJsonObject> again = back.records();
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(again[0].value(u("type")).toString(), u("welcome"));
    EXPECT_FALSE(again[0].contains(u("credential")));
    EXPECT_EQ(again[1].value(u("event")).toString(), u("revoked"));
    EXPECT_EQ(again[1].value(u("data")).toObject().value(u("code")).toString(), u("revoked"));
    EXPECT_EQ(back.events().last(), u("close"));
    EXPECT_TRUE(link->devices().devices().empty());

    // Its next hello is refused as removed.
    const test::PhoneRun gone = test::runPhone(*modules, {portOf(*link), u("credential"), u(""), id, secret});
    ASSERT_EQ(gone.records().size(), 1);
    EXPECT_EQ(gone.records()[0].value(u("code")).toString(), u("revoked"));
    EXPECT_EQ(gone.records()[0].value(u("protocolVersion")).toInt(), 1);
    EXPECT_FALSE(gone.records()[0].contains(u("desktopVersion")));
}

// After a refusal nothing more is read as a hello: a pairing hello in the grace time would
// otherwise spend the code on a phone that never hears of it.
TEST(MobileLinkPhone, ABadFirstFrameIsRefusedAndAHelloInTheGraceIsNotRead)
{
    REQUIRE_NODE(modules)
    auto link = makeLink("bad-first");
    const auto offer = link->makePairingPayload();
    ASSERT_TRUE(offer);
    const test::PhoneRun run = test::runPhone(*modules, {portOf(*link), u("badfirst"), offer->url});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const QList<QJsonObject> records = run.records();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].value(u("type")).toString(), u("refused"));
    EXPECT_EQ(records[0].value(u("code")).toString(), u("bad_request"));
    EXPECT_EQ(records[0].value(u("message")).toString(), u("Expected hello."));
    EXPECT_FALSE(records[0].contains(u("protocolVersion")));
    EXPECT_EQ(run.events().last(), u("close"));
    EXPECT_TRUE(link->devices().devices().empty());
    ASSERT_TRUE(link->devices().pairing()) << "the code was not spent";
    EXPECT_EQ(link->failedHandshakes(u("127.0.0.1")), 1);
}

// A phone that forgets itself takes every connection of that phone with it, not only the
// one that asked.
TEST(MobileLinkPhone, APhoneForgettingItselfCutsOffAllItsSessions)
{
    REQUIRE_NODE(modules)
    auto link = makeLink("forget");
    const auto paired = link->devices().pair(u("Twice"), u("ios"), u("1"), QDateTime::currentDateTimeUtc());
    link->ensureListening();
    const auto first = test::startPhone(*modules, {portOf(*link), u("credential"), u(""), paired.deviceID, paired.secret});
    ASSERT_TRUE(test::waitFor("the first phone to be welcomed", [&] {
        return !link->sessions().isEmpty() && link->sessions().first()->deviceID() == paired.deviceID;
    }));
    const test::PhoneRun second =
        test::runPhone(*modules, {portOf(*link), u("credential"), u(""), paired.deviceID, paired.secret, u("forget")});
    const test::PhoneRun other = test::collect(*first);
    EXPECT_TRUE(link->devices().devices().empty());
    for (const test::PhoneRun* run : {&second, &other}) {
        ASSERT_EQ(run->exitCode, 0) << run->errors.toStdString();
        bool revoked = false;
        for (const QJsonObject& record : run->records())
            revoked = revoked || record.value(u("event")).toString() == u("revoked");
        EXPECT_TRUE(revoked);
        EXPECT_EQ(run->events().last(), u("close"));
    }
}

// Before the welcome nothing larger than a hello needs is read.
TEST(MobileLinkPhone, AHugeHelloClosesWithoutAnAnswer)
{
    REQUIRE_NODE(modules)
    auto link = makeLink("big-hello");
    const auto offer = link->makePairingPayload();
    ASSERT_TRUE(offer);
    const test::PhoneRun run = test::runPhone(*modules, {portOf(*link), u("bighello"), offer->url});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.records().isEmpty());
    EXPECT_EQ(run.events().last(), u("close"));
    EXPECT_TRUE(link->devices().devices().empty());
}

// A phone that stops reading is cut off instead of being queued for without end.
TEST(MobileLinkPhone, APhoneThatStopsReadingIsCutOff)
{
    REQUIRE_NODE(modules)
    auto link = makeLink("no-read");
    int sent = 0;
    link->setOperation(u("test.flood"), [&](const auto&, LinkSession& session, MobileLink::Answer answer) {
        const QJsonObject chunk{{u("text"), QString(1024 * 1024, u'f')}};
        for (; sent < 64 && session.phase() != LinkSession::Phase::Closed; ++sent)
            session.sendEvent(u("home"), chunk);
        answer(QJsonValue(QJsonObject()));
    });
    const auto offer = link->makePairingPayload();
    ASSERT_TRUE(offer);
    const test::PhoneRun run = test::runPhone(*modules, {portOf(*link), u("noread"), offer->url});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_LT(sent, 64);
    EXPECT_LT(run.records().size(), 64);
    EXPECT_EQ(run.events().last(), u("close"));
    EXPECT_TRUE(link->sessions().isEmpty());
}

// The real hello time: a phone that connects and says nothing is closed, with one line.
TEST(MobileLinkPhone, APhoneThatSaysNothingIsClosed)
{
    REQUIRE_NODE(modules)
    test::LogCapture log("app.orvane.mobile-link");
    auto link = makeLink("silent");
    link->ensureListening();
    const test::PhoneRun run = test::runPhone(*modules, {portOf(*link), u("silent")});
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(run.records().isEmpty());
    EXPECT_EQ(run.events().last(), u("close"));
    EXPECT_EQ(log.startingWith(u("phone link: no hello from 127.0.0.1 in time")).size(), 1);
    EXPECT_EQ(link->failedHandshakes(u("127.0.0.1")), 1);
}

TEST(MobileLinkPhone, APeerThatKeepsFailingIsShutOutForAMinute)
{
    REQUIRE_NODE(modules)
    QDateTime now = test::kNow;
    MobileLinkOptions options;
    options.clock = [&now] { return now; };
    auto link = makeLink("gate", options);
    const auto offer = link->makePairingPayload();
    ASSERT_TRUE(offer);
    for (int i = 0; i < 5; ++i)
        link->recordFailedHandshake(u("127.0.0.1"));
    // Another peer's old records go on any accept, not only its own.
    link->recordFailedHandshake(u("10.0.0.9"));
    const test::PhoneRun shut = test::runPhone(*modules, {portOf(*link), u("pair"), offer->url});
    EXPECT_TRUE(shut.records().isEmpty());
    EXPECT_TRUE(link->devices().devices().empty());

    now = now.addSecs(61);
    const test::PhoneRun open = test::runPhone(*modules, {portOf(*link), u("pair"), offer->url});
    ASSERT_FALSE(open.records().isEmpty());
    EXPECT_EQ(open.records()[0].value(u("type")).toString(), u("welcome"));
    EXPECT_EQ(link->failedHandshakes(u("10.0.0.9")), 0);
}

TEST(MobileLinkServer, OnlyTLS13IsSpoken)
{
    if (QStandardPaths::findExecutable(u("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    auto link = makeLink("tls");
    link->ensureListening();
    ASSERT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening);
    const auto handshake = [&](const char* version) {
        QProcess openssl;
        openssl.start(u("openssl"), {u("s_client"), u("-connect"), u("127.0.0.1:") + portOf(*link), u(version)});
        openssl.closeWriteChannel();
        test::waitFor("openssl to end", [&] { return openssl.state() == QProcess::NotRunning; });
        return std::pair{openssl.exitCode(), QString::fromUtf8(openssl.readAllStandardOutput())};
    };
    const auto [good, said] = handshake("-tls1_3");
    EXPECT_EQ(good, 0);
    EXPECT_TRUE(said.contains(u("TLSv1.3"))) << said.toStdString();
    EXPECT_NE(handshake("-tls1_2").first, 0);
}

namespace {

QStringList floodSources(int count, int first = 2)
{
    QStringList sources;
    for (int i = 0; i < count; ++i)
        sources.append(u("127.0.0.%1").arg(first + i));
    return sources;
}

// A real TLS 1.3 ClientHello, as Qt's client sends it: the first record a server gets.
QByteArray clientHello()
{
    QTcpServer capture;
    if (!capture.listen(QHostAddress::LocalHost))
        return {};
    QSslSocket client;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_3OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    client.setSslConfiguration(tls);
    client.connectToHostEncrypted(u("127.0.0.1"), capture.serverPort());
    QTcpSocket* taken = nullptr;
    QByteArray hello;
    test::waitFor("the ClientHello", [&] {
        if (!taken && capture.hasPendingConnections())
            taken = capture.nextPendingConnection();
        if (taken)
            hello += taken->readAll();
        // A handshake record: type 22, then its length after the version.
        return hello.size() >= 5 && hello.size() >= 5 + ((quint8(hello[3]) << 8) | quint8(hello[4]));
    });
    return hello.size() >= 5 && hello[0] == 22 ? hello : QByteArray();
}

// A real TLS 1.3 client from 127.0.0.1, run to its end under the event loop.
bool tlsClientGetsThrough(const QString& port)
{
    QProcess openssl;
    openssl.start(u("openssl"), {u("s_client"), u("-connect"), u("127.0.0.1:") + port, u("-tls1_3")});
    openssl.closeWriteChannel();
    test::waitFor("openssl to end", [&] { return openssl.state() == QProcess::NotRunning; });
    return openssl.exitCode() == 0 && openssl.readAllStandardOutput().contains("TLSv1.3");
}

} // namespace

// Every handshake place held by idle connections from four addresses: a real client from a
// fifth still gets its handshake every time, by taking the place of a flooding one.
TEST(MobileLinkServer, ARealClientGetsThroughAFloodOfIdleHandshakes)
{
    if (QStandardPaths::findExecutable(u("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    auto link = makeLink("flood");
    // An offer keeps it listening between clients.
    ASSERT_TRUE(link->makePairingPayload());
    ASSERT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening);
    const int peers = LinkServer::kHandshakeLimit / LinkServer::kHandshakeLimitPerPeer;
    test::ConnectionFlood flood(link->serverState().port, floodSources(peers), LinkServer::kHandshakeLimitPerPeer);
    ASSERT_TRUE(test::waitFor("the flood to hold every place",
                              [&] { return link->server().handshakesInFlight() == LinkServer::kHandshakeLimit; }));
    int through = 0;
    for (int i = 0; i < 20; ++i)
        through += tlsClientGetsThrough(portOf(*link)) ? 1 : 0;
    EXPECT_EQ(through, 20);
    EXPECT_LE(link->server().handshakesInFlight(), LinkServer::kHandshakeLimit) << "the caps hold";
}

// One device with many addresses holds every handshake place with a silent connection from
// each, each reopened as soon as it is closed: a real TLS 1.3 client still gets through every time.
TEST(MobileLinkServer, ARealClientGetsThroughASilentHandshakeFromEachOfManyAddresses)
{
    if (QStandardPaths::findExecutable(u("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    auto link = makeLink("many-addresses");
    ASSERT_TRUE(link->makePairingPayload());
    ASSERT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening);
    test::ConnectionFlood flood(link->serverState().port, floodSources(LinkServer::kHandshakeLimit), 1);
    ASSERT_TRUE(test::waitFor("the flood to hold every place",
                              [&] { return link->server().handshakesInFlight() == LinkServer::kHandshakeLimit; }));
    int through = 0;
    for (int i = 0; i < 20; ++i)
        through += tlsClientGetsThrough(portOf(*link)) ? 1 : 0;
    EXPECT_EQ(through, 20);
    EXPECT_LE(link->server().handshakesInFlight(), LinkServer::kHandshakeLimit) << "the caps hold";
}

// Every handshake place held by a connection that sent a whole ClientHello and then nothing,
// from each of sixteen addresses or four from each of four, each reopened as soon as it is
// closed, and as many silent ones beside them: a real TLS 1.3 client gets through every time.
// What spoke keeps its place only as long as a real handshake takes, and a newcomer is judged
// once its own hello is in.
TEST(MobileLinkServer, ARealClientGetsThroughHandshakesThatSaidHelloAndWentQuiet)
{
    if (QStandardPaths::findExecutable(u("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    const QByteArray hello = clientHello();
    ASSERT_FALSE(hello.isEmpty());
    const struct {
        int sources;
        int perSource;
    } cases[] = {
        {LinkServer::kHandshakeLimit, 1},
        {LinkServer::kHandshakeLimit / LinkServer::kHandshakeLimitPerPeer, LinkServer::kHandshakeLimitPerPeer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sources << " addresses, " << c.perSource << " from each");
        auto link = makeLink("said-hello");
        ASSERT_TRUE(link->makePairingPayload());
        ASSERT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening);
        const quint16 port = link->serverState().port;
        test::ConnectionFlood hellos(port, floodSources(c.sources), c.perSource, hello);
        ASSERT_TRUE(test::waitFor("the hellos to hold every place",
                                  [&] { return link->server().handshakesInFlight() == LinkServer::kHandshakeLimit; }));
        test::ConnectionFlood silent(port, floodSources(c.sources, 2 + c.sources), c.perSource);
        ASSERT_TRUE(test::waitFor("the silent ones to wait beside them",
                                  [&] { return link->server().waitingForFirstBytes() == LinkServer::kHandshakeLimit; }));
        int through = 0;
        for (int i = 0; i < 20; ++i)
            through += tlsClientGetsThrough(portOf(*link)) ? 1 : 0;
        EXPECT_EQ(through, 20);
        EXPECT_LE(link->server().handshakesInFlight(), LinkServer::kHandshakeLimit) << "the caps hold";
        EXPECT_LE(link->server().waitingForFirstBytes(), LinkServer::kHandshakeLimit);
    }
}

// The same floods, and a phone nobody here wrote pairs over WebSocket and comes back with its
// credential, every time.
TEST(MobileLinkServer, APhoneGetsThroughHandshakesThatSaidHelloAndWentQuiet)
{
    REQUIRE_NODE(modules)
    const QByteArray hello = clientHello();
    ASSERT_FALSE(hello.isEmpty());
    auto link = makeLink("phone-said-hello");
    const auto offer = link->makePairingPayload();
    ASSERT_TRUE(offer);
    ASSERT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening);
    const quint16 port = link->serverState().port;
    test::ConnectionFlood hellos(port, floodSources(LinkServer::kHandshakeLimit), 1, hello);
    ASSERT_TRUE(test::waitFor("the hellos to hold every place",
                              [&] { return link->server().handshakesInFlight() == LinkServer::kHandshakeLimit; }));
    test::ConnectionFlood silent(port, floodSources(LinkServer::kHandshakeLimit, 2 + LinkServer::kHandshakeLimit), 1);
    ASSERT_TRUE(test::waitFor("the silent ones to wait beside them",
                              [&] { return link->server().waitingForFirstBytes() == LinkServer::kHandshakeLimit; }));
    // Pairs, and leaves once welcomed.
    const test::PhoneRun paired = test::runPhone(*modules, {portOf(*link), u("requests"), offer->url, u("[]")});
    ASSERT_FALSE(paired.records().isEmpty()) << paired.errors.toStdString();
    const QJsonObject welcome = paired.records()[0];
    ASSERT_EQ(welcome.value(u("type")).toString(), u("welcome"));
    const QString id = welcome.value(u("deviceID")).toString();
    const QString secret = welcome.value(u("credential")).toObject().value(u("secret")).toString();
    const QString credential = QString::fromUtf8(
        QJsonDocument(QJsonObject{{u("credential"), QJsonObject{{u("deviceID"), id}, {u("secret"), secret}}}})
            .toJson(QJsonDocument::Compact));
    for (int i = 0; i < 5; ++i) {
        const test::PhoneRun back = test::runPhone(*modules, {portOf(*link), u("hello"), u(""), credential});
        ASSERT_FALSE(back.records().isEmpty()) << i << ": " << back.errors.toStdString();
        EXPECT_EQ(back.records()[0].value(u("type")).toString(), u("welcome")) << i;
    }
}

// TLS done but never a hello, from four addresses holding every place a session waits in:
// a phone nobody here wrote still pairs.
TEST(MobileLinkServer, APhonePairsThroughAFloodOfSilentSessions)
{
    REQUIRE_NODE(modules)
    if (QStandardPaths::findExecutable(u("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    MobileLinkOptions options;
    // Held for the whole test, however slow this machine is.
    options.timings.helloMs = 600000;
    auto link = makeLink("silent-sessions", options);
    const auto offer = link->makePairingPayload();
    ASSERT_TRUE(offer);
    ASSERT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening);
    const auto waitingSessions = [&] {
        return std::count_if(link->sessions().begin(), link->sessions().end(),
                             [](const LinkSession* s) { return s->phase() == LinkSession::Phase::Handshaking; });
    };
    std::vector<std::unique_ptr<QProcess>> silent;
    for (const QString& source : floodSources(LinkServer::kHandshakeLimit / LinkServer::kHandshakeLimitPerPeer)) {
        for (int i = 0; i < LinkServer::kHandshakeLimitPerPeer; ++i) {
            auto openssl = std::make_unique<QProcess>();
            // Its input stays open: it sits after the handshake without a byte more.
            openssl->start(u("openssl"), {u("s_client"), u("-quiet"), u("-bind"), source + u(":0"), u("-connect"),
                                          u("127.0.0.1:") + portOf(*link), u("-tls1_3")});
            silent.push_back(std::move(openssl));
            const qsizetype expected = qsizetype(silent.size());
            ASSERT_TRUE(test::waitFor("a silent session", [&] { return waitingSessions() == expected; }));
        }
    }
    const test::PhoneRun run = test::runPhone(*modules, {portOf(*link), u("pair"), offer->url});
    ASSERT_FALSE(run.records().isEmpty()) << run.errors.toStdString();
    EXPECT_EQ(run.records()[0].value(u("type")).toString(), u("welcome"));
    for (auto& openssl : silent) {
        openssl->kill();
        openssl->waitForFinished(30000);
    }
}

// A connection that sends nothing is let go at the first-byte deadline, long before the
// handshake's; a client that speaks at once is not.
TEST(MobileLinkServer, ASilentConnectionIsCutAtTheFirstByteDeadline)
{
    if (QStandardPaths::findExecutable(u("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    auto link = makeLink("first-byte");
    ASSERT_TRUE(link->makePairingPayload());
    ASSERT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening);
    link->server().setDeadlines(600000, 300);
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, link->serverState().port);
    ASSERT_TRUE(silent.waitForConnected(30000));
    EXPECT_TRUE(test::waitFor("the silent one to be closed", [&] { return silent.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(test::waitFor("its place to be free", [&] { return link->server().handshakesInFlight() == 0; }));
    EXPECT_TRUE(tlsClientGetsThrough(portOf(*link)));
}

// A peer off the local network is closed before TLS: openssl, connecting to an address of this
// machine outside the private ranges, comes from that address and gets no certificate.
TEST(MobileLinkServer, APeerOffTheLocalNetworkGetsNoHandshake)
{
    if (QStandardPaths::findExecutable(u("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    std::optional<QHostAddress> outside;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !LinkServer::isLocalNetwork(address.toString())) {
            outside = address;
            break;
        }
    }
    if (!outside)
        GTEST_SKIP() << "this machine has no address outside the local network's ranges";
    test::LogCapture log("app.orvane.mobile-link");
    auto link = makeLink("outside");
    link->ensureListening();
    ASSERT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening);
    QProcess openssl;
    openssl.start(u("openssl"), {u("s_client"), u("-connect"), outside->toString() + u(":") + portOf(*link), u("-tls1_3")});
    openssl.closeWriteChannel();
    test::waitFor("openssl to end", [&] { return openssl.state() == QProcess::NotRunning; });
    const QString said = QString::fromUtf8(openssl.readAllStandardOutput());
    EXPECT_NE(openssl.exitCode(), 0);
    EXPECT_TRUE(said.contains(u("no peer certificate available"))) << said.toStdString();
    EXPECT_FALSE(said.contains(u("TLSv1.3"))) << said.toStdString();
    EXPECT_EQ(log.startingWith(u("phone link refused a connection from outside the local network")).size(), 1);
}

TEST(MobileLinkServer, ATakenPortGivesOneLineAndAnotherPort)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    test::LogCapture log("app.orvane.mobile-link");
    auto link = makeLink("port");
    link->setPreferredPort(taken.serverPort());
    QList<LinkServer::State::Kind> seen;
    QObject::connect(link.get(), &MobileLink::serverStateChanged, [&] { seen.append(link->serverState().kind); });
    link->ensureListening();
    EXPECT_EQ(seen, (QList{LinkServer::State::Kind::Starting, LinkServer::State::Kind::Listening}));
    EXPECT_NE(link->serverState().port, taken.serverPort());
    EXPECT_EQ(log.startingWith(u("phone link: port %1 is taken").arg(taken.serverPort())).size(), 1);
    // A second start while listening changes nothing.
    link->ensureListening();
    EXPECT_EQ(seen.size(), 2);
}

// A copied link keeps its code only while the code lives; a dead one never blocks a new offer.
TEST(MobileLinkPairing, AHandedOutOfferStaysOnlyWhileItsCodeLives)
{
    QDateTime now = test::kNow;
    MobileLinkOptions options;
    options.clock = [&now] { return now; };
    auto link = makeLink("offer", options);
    const auto first = link->makePairingPayload();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->expiresAt, now.addSecs(300));
    EXPECT_EQ(link->devices().pairing()->token, first->token);
    link->withdrawPairing();
    EXPECT_FALSE(link->pairingPayload());
    EXPECT_FALSE(link->devices().pairing());
    // Nothing is paired and nothing is on offer: the listener goes.
    EXPECT_EQ(link->serverState().kind, LinkServer::State::Kind::Stopped);

    const auto second = link->makePairingPayload();
    ASSERT_TRUE(second);
    EXPECT_NE(second->token, first->token);
    link->markPairingHandedOut();
    link->withdrawPairing();
    now = now.addSecs(120);
    EXPECT_EQ(link->makePairingPayload(), second);

    now = now.addSecs(200);
    link->withdrawPairing();
    EXPECT_FALSE(link->pairingPayload()) << "a dead handed-out code is withdrawn";
    EXPECT_FALSE(link->pairingHandedOut());
    const auto third = link->makePairingPayload();
    ASSERT_TRUE(third);
    EXPECT_NE(third->token, second->token);
}

TEST(MobileLinkPairing, TheOfferRunsOutEvenWhenHandedOut)
{
    MobileLinkOptions options;
    options.pairingSeconds = 1;
    auto link = makeLink("runs-out", options);
    ASSERT_TRUE(link->makePairingPayload());
    link->markPairingHandedOut();
    ASSERT_TRUE(test::waitFor("the offer to run out", [&] { return !link->pairingPayload(); }));
    EXPECT_FALSE(link->pairingHandedOut());
    EXPECT_FALSE(link->devices().pairing());
}

TEST(MobileLinkRequests, EveryRequestWaitsForTheModelAndUnknownOnesAreNamed)
{
    auto link = makeLink("perform");
    LinkSession session(nullptr, u("127.0.0.1"), link.get());
    const auto paired = link->devices().pair(u("Phone"), u("ios"), u("1"), test::kNow);
    std::optional<MobileLink::Outcome> got;
    const auto ask = [&](const char* op) {
        got.reset();
        link->perform(LinkRequest{u("request"), u("1"), u(op), std::nullopt}, session, [&](MobileLink::Outcome o) { got = o; });
        return *got;
    };
    link->setModelReady(false);
    EXPECT_EQ(ask("home.subscribe").error(), (LinkError{u("failed"), u("Orvane is starting.")}));
    link->setModelReady(true);
    // Before its hello a session may do nothing, not even forget a phone.
    EXPECT_EQ(ask("device.forget").error().code, u("unauthorized"));
    EXPECT_EQ(link->devices().devices().size(), 1u);
    session.setReady(paired.deviceID, LinkClientApp{u("ios"), u("1"), u("Phone"), std::nullopt});
    EXPECT_EQ(ask("no.such").error(), (LinkError{u("unknown_operation"), u("no.such")}));
    EXPECT_EQ(ask("home.subscribe").value(), QJsonValue(QJsonObject()));
    EXPECT_TRUE(session.subscribedHome());
}
