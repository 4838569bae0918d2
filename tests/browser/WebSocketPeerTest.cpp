/*
 * Exercises WebSocketPeer over loopback sockets and, for the parsing and framing helpers, by
 * direct calls. PeerServer turns each accepted connection into a started peer and collects the
 * heads, bodies, messages and closes its callbacks report, while RawClient writes hand-made bytes
 * and keeps the raw bytes that come back. Both ends run on the event loop of the test's thread, so
 * a test waits for a condition with waitFor before it looks at a result. The server's switches
 * plain, refusal and echo must be set before the traffic they govern. The last test lets a Node
 * client talk to the same server.
 */
#include "browser/WebSocketPeer.h"

#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

const QByteArray kUpgradeExpected = "A WebSocket upgrade is expected here.";

// Whatever is passed as extra must consist of whole header lines, each with its own line end,
// since the blank line that ends the head is put right behind it.
QByteArray upgradeRequest(const QByteArray& extra = {})
{
    return "GET /run/abc?token=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
           + extra + "\r\n";
}

// A frame as a client sends it: masked unless told, its length field as given.
QByteArray clientFrame(quint8 opcode, const QByteArray& payload, bool fin = true, bool masked = true)
{
    QByteArray out;
    // The top bit marks the last fragment: a final text frame starts with 0x81, an unfinished one
    // with 0x01.
    out.append(char((fin ? 0x80 : 0) | opcode));
    const auto length = quint64(payload.size());
    const char mask = masked ? char(0x80) : char(0);
    // Up to 125 the length sits in the second byte. 126 is sent as the marker 126 and the two
    // bytes 00 7E; 65536 as the marker 127 and eight bytes. The high bit of that second byte says
    // whether a mask follows.
    if (length <= 125) {
        out.append(char(mask | char(length)));
    } else if (length <= 65535) {
        out.append(char(mask | 126));
        char bytes[2];
        qToBigEndian(quint16(length), bytes);
        out.append(bytes, 2);
    } else {
        out.append(char(mask | 127));
        char bytes[8];
        qToBigEndian(length, bytes);
        out.append(bytes, 8);
    }
    if (!masked)
        return out + payload;
    // A fixed key keeps the bytes the same on each run. The four key bytes repeat over the
    // payload: 'a', 0x61, goes out as 0x70 under the first one, and the same XOR at the other end
    // restores it.
    const QByteArray key("\x11\x22\x33\x44", 4);
    out.append(key);
    QByteArray body = payload;
    for (qsizetype i = 0; i < body.size(); ++i)
        body[i] = char(body[i] ^ key[i % 4]);
    return out + body;
}

// A loopback listener whose every connection becomes a started peer, and what the peers saw.
class PeerServer {
public:
    PeerServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                auto peer = WebSocketPeer::create(socket);
                // The strong list lets tests look at a peer after it has ended; the weak one below
                // shows whether it is still alive and does not keep it so.
                peers.push_back(peer);
                started.push_back(peer);
                WebSocketPeer::Exchange exchange;
                // Read when the connection arrives, so plain must be set before the client
                // connects. Left empty, the exchange offers no handling of plain requests.
                if (plain)
                    exchange = [this, weak = std::weak_ptr<WebSocketPeer>(peer)](const WebSocketPeer::RequestHead& head,
                                                                                 const QByteArray& body) {
                        heads.push_back(head);
                        bodies.push_back(body);
                        if (const auto p = weak.lock())
                            p->respond(200, R"({"ok":true})");
                    };
                // Runs once the head is accepted as an upgrade. Returning a refusal ends the
                // matter with that status; the empty optional lets the upgrade go on.
                peer->start([this, weak = std::weak_ptr<WebSocketPeer>(peer)](const WebSocketPeer::RequestHead& head) {
                    heads.push_back(head);
                    if (refusal)
                        return refusal;
                    if (const auto p = weak.lock()) {
                        // This callback is stored in the peer, so capturing a shared pointer would
                        // make the peer own itself and keep it from being released. The weak one
                        // is locked per message.
                        p->onMessage = [this, weak](const QByteArray& message) {
                            messages.push_back(message);
                            if (echo) {
                                if (const auto p = weak.lock())
                                    p->send(WebSocketPeer::Text, message);
                            }
                        };
                        p->onClose = [this] { ++closes; };
                    }
                    return std::optional<WebSocketPeer::Refusal>{};
                }, exchange);
            }
        });
    }

    // A running peer keeps itself: each is ended, as the broker ends its peers when it stops.
    ~PeerServer()
    {
        // Peers still running are told to close, then the strong references go. The wait matters
        // because the callbacks capture this server: its members must outlive the last peer.
        for (const std::weak_ptr<WebSocketPeer>& weak : started) {
            if (const auto peer = weak.lock(); peer && !peer->ended())
                peer->close(1001);
        }
        peers.clear();
        waitFor([&] {
            return std::all_of(started.begin(), started.end(), [](const auto& weak) { return weak.expired(); });
        });
    }

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }

    std::vector<std::shared_ptr<WebSocketPeer>> peers;
    std::vector<std::weak_ptr<WebSocketPeer>> started;
    std::vector<WebSocketPeer::RequestHead> heads;
    std::vector<QByteArray> messages;
    std::optional<WebSocketPeer::Refusal> refusal;
    // Plain requests are handed over whole and answered {"ok":true}.
    bool plain = false;
    std::vector<QByteArray> bodies;
    bool echo = false;
    int closes = 0;

private:
    QTcpServer m_server;
};

// A raw client: what it sent and every byte it got back.
class RawClient {
public:
    explicit RawClient(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [this] { received += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [this] { closed = true; });
        socket.connectToHost(QHostAddress::LocalHost, port);
        // The client's side being connected does not mean the server has taken the connection yet,
        // so tests that read peers early wait for them too.
        waitFor("the client to connect", [this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }

    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }

    // Waits for the 101 reply and drops it from what was received.
    bool opened()
    {
        if (!waitFor("the upgrade reply", [this] { return received.contains("\r\n\r\n"); }))
            return false;
        // Four is the length of the two line ends searched for. What lies behind stays in
        // received, as a frame may have come with the reply.
        const qsizetype end = received.indexOf("\r\n\r\n") + 4;
        const QByteArray head = received.left(end);
        received.remove(0, end);
        return head.startsWith("HTTP/1.1 101 Switching Protocols\r\n");
    }

    QTcpSocket socket;
    QByteArray received;
    bool closed = false;
};

QByteArray closeFrame(quint16 code)
{
    char bytes[2];
    qToBigEndian(code, bytes);
    // A final close frame, unmasked, with a two-byte payload: 1000 gives 88 02 03 E8.
    return QByteArray("\x88\x02", 2) + QByteArray(bytes, 2);
}

TEST(WebSocketPeer, AcceptsTheSampleKeyOfTheStandardWithItsAcceptValue)
{
    EXPECT_EQ(WebSocketPeer::acceptValue(u"dGhlIHNhbXBsZSBub25jZQ=="_s), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
}

TEST(WebSocketPeer, ParsesARequestHeadOrGivesNone)
{
    // The sample mixes a double space, a tab, a line without a colon and one name twice in
    // different case. Names are folded to lower case and a later value replaces the earlier, so
    // five header lines leave three entries.
    const auto head = WebSocketPeer::parseHead(
        "GET  /run/1?x=2 HTTP/1.1\r\nUpgrade:\t websocket \r\nX-Twice: one\r\nno colon here\r\nx-twice: two\r\nHost: a:9"_ba);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->method, u"GET"_s);
    EXPECT_EQ(head->path, u"/run/1?x=2"_s);
    EXPECT_EQ(head->headers.value(u"upgrade"_s), u"websocket"_s);
    EXPECT_EQ(head->headers.value(u"x-twice"_s), u"two"_s);
    // Only the first colon divides name and value.
    EXPECT_EQ(head->headers.value(u"host"_s), u"a:9"_s);
    EXPECT_EQ(head->headers.size(), 3);

    // A request line needs exactly three words, so two and four are refused; so is a target with
    // the byte 0xFF, which occurs in no UTF-8 text.
    EXPECT_FALSE(WebSocketPeer::parseHead("GET /only-two\r\nUpgrade: websocket"_ba));
    EXPECT_FALSE(WebSocketPeer::parseHead("GET / HTTP/1.1 extra\r\n"_ba));
    EXPECT_FALSE(WebSocketPeer::parseHead("GET /\xff HTTP/1.1\r\n"_ba));
    // The offset is that of the line ends that close the head, 2 behind "ab"; -1 means the head is
    // still incomplete.
    EXPECT_EQ(WebSocketPeer::headEnd("abc"_ba), -1);
    EXPECT_EQ(WebSocketPeer::headEnd("ab\r\n\r\ncd"_ba), 2);
}

TEST(WebSocketPeer, FramesItsMessagesWithTheShortestLengthField)
{
    struct Case {
        qsizetype length;
        qsizetype header;
        quint8 lengthByte;
    };
    // Lengths on both sides of each step: 125 fits the second byte, 126 needs two more, 65535 is
    // the last for two and 65536 takes eight. A payload of 126 thus makes a frame of 130 bytes.
    for (const Case& c : {Case{0, 2, 0}, Case{125, 2, 125}, Case{126, 4, 126}, Case{65535, 4, 126}, Case{65536, 10, 127}}) {
        const QByteArray frame = WebSocketPeer::frame(WebSocketPeer::Text, QByteArray(c.length, 'x'));
        EXPECT_EQ(frame.size(), c.header + c.length) << c.length;
        EXPECT_EQ(quint8(frame[0]), 0x81) << c.length;
        // Server frames are never masked.
        EXPECT_EQ(quint8(frame[1]), c.lengthByte) << c.length;
    }
    EXPECT_EQ(qFromBigEndian<quint64>(WebSocketPeer::frame(WebSocketPeer::Binary, QByteArray(65536, 'y')).constData() + 2), 65536u);
}

TEST(WebSocketPeer, AnswersEveryRequestThatIsNoUpgradeWith400)
{
    const QByteArray key = "Sec-WebSocket-Key: k\r\n";
    struct Case {
        const char* what;
        QByteArray request;
    };
    // Each request breaks one condition and keeps the rest, so a wrong answer points to the
    // condition that was missed. The empty key is all blanks, which trimming reduces to nothing.
    const std::vector<Case> cases{
        {"a POST", "POST / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n" + key + "\r\n"},
        {"no upgrade header", "GET / HTTP/1.1\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n" + key + "\r\n"},
        {"another protocol", "GET / HTTP/1.1\r\nUpgrade: h2c\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n" + key + "\r\n"},
        {"no connection upgrade", "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: keep-alive\r\nSec-WebSocket-Version: 13\r\n" + key + "\r\n"},
        {"version 8", "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 8\r\n" + key + "\r\n"},
        {"no key", "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n\r\n"},
        {"an empty key", "GET / HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key:  \r\n\r\n"},
        {"a request line of two words", "GET /\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Version: 13\r\n" + key + "\r\n"},
    };
    for (const Case& c : cases) {
        PeerServer server;
        RawClient client(server.port());
        client.send(c.request);
        ASSERT_TRUE(waitFor(c.what, [&] { return client.closed; })) << c.what;
        EXPECT_EQ(client.received, "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                                       + QByteArray::number(kUpgradeExpected.size()) + "\r\nConnection: close\r\n\r\n"
                                       + kUpgradeExpected)
            << c.what;
        // Such a request never reaches the broker.
        EXPECT_TRUE(server.heads.empty()) << c.what;
        EXPECT_TRUE(server.peers.at(0)->ended()) << c.what;
    }
}

TEST(WebSocketPeer, UpgradesWhateverTheCaseOfTheWordAndTheOtherConnectionTokens)
{
    PeerServer server;
    RawClient client(server.port());
    // Header names and the word WebSocket vary in case, and Upgrade is the second token in its
    // list: comparing the whole value would refuse this.
    client.send("GET /run/abc HTTP/1.1\r\nupgrade: WebSocket\r\nCONNECTION: keep-alive, Upgrade\r\n"
                "sec-websocket-key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    ASSERT_TRUE(waitFor("the reply", [&] { return client.received.contains("\r\n\r\n"); }));
    EXPECT_EQ(client.received, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n");
    ASSERT_EQ(server.heads.size(), 1u);
    EXPECT_EQ(server.heads[0].path, u"/run/abc"_s);
    EXPECT_EQ(server.heads[0].headers.value(u"connection"_s), u"keep-alive, Upgrade"_s);
    EXPECT_TRUE(server.peers.at(0)->isOpen());
}

TEST(WebSocketPeer, ARefusalOfTheBrokerIsAnsweredWithItsStatusAndText)
{
    PeerServer server;
    server.refusal = WebSocketPeer::Refusal{403, u"This run is not in the run table — ask again"_s};
    RawClient client(server.port());
    client.send(upgradeRequest());
    ASSERT_TRUE(waitFor("the refusal to close the connection", [&] { return client.closed; }));
    // The dash takes three bytes in UTF-8, so the length must count bytes and not characters.
    const QByteArray body = u"This run is not in the run table — ask again"_s.toUtf8();
    EXPECT_EQ(client.received, "HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: "
                                   + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    EXPECT_FALSE(server.peers.at(0)->isOpen());
    // A refused peer never sends a frame.
    server.peers.at(0)->send(WebSocketPeer::Text, "late"_ba);
    EXPECT_EQ(WebSocketPeer::reasonPhrase(503), u"Service Unavailable"_s);
    EXPECT_EQ(WebSocketPeer::reasonPhrase(499), u"Client Error"_s);
}

TEST(WebSocketPeer, APlainPostIsHandedOverWholeToItsLengthAndAnsweredInJSON)
{
    PeerServer server;
    server.plain = true;
    {
        // The body comes in pieces; what follows it is no part of it.
        RawClient client(server.port());
        // The declared 11 bytes arrive as 6, 3 and 2: {"op": then "st then at. The quote and brace
        // that follow, and the second request, are past the end and must not reach the exchange.
        client.send("POST /ask HTTP/1.1\r\nContent-Length: 11\r\n\r\n{\"op\":");
        ASSERT_TRUE(waitFor("the head to be read", [&] { return !server.peers.empty(); }));
        client.send("\"st");
        EXPECT_TRUE(server.bodies.empty());
        client.send("at\"}GET / HTTP/1.1\r\n\r\n");
        ASSERT_TRUE(waitFor("the answer", [&] { return client.closed; }));
        EXPECT_EQ(server.bodies, std::vector<QByteArray>{R"({"op":"stat)"_ba});
        EXPECT_EQ(client.received, "HTTP/1.1 200 Success\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                                   "Connection: close\r\n\r\n{\"ok\":true}");
    }
    struct Case {
        const char* name;
        QByteArray head;
        QByteArray status;
    };
    const QByteArray limit = QByteArray::number(WebSocketPeer::kBodyLimit);
    // The limit itself is allowed and one byte more is not. That 413 comes from the head alone, as
    // no body is sent. A signed length counts as none.
    const std::vector<Case> cases{
        {"no length", "POST /ask HTTP/1.1\r\n\r\n", "411"},
        {"a signed length", "POST /ask HTTP/1.1\r\nContent-Length: +5\r\n\r\n", "411"},
        {"past the limit", "POST /ask HTTP/1.1\r\nContent-Length: " + QByteArray::number(WebSocketPeer::kBodyLimit + 1) + "\r\n\r\n",
         "413"},
        {"at the limit", "POST /ask HTTP/1.1\r\nContent-Length: " + limit + "\r\n\r\n" + QByteArray(WebSocketPeer::kBodyLimit, ' '),
         "200"},
        // Only a POST is a plain request.
        {"a GET", "GET /ask HTTP/1.1\r\nContent-Length: 2\r\n\r\n{}", "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawClient client(server.port());
        client.send(c.head);
        ASSERT_TRUE(waitFor("the answer", [&] { return client.closed; }));
        EXPECT_TRUE(client.received.startsWith("HTTP/1.1 " + c.status + ' ')) << client.received.left(80).toStdString();
    }
    ASSERT_EQ(server.bodies.size(), 2u);
    EXPECT_EQ(server.bodies.back().size(), WebSocketPeer::kBodyLimit);
}

TEST(WebSocketPeer, AHeadTooLargeOrCutShortIsDroppedWithoutAReply)
{
    {
        PeerServer server;
        RawClient client(server.port());
        // The filler alone is as long as the limit, so the unfinished head passes it without a
        // blank line ever coming.
        client.send("GET / HTTP/1.1\r\nX-Filler: " + QByteArray(WebSocketPeer::kHeadLimit, 'a'));
        ASSERT_TRUE(waitFor("the peer to drop the connection", [&] { return client.closed; }));
        EXPECT_TRUE(client.received.isEmpty());
        EXPECT_TRUE(server.heads.empty());
    }
    {
        PeerServer server;
        RawClient client(server.port());
        client.send("GET / HTTP/1.1\r\nUpgrade: websocket\r\n");
        // The server must have taken the connection before the client leaves, or there would be no
        // peer to look at.
        ASSERT_TRUE(waitFor("the peer", [&] { return server.peers.size() == 1; }));
        client.socket.disconnectFromHost();
        ASSERT_TRUE(waitFor("the peer to end", [&] { return server.peers[0]->ended(); }));
        EXPECT_TRUE(client.received.isEmpty());
    }
}

TEST(WebSocketPeer, AFrameThatCameWithTheHeadIsReadOnceTheReplyIsSent)
{
    PeerServer server;
    RawClient client(server.port());
    // Head and frame go out in one write. Bytes read past the blank line must be kept for the
    // frame reader, or this message would be lost.
    client.send(upgradeRequest() + clientFrame(WebSocketPeer::Text, "first"_ba));
    ASSERT_TRUE(client.opened());
    ASSERT_TRUE(waitFor("the message", [&] { return server.messages.size() == 1; }));
    EXPECT_EQ(server.messages[0], "first"_ba);
}

TEST(WebSocketPeer, JoinsAFragmentedMessageAndAnswersAPingWithItsPayload)
{
    PeerServer server;
    RawClient client(server.port());
    client.send(upgradeRequest());
    ASSERT_TRUE(client.opened());
    // Only the last fragment has the final bit, and the later ones use the continuation opcode.
    // The text is delivered once, as abcdef.
    client.send(clientFrame(WebSocketPeer::Text, "ab"_ba, false));
    client.send(clientFrame(WebSocketPeer::Continuation, "cd"_ba, false));
    // A ping may come between the fragments of a message.
    client.send(clientFrame(WebSocketPeer::Ping, "xyz"_ba));
    client.send(clientFrame(WebSocketPeer::Continuation, "ef"_ba, true));
    ASSERT_TRUE(waitFor("the joined message", [&] { return server.messages.size() == 1; }));
    EXPECT_EQ(server.messages[0], "abcdef"_ba);
    ASSERT_TRUE(waitFor("the pong", [&] { return client.received.size() >= 5; }));
    // 0x8A is a final pong, 3 its length. Comparing everything received also shows that the
    // fragments caused no other frame.
    EXPECT_EQ(client.received, QByteArray("\x8A\x03xyz", 5));
    EXPECT_FALSE(server.peers[0]->ended());
}

TEST(WebSocketPeer, ProtocolFaultsAreAnsweredWithTheirCloseCode)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        quint16 code;
    };
    // A final binary frame with the mask bit and marker 127, declaring one byte more than allowed.
    // Neither key nor payload follows, so the peer has to decide on the length alone.
    QByteArray tooLong("\x82\xFF", 2);
    char length[8];
    qToBigEndian(quint64(WebSocketPeer::kMessageLimit + 1), length);
    tooLong.append(length, 8);
    const std::vector<Case> cases{
        // Decided on the first two bytes, before the rest of the frame is there.
        {"an unmasked frame", QByteArray("\x81\x05", 2), 1002},
        {"a continuation of nothing", clientFrame(WebSocketPeer::Continuation, "x"_ba), 1002},
        {"an unassigned opcode", clientFrame(3, "x"_ba), 1002},
        {"a frame above 64 MiB", tooLong, 1009},
        {"a close from the run", clientFrame(WebSocketPeer::Close, QByteArray("\x03\xE8", 2)), 1000},
    };
    for (const Case& c : cases) {
        PeerServer server;
        RawClient client(server.port());
        client.send(upgradeRequest());
        ASSERT_TRUE(client.opened()) << c.what;
        client.send(c.bytes);
        ASSERT_TRUE(waitFor(c.what, [&] { return client.closed; })) << c.what;
        // The close frame is all that comes back before the connection ends. For the client's own
        // close, 03 E8 is 1000 and the same code returns.
        EXPECT_EQ(client.received, closeFrame(c.code)) << c.what;
        EXPECT_EQ(server.closes, 1) << c.what;
        EXPECT_TRUE(server.messages.empty()) << c.what;
        // Finishing again, or the connection's own end after it, tells the broker no second time.
        server.peers[0]->close(1000);
        EXPECT_EQ(server.closes, 1) << c.what;
    }
}

TEST(WebSocketPeer, TakesAMessageOfExactly64MiB)
{
    PeerServer server;
    RawClient client(server.port());
    client.send(upgradeRequest());
    ASSERT_TRUE(client.opened());
    const QByteArray message(qsizetype(WebSocketPeer::kMessageLimit), 'm');
    client.send(clientFrame(WebSocketPeer::Binary, message));
    ASSERT_TRUE(waitFor("the 64 MiB message", [&] { return server.messages.size() == 1; }, std::chrono::seconds(120)));
    EXPECT_EQ(server.messages[0].size(), message.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print both messages in full.
    EXPECT_TRUE(server.messages[0] == message);
    EXPECT_FALSE(server.peers[0]->ended());
}

TEST(WebSocketPeer, ClosingBeforeTheHandshakeSendsNothing)
{
    PeerServer server;
    RawClient client(server.port());
    ASSERT_TRUE(waitFor("the peer", [&] { return server.peers.size() == 1; }));
    bool told = false;
    // Set on the peer directly, because the server installs its own onClose only from the head
    // handler, which does not run here.
    server.peers[0]->onClose = [&] { told = true; };
    server.peers[0]->close(1001);
    ASSERT_TRUE(waitFor("the connection to close", [&] { return client.closed; }));
    EXPECT_TRUE(client.received.isEmpty());
    EXPECT_TRUE(told);
}

TEST(WebSocketPeer, ThePeerLivesWhileItRunsAndGoesWhenItFinishes)
{
    PeerServer server;
    RawClient client(server.port());
    client.send(upgradeRequest());
    ASSERT_TRUE(client.opened());
    // With the test's strong reference dropped below, the weak one shows that the running peer
    // keeps itself alive, and later that it lets go once the connection ends.
    const std::weak_ptr<WebSocketPeer> weak = server.peers[0];
    server.peers.clear();
    ASSERT_FALSE(weak.expired());
    client.send(clientFrame(WebSocketPeer::Text, "still here"_ba));
    ASSERT_TRUE(waitFor("the message", [&] { return server.messages.size() == 1; }));
    client.socket.disconnectFromHost();
    ASSERT_TRUE(waitFor("the peer to go", [&] { return weak.expired(); }));
    EXPECT_EQ(server.closes, 1);
}

// Node's `ws`, a client nobody here wrote, against the peer.
TEST(WebSocketPeer, ARealClientExchangesMessagesPingsAndACloseWithIt)
{
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CACHE_HOME"_s, qEnvironmentVariable("ORVANE_TEST_MACHINE_CACHE"));
    install.setProcessEnvironment(environment);
    // The script prints the directory it installed into; the modules lie below it. Exit code 77
    // means the test is skipped, any other but 0 that it fails.
    install.start(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/scripts/install-node-ws.sh"_s, {});
    ASSERT_TRUE(install.waitForFinished(280 * 1000));
    if (install.exitCode() == 77)
        GTEST_SKIP() << install.readAllStandardError().toStdString();
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    const QString modules = QString::fromUtf8(install.readAllStandardOutput()).trimmed() + u"/node_modules"_s;

    PeerServer server;
    server.echo = true;
    QProcess node;
    QProcessEnvironment nodeEnvironment = QProcessEnvironment::systemEnvironment();
    nodeEnvironment.insert(u"NODE_PATH"_s, modules);
    node.setProcessEnvironment(nodeEnvironment);
    node.start(u"node"_s, {qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/browser/fixtures/ws_client.js"_s,
                           u"ws://127.0.0.1:%1/run/abc?token=t"_s.arg(server.port())});
    // The peer answers on this thread, so the event loop must keep running.
    // QProcess::waitForFinished would block it and leave the client without replies.
    ASSERT_TRUE(waitFor("the client to end", [&] { return node.state() == QProcess::NotRunning; }, std::chrono::seconds(90)));
    ASSERT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    std::vector<QJsonObject> events;
    const QByteArray printed = node.readAllStandardOutput();
    SCOPED_TRACE(printed.toStdString());
    // The client prints one JSON object per line; empty lines, such as the one after the last line
    // end, are passed over.
    for (const QByteArray& line : printed.split('\n')) {
        if (!line.isEmpty())
            events.push_back(QJsonDocument::fromJson(line).object());
    }
    const auto has = [&](const QString& event, const std::function<bool(const QJsonObject&)>& check) {
        return std::any_of(events.begin(), events.end(),
                           [&](const QJsonObject& o) { return o.value(u"event"_s).toString() == event && check(o); });
    };
    EXPECT_TRUE(has(u"open"_s, [](const QJsonObject&) { return true; }));
    EXPECT_TRUE(has(u"pong"_s, [](const QJsonObject& o) { return o.value(u"data"_s).toString() == u"abc"_s; }));
    EXPECT_TRUE(has(u"message"_s, [](const QJsonObject& o) { return o.value(u"text"_s).toString() == u"hello, broker"_s; }));
    // The broker answers in text frames: the large binary message comes back whole as text.
    EXPECT_TRUE(has(u"message"_s, [](const QJsonObject& o) { return o.value(u"length"_s).toInt() == 300000; }));
    EXPECT_TRUE(has(u"close"_s, [](const QJsonObject& o) { return o.value(u"code"_s).toInt() == 1000; }));
    ASSERT_EQ(server.messages.size(), 2u);
    EXPECT_EQ(server.messages[1], QByteArray(300000, 7));
    // The process may be gone before the peer has handled the end of the connection, hence the
    // wait.
    ASSERT_TRUE(waitFor("the broker to be told", [&] { return server.closes == 1; }));
    ASSERT_EQ(server.heads.size(), 1u);
    EXPECT_EQ(server.heads[0].path, u"/run/abc?token=t"_s);
}

} // namespace
} // namespace orvane::test
