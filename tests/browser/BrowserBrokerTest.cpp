#include "BrokerRig.h"

#include "browser/BrowserBrokerThread.h"
#include "browser/WebSocketPeer.h"

#include <QNetworkInterface>
#include <QTcpServer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// Idle connections to the broker that never send a byte, opened without waiting for the
// broker to take them; `closedByBroker` counts those the broker has ended.
class IdleConnections {
public:
    explicit IdleConnections(quint16 port)
        : m_port(port)
    {
    }
    ~IdleConnections()
    {
        for (const int fd : m_fds)
            ::close(fd);
    }
    IdleConnections(const IdleConnections&) = delete;
    IdleConnections& operator=(const IdleConnections&) = delete;

    void open(int count)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_port);
        ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            if (fd < 0)
                continue;
            ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
            m_fds.push_back(fd);
        }
    }
    [[nodiscard]] int size() const { return int(m_fds.size()); }
    [[nodiscard]] int closedByBroker() const
    {
        int closed = 0;
        for (const int fd : m_fds) {
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, 0) <= 0 || !(wait.revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char byte = 0;
            const ssize_t got = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            closed += got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) ? 1 : 0;
        }
        return closed;
    }

private:
    quint16 m_port;
    std::vector<int> m_fds;
};

size_t closesOf(const SimulatedChrome& chrome, const QString& target)
{
    size_t n = 0;
    for (const QJsonObject& c : chrome.commands(u"Target.closeTarget"_s))
        n += c.value(u"params"_s).toObject().value(u"targetId"_s).toString() == target ? 1 : 0;
    return n;
}

TEST(BrowserBroker, UpgradesAreRefusedInOrderOfOriginTokenAndAvailability)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA)});
    struct Case {
        const char* what;
        QByteArray headers;
        std::optional<QString> unavailable;
        bool factoryFails;
        int status;
        QByteArray text;
    };
    const QByteArray bearer = "Authorization: Bearer " + kTokenA.toUtf8() + "\r\n";
    const std::vector<Case> cases{
        {"an origin, even with the token", bearer + "Origin: https://evil.test\r\n", u"busy"_s, true, 403,
         "Not from a web page."},
        {"no authorization", "", std::nullopt, false, 401, "This run has no access to Orvane's browser."},
        {"the scheme word alone", "Authorization: Bearer\r\n", std::nullopt, false, 401,
         "This run has no access to Orvane's browser."},
        {"another scheme", "Authorization: Basic " + kTokenA.toUtf8() + "\r\n", std::nullopt, false, 401,
         "This run has no access to Orvane's browser."},
        {"a token one character short", "Authorization: Bearer " + kTokenA.chopped(1).toUtf8() + "\r\n", u"busy"_s,
         false, 401, "This run has no access to Orvane's browser."},
        {"the user has the browser", bearer, u"The user is signing in."_s, true, 503, "The user is signing in."},
        {"no browser can start", bearer, std::nullopt, true, 503, "Orvane could not start its browser."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.broker->takeBrowser(c.unavailable);
        rig.factoryFails = c.factoryFails;
        const BrokerRefusal refusal = refusedUpgrade(rig.port, c.headers);
        EXPECT_EQ(refusal.status, c.status);
        EXPECT_EQ(refusal.text, c.text);
        EXPECT_FALSE(rig.broker->isConnected(key(kTokenA)));
    }
    EXPECT_TRUE(rig.chromes.empty());
}

TEST(BrowserBroker, TheFirstRunStartsChromeAndEveryRunGetsAFirstTabAndALease)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA), brokerRun(kTokenB)});
    auto a = rig.connect(kTokenA);
    ASSERT_TRUE(a->opened);
    rig.advance(1);
    auto b = rig.connect(kTokenB);
    ASSERT_TRUE(b->opened);
    ASSERT_EQ(rig.chromes.size(), 1u);
    EXPECT_FALSE(rig.quietChromes[0]);
    EXPECT_TRUE(rig.broker->chromeRunning());
    EXPECT_NE(rig.broker->tabs(key(kTokenA)), rig.broker->tabs(key(kTokenB)));
    const auto leases = rig.broker->leases();
    ASSERT_EQ(leases.size(), 2u);
    EXPECT_EQ(leases[0].run, brokerRun(kTokenA));
    EXPECT_EQ(leases[1].run, brokerRun(kTokenB));
    EXPECT_EQ(leases[1].since, kNow.addSecs(1));
    ASSERT_FALSE(rig.changes.empty());
    EXPECT_EQ(rig.changes.back(), leases);
}

TEST(BrowserBroker, ARunThatReconnectsWithinTheGraceKeepsItsTabsAndAfterItLosesThem)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA)});
    auto first = rig.connect(kTokenA);
    const QStringList tabs = rig.broker->tabs(key(kTokenA));
    ASSERT_EQ(tabs.size(), 1);
    first->socket.close();
    ASSERT_TRUE(waitFor("the broker to see the loss", [&] { return rig.chrome().commands(u"Target.detachFromTarget"_s).size() >= 1; }));
    rig.advance(4);
    EXPECT_TRUE(rig.broker->isConnected(key(kTokenA)));
    auto second = rig.connect(kTokenA);
    ASSERT_TRUE(second->opened);
    EXPECT_EQ(rig.broker->tabs(key(kTokenA)), tabs);
    // Still the first tab only: a run that owns a tab gets no new one.
    EXPECT_EQ(rig.chrome().commands(u"Target.createTarget"_s).size(), 1u);
    EXPECT_EQ(rig.broker->leases().at(0).since, kNow);
    // The older connection's grace runs out with nothing to drop.
    rig.advance(2);
    EXPECT_TRUE(rig.broker->isConnected(key(kTokenA)));

    second->socket.close();
    ASSERT_TRUE(waitFor("the second loss", [&] { return rig.chrome().commands(u"Target.detachFromTarget"_s).size() >= 2; }));
    rig.advance(5.5);
    EXPECT_FALSE(rig.broker->isConnected(key(kTokenA)));
    EXPECT_EQ(closesOf(rig.chrome(), tabs[0]), 1u);
    EXPECT_TRUE(rig.broker->leases().empty());
}

TEST(BrowserBroker, ASecondConnectionOfARunReplacesTheFirstWithoutAGrace)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA)});
    auto first = rig.connect(kTokenA);
    auto second = std::make_unique<BrokerRunClient>(rig.port, kTokenA);
    ASSERT_TRUE(waitFor("the first to be closed", [&] { return first->closed && second->opened; }));
    EXPECT_EQ(first->closeCode, 1000);
    rig.advance(10);
    EXPECT_TRUE(rig.broker->isConnected(key(kTokenA)));
    EXPECT_FALSE(second->closed);
}

TEST(BrowserBroker, ChromeClosesOnlyOnceNoRunHasUsedItForMoreThanTheIdleLimit)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA)});
    auto a = rig.connect(kTokenA);
    rig.advance(100);
    ASSERT_TRUE(rig.broker->release(key(kTokenA)));
    EXPECT_FALSE(rig.broker->release(key(kTokenA)));
    ASSERT_TRUE(waitFor("the run to be closed", [&] { return a->closed; }));
    EXPECT_EQ(a->closeCode, 1001);
    rig.advance(300);
    EXPECT_TRUE(rig.broker->chromeRunning());
    rig.advance(1);
    EXPECT_FALSE(rig.broker->chromeRunning());
    EXPECT_EQ(rig.chrome().closeCalls, 1);
    EXPECT_TRUE(rig.changes.back().empty());
}

// One refresh that misses a run (its run file caught mid-write) must not close a working run's tabs.
TEST(BrowserBroker, ARunLeftOutOfOneRefreshKeepsItsClientAndTwoInARowEndIt)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA), brokerRun(kTokenA, true)});
    auto a = rig.connect(kTokenA);
    const QStringList tabs = rig.broker->tabs(key(kTokenA));
    EXPECT_FALSE(rig.broker->run(key(kTokenA))->unattended);
    rig.broker->setRuns({});
    EXPECT_TRUE(rig.broker->isConnected(key(kTokenA)));
    EXPECT_TRUE(rig.broker->run(key(kTokenA)).has_value());
    EXPECT_EQ(closesOf(rig.chrome(), tabs[0]), 0u);
    // Back again: the count starts over.
    BrowserBroker::Run renamed = brokerRun(kTokenA);
    renamed.title = u"Renamed"_s;
    rig.broker->setRuns({renamed});
    rig.broker->setRuns({});
    EXPECT_TRUE(rig.broker->isConnected(key(kTokenA)));
    EXPECT_EQ(rig.broker->leases().at(0).run.title, brokerRun(kTokenA).title);
    rig.broker->setRuns({});
    EXPECT_FALSE(rig.broker->isConnected(key(kTokenA)));
    EXPECT_FALSE(rig.broker->run(key(kTokenA)).has_value());
    EXPECT_EQ(closesOf(rig.chrome(), tabs[0]), 1u);
    ASSERT_TRUE(waitFor("the run to be closed", [&] { return a->closed; }));
    EXPECT_EQ(a->closeCode, 1001);
}

TEST(BrowserBroker, ChromeEndingByItselfClosesEveryRunWith1011AndTheNextRunStartsANewOne)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA), brokerRun(kTokenB)});
    auto a = rig.connect(kTokenA);
    auto b = rig.connect(kTokenB);
    std::vector<std::optional<QUrl>> visits;
    rig.broker->visit(QUrl(u"https://site.test/"_s), 8, [&](const std::optional<QUrl>& url) { visits.push_back(url); });
    rig.chrome().crash();
    ASSERT_TRUE(waitFor("both runs to be closed", [&] { return a->closed && b->closed; }));
    EXPECT_EQ(a->closeCode, 1011);
    EXPECT_EQ(b->closeCode, 1011);
    EXPECT_TRUE(rig.broker->leases().empty());
    EXPECT_TRUE(rig.changes.back().empty());
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_FALSE(visits[0].has_value());
    auto again = rig.connect(kTokenA);
    ASSERT_TRUE(again->opened);
    EXPECT_EQ(rig.chromes.size(), 2u);
}

// A Chrome that has gone but whose end was not handled yet must not hand its dead tabs on.
TEST(BrowserBroker, AChromeFoundDeadAtAdmissionIsEndedBeforeANewOneStarts)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA), brokerRun(kTokenB)});
    auto a = rig.connect(kTokenA);
    const QStringList oldTabs = rig.broker->tabs(key(kTokenA));
    rig.chrome().dieUnnoticed();
    auto b = rig.connect(kTokenB);
    ASSERT_TRUE(b->opened);
    ASSERT_EQ(rig.chromes.size(), 2u);
    ASSERT_TRUE(waitFor("the old run to be closed", [&] { return a->closed; }));
    EXPECT_EQ(a->closeCode, 1011);
    auto again = rig.connect(kTokenA);
    ASSERT_TRUE(again->opened);
    // A new first tab in the new Chrome, not the dead one's.
    const QStringList tabs = rig.broker->tabs(key(kTokenA));
    ASSERT_EQ(tabs.size(), 1);
    EXPECT_NE(tabs, oldTabs);
    EXPECT_EQ(rig.chromes[1]->commands(u"Target.createTarget"_s).size(), 2u);
}

// A headless Chrome started for a background check is no browser for a run.
TEST(BrowserBroker, ARunArrivingWhileAQuietChromeRunsGetsAChromeWithWindows)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA)});
    std::vector<std::optional<QUrl>> visits;
    rig.broker->visit(QUrl(u"https://site.test/"_s), 8, [&](const std::optional<QUrl>& url) { visits.push_back(url); });
    ASSERT_EQ(rig.chromes.size(), 1u);
    EXPECT_TRUE(rig.quietChromes[0]);
    auto a = rig.connect(kTokenA);
    ASSERT_TRUE(a->opened);
    ASSERT_EQ(rig.chromes.size(), 2u);
    EXPECT_FALSE(rig.quietChromes[1]);
    EXPECT_EQ(rig.chromes[0]->closeCalls, 1);
    ASSERT_EQ(visits.size(), 1u);
    EXPECT_FALSE(visits[0].has_value());
    EXPECT_TRUE(rig.broker->chromeRunning());
}

// Taking the browser back must keep the runs from having it straight back.
TEST(BrowserBroker, TakingTheBrowserBackClosesTheRunsTabsAndKeepsThemOutForAWhile)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA)});
    auto a = rig.connect(kTokenA);
    const QStringList tabs = rig.broker->tabs(key(kTokenA));
    rig.broker->disconnectAll();
    ASSERT_TRUE(waitFor("the run to be closed", [&] { return a->closed; }));
    EXPECT_EQ(a->closeCode, 1001);
    EXPECT_EQ(closesOf(rig.chrome(), tabs[0]), 1u);
    EXPECT_TRUE(rig.broker->tabs(key(kTokenA)).isEmpty());
    const QByteArray bearer = "Authorization: Bearer " + kTokenA.toUtf8() + "\r\n";
    const BrokerRefusal refused = refusedUpgrade(rig.port, bearer);
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.text, "The user has taken Orvane's browser back for now.");
    rig.advance(61);
    auto again = rig.connect(kTokenA);
    ASSERT_TRUE(again->opened);
    EXPECT_EQ(rig.broker->tabs(key(kTokenA)).size(), 1);
}

TEST(BrowserBroker, TheBrowserTakenForASignInIsHandedOverAndRunsWaitUntilItIsGivenBack)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA)});
    auto a = rig.connect(kTokenA);
    const std::shared_ptr<CDPTransport> taken = rig.broker->takeBrowser(u"The user is signing in."_s);
    EXPECT_EQ(taken.get(), rig.chromes[0].get());
    EXPECT_EQ(rig.chromes[0]->closeCalls, 0);
    EXPECT_FALSE(rig.broker->chromeRunning());
    ASSERT_TRUE(waitFor("the run to be closed", [&] { return a->closed; }));
    EXPECT_EQ(a->closeCode, 1001);
    const QByteArray bearer = "Authorization: Bearer " + kTokenA.toUtf8() + "\r\n";
    EXPECT_EQ(refusedUpgrade(rig.port, bearer).status, 503);
    EXPECT_EQ(rig.broker->takeBrowser(std::nullopt), nullptr);
    auto again = rig.connect(kTokenA);
    ASSERT_TRUE(again->opened);
    EXPECT_EQ(rig.chromes.size(), 2u);
}

TEST(BrowserBroker, ATakenPreferredPortLeavesTheBrokerOnAnotherLoopbackPort)
{
    QTcpServer squatter;
    const bool squatting = squatter.listen(QHostAddress::LocalHost, BrowserBroker::kPreferredPort);
    BrokerRig rig(BrowserBroker::kPreferredPort);
    ASSERT_NE(rig.port, 0);
    if (squatting)
        EXPECT_NE(rig.port, BrowserBroker::kPreferredPort);
    rig.broker->setRuns({brokerRun(kTokenA)});
    auto a = rig.connect(kTokenA);
    EXPECT_TRUE(a->opened);
    rig.broker->stop();
    EXPECT_EQ(rig.broker->port(), 0);
    ASSERT_TRUE(waitFor("the run to be closed", [&] { return a->closed; }));
    EXPECT_EQ(rig.chrome().closeCalls, 1);
}

TEST(BrowserBroker, OnlyThisComputerReachesTheBrokerAndAConnectionFromElsewhereGetsNoHandshake)
{
    BrokerRig rig;
    rig.broker->setRuns({brokerRun(kTokenA)});
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        SCOPED_TRACE(address.toString().toStdString());
        QTcpSocket outside;
        outside.connectToHost(address, rig.port);
        ASSERT_TRUE(waitFor("the connection to fail", [&] { return outside.state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(outside.error(), QAbstractSocket::ConnectionRefusedError);
    }
    // A connection the listener reports from another host is cut before a byte is answered.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(waitFor("the connection", [&] { return server.hasPendingConnections(); }));
    rig.broker->accept(WebSocketPeer::create(server.nextPendingConnection()), false);
    client.write("GET / HTTP/1.1\r\nAuthorization: Bearer " + kTokenA.toUtf8() + "\r\n\r\n");
    ASSERT_TRUE(waitFor("the cut", [&] { return client.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(client.readAll().isEmpty());
    EXPECT_FALSE(rig.broker->isConnected(key(kTokenA)));
}

// Idle connections never admitted take no more than a few descriptors: past the cap the oldest
// give way, and a run connecting through them is still admitted.
TEST(BrowserBroker, IdleConnectionsAreCappedAndARunStillGetsIn)
{
    BrokerRig rig(0, std::chrono::minutes(10));
    rig.broker->setRuns({brokerRun(kTokenA)});
    IdleConnections idle(rig.port);
    // Ten at a time, each batch taken before the next, so none waits in the kernel's queue.
    for (int batch = 0; batch < 30; ++batch) {
        idle.open(10);
        ASSERT_TRUE(waitFor("the broker to take them", [&] {
            return idle.closedByBroker() + rig.broker->unadmitted() == idle.size();
        }));
    }
    EXPECT_EQ(idle.closedByBroker(), idle.size() - BrowserBroker::kUnadmittedLimit);
    EXPECT_LE(rig.broker->unadmitted(), BrowserBroker::kUnadmittedLimit);
    auto a = rig.connect(kTokenA);
    EXPECT_TRUE(a->opened);
    EXPECT_TRUE(rig.broker->isConnected(key(kTokenA)));
}

// A connection that stays silent is closed after the admission wait.
TEST(BrowserBroker, AConnectionNotAdmittedWithinItsWaitIsClosed)
{
    BrokerRig rig(0, std::chrono::milliseconds(200));
    IdleConnections idle(rig.port);
    idle.open(5);
    ASSERT_TRUE(waitFor("the silent ones to be closed", [&] { return idle.closedByBroker() == idle.size(); },
                        std::chrono::seconds(60)));
    ASSERT_TRUE(waitFor("none left waiting", [&] { return rig.broker->unadmitted() == 0; }));
}

TEST(BrowserBroker, OnAThreadOfItsOwnTheBrokerAdmitsRunsAndCallsBackOnThatThread)
{
    std::atomic<int> changesOnItsThread{0};
    std::atomic<int> changesElsewhere{0};
    quint16 port = 0;
    std::unique_ptr<BrokerRunClient> a;
    {
        BrowserBrokerThread host;
        QThread* brokerThread = host.thread();
        host.call([&](BrowserBroker& broker) {
            broker.makeTransport = [] { return std::make_shared<SimulatedChrome>(); };
            broker.onChange = [&, brokerThread](const std::vector<BrowserBroker::Lease>&) {
                ++(QThread::currentThread() == brokerThread ? changesOnItsThread : changesElsewhere);
            };
        });
        port = host.query<quint16>([](BrowserBroker& broker) { return broker.listen(0); });
        ASSERT_NE(port, 0);
        host.post([](BrowserBroker& broker) { broker.setRuns({brokerRun(kTokenA)}); });
        a = std::make_unique<BrokerRunClient>(port, kTokenA);
        ASSERT_TRUE(waitFor("the run and its tab", [&] {
            return a->opened && host.query<qsizetype>([](BrowserBroker& broker) { return broker.tabs(key(kTokenA)).size(); }) == 1;
        }));
        EXPECT_EQ(host.query<size_t>([](BrowserBroker& broker) { return broker.leases().size(); }), 1u);
        const QJsonObject reply = a->call(1, u"Browser.getVersion"_s);
        EXPECT_EQ(reply.value(u"id"_s).toInt(), 1);
    }
    ASSERT_TRUE(waitFor("the run to be closed with the broker", [&] { return a->closed; }));
    EXPECT_EQ(a->closeCode, 1001);
    EXPECT_GE(changesOnItsThread.load(), 1);
    EXPECT_EQ(changesElsewhere.load(), 0);
}

} // namespace
} // namespace orvane::test
