#include "phonelink/LinkIdentity.h"
#include "phonelink/LinkServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSslConfiguration>
#include <QSslSocket>

#include <memory>
#include <vector>

using namespace orvane;
using orvane::test::u;

namespace {

LinkIdentity makeIdentity(const char* name)
{
    const auto loaded =
        LinkIdentity::loadOrCreate(QDir(test::makeTempDir(u(name))).filePath(u("identity.json")), u("Orvane Test"));
    EXPECT_TRUE(loaded);
    return loaded->identity;
}

// A TLS 1.3 client in this process, trusting any certificate.
std::unique_ptr<QSslSocket> connectClient(quint16 port)
{
    auto client = std::make_unique<QSslSocket>();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setProtocol(QSsl::TlsV1_3OrLater);
    client->setSslConfiguration(tls);
    client->connectToHostEncrypted(u("127.0.0.1"), port);
    return client;
}

} // namespace

// A connection handed on outlives the listener that took it: the listener goes (as the link
// stops it, or at quit) while connections are mid-handshake and others still writing, and
// what they write later touches nothing of the listener. Under the sanitizers a use of the
// freed listener fails this at once.
TEST(LinkServer, ConnectionsHandedOnGoOnWritingAfterTheListenerIsGone)
{
    const LinkIdentity identity = makeIdentity("link-server-gone");
    auto server = std::make_unique<LinkServer>();
    std::vector<std::unique_ptr<QSslSocket>> handed;
    server->onConnection = [&](QSslSocket* socket, const QString&) {
        // As the link's sessions take them: no longer the listener's children.
        socket->setParent(nullptr);
        handed.emplace_back(socket);
    };
    server->setDeadlines(600000, 600000);
    server->start(identity, 0, u("Test"), u("desktop"));
    ASSERT_EQ(server->state().kind, LinkServer::State::Kind::Listening);
    const quint16 port = server->state().port;

    constexpr int kClients = 4;
    std::vector<std::unique_ptr<QSslSocket>> clients;
    for (int i = 0; i < kClients; ++i)
        clients.push_back(connectClient(port));
    ASSERT_TRUE(test::waitFor("every handshake", [&] {
        return int(handed.size()) == kClients
               && std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->isEncrypted(); });
    }, std::chrono::seconds(120)));
    // And some still in their handshake when the listener goes.
    std::vector<std::unique_ptr<QSslSocket>> late;
    for (int i = 0; i < kClients; ++i)
        late.push_back(connectClient(port));
    ASSERT_TRUE(test::waitFor("the late ones to be taken", [&] { return server->handshakesInFlight() == kClients; },
                              std::chrono::seconds(120)));

    const QByteArray chunk(16 * 1024, 'x');
    for (const auto& socket : handed)
        socket->write(chunk);
    server.reset();
    constexpr int kRounds = 8;
    for (int round = 1; round < kRounds; ++round) {
        for (const auto& socket : handed)
            socket->write(chunk);
    }
    std::vector<qint64> received(kClients, 0);
    EXPECT_TRUE(test::waitFor("every chunk to arrive", [&] {
        for (int i = 0; i < kClients; ++i)
            received[i] += clients[i]->readAll().size();
        return std::all_of(received.begin(), received.end(), [&](qint64 n) { return n == kRounds * chunk.size(); });
    }, std::chrono::seconds(120)));
    EXPECT_TRUE(std::all_of(handed.begin(), handed.end(), [](const auto& s) { return s->bytesToWrite() == 0; }));
}
