#include "phonelink/LinkServer.h"

#include "base/ConnectionRoom.h"
#include "model/common/UiText.h"
#include "phonelink/LinkAdvertiser.h"
#include "phonelink/LinkIdentity.h"
#include "phonelink/LinkLog.h"

#include <QDateTime>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSocketNotifier>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <limits>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvane {

struct LinkServer::Identity {
    QSslKey key;
    QSslCertificate certificate;
};

class LinkServer::Listener final : public QTcpServer {
public:
    explicit Listener(LinkServer& owner) : m_owner(owner) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_owner.admit(descriptor); }

private:
    LinkServer& m_owner;
};

LinkServer::LinkServer(QObject* parent)
    : QObject(parent)
    , m_advertiser(std::make_unique<LinkAdvertiser>())
{
}

LinkServer::~LinkServer()
{
    for (const qintptr descriptor : m_waiting.keys())
        closeWaiter(descriptor);
}

bool LinkServer::hasListener() const { return m_listener != nullptr; }

void LinkServer::setState(const State& state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (onState)
        onState(m_state);
}

void LinkServer::start(const LinkIdentity& identity, quint16 port, const QString& serviceName, const QString& desktopID)
{
    if (m_listener)
        return;
    m_startedWith = StartedWith{port, serviceName, desktopID};
    auto tls = std::make_unique<Identity>();
    if (!identity.tlsIdentity(tls->key, tls->certificate)) {
        setState(State::failed(uiText("Orvane could not make its own certificate for the phone link.")));
        return;
    }
    m_identity = std::move(tls);
    setState(State::starting());
    auto listener = std::make_unique<Listener>(*this);
    // Qt sets SO_REUSEADDR and never SO_REUSEPORT, so a second copy cannot share the port.
    bool listening = listener->listen(QHostAddress::Any, port);
    if (!listening && port != 0) {
        if (listener->serverError() == QAbstractSocket::AddressInUseError)
            qCInfo(lcMobileLink, "phone link: port %hu is taken — listening on a free one", port);
        m_startedWith->port = 0;
        listening = listener->listen(QHostAddress::Any, 0);
    }
    if (!listening) {
        const QString error = listener->errorString();
        setState(State::failed(uiText("The phone link could not open a port: %@", {error})));
        return;
    }
    m_listener = std::move(listener);
    const quint16 got = m_listener->serverPort();
    m_advertiser->publish(serviceName, QStringLiteral("_orvane-link._tcp"), got,
                          {{QStringLiteral("id"), desktopID}, {QStringLiteral("v"), QStringLiteral("1")}});
    setState(State::listening(got));
    qCInfo(lcMobileLink, "phone link listening on %hu", got);
}

void LinkServer::stop()
{
    m_advertiser->withdraw();
    // Nobody takes them in any more.
    for (const qintptr descriptor : m_waiting.keys())
        closeWaiter(descriptor);
    if (m_listener) {
        m_listener->close();
        m_listener.reset();
    }
    setState(State::stopped());
}

namespace {

qint64 linkNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// What waits unread in the kernel counts as spoken.
bool linkBytesWait(qintptr descriptor)
{
    char byte = 0;
    return ::recv(int(descriptor), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

} // namespace

void LinkServer::admit(qintptr descriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const std::optional<QString> host = ::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&address), &length) == 0
                                            ? hostText(QHostAddress(reinterpret_cast<const sockaddr*>(&address)))
                                            : std::nullopt;
    if (!host || !isLocalNetwork(*host)) {
        if (host)
            qCInfo(lcMobileLink, "phone link refused a connection from outside the local network");
        ::close(int(descriptor));
        return;
    }
    if (!m_identity) {
        ::close(int(descriptor));
        return;
    }
    // Unauthenticated peers may not hold more than a few handshakes each, nor all of them many;
    // a full room makes a silent one or a stalled one give way (`ConnectionRoom`). A newcomer
    // that finds no place waits: one with nothing sent yet is judged once it has spoken.
    const qint64 now = linkNowMs();
    const bool spoke = linkBytesWait(descriptor);
    const ConnectionRoom::Choice choice = judge(*host, spoke, now);
    if (choice.admit)
        return handshake(descriptor, *host, choice, spoke, now);
    const QString peer = ConnectionRoom::peerOf(*host);
    const auto mine = std::count_if(m_pending.begin(), m_pending.end(),
                                    [&](const Pending& entry) { return ConnectionRoom::peerOf(entry.peer) == peer; });
    if (mine < kHandshakeLimitPerPeer)
        return wait(descriptor, *host, spoke, now);
    ::close(int(descriptor));
}

ConnectionRoom::Choice LinkServer::judge(const QString& peer, bool spoke, qint64 now)
{
    QList<ConnectionRoom::Held> held;
    held.reserve(m_pending.size());
    for (Pending& entry : m_pending) {
        if (!entry.spoke && linkBytesWait(entry.socket->socketDescriptor())) {
            entry.spoke = true;
            entry.movedAt = now;
        }
        held.append({entry.peer, entry.spoke ? ConnectionRoom::spokenStage(entry.movedAt, now) : ConnectionRoom::Stage::silent});
    }
    return ConnectionRoom::choose(held, {peer, spoke, m_pushedOut.lately(peer, now)}, kHandshakeLimit,
                                  kHandshakeLimitPerPeer);
}

void LinkServer::handshake(qintptr descriptor, const QString& peer, const ConnectionRoom::Choice& choice, bool spoke,
                           qint64 now)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(int(descriptor));
        socket->deleteLater();
        return;
    }
    if (choice.evict) {
        const Pending& taken = m_pending.at(*choice.evict);
        // A stalled one's peer waits as long as the newcomer may take for its handshake: it
        // cannot take the place back while a slow real client is still in it.
        if (!taken.spoke)
            m_pushedOut.note(taken.peer, now);
        else if (ConnectionRoom::spokenStage(taken.movedAt, now) == ConnectionRoom::Stage::stalled)
            m_pushedOut.note(taken.peer, now, m_handshakeTimeoutMs);
        QSslSocket* victim = taken.socket;
        settle(victim);
        victim->disconnect(this);
        victim->abort();
        victim->deleteLater();
    }
    m_pending.append({socket, peer, spoke, spoke ? now : 0});
    socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    const int idle = kKeepAliveIdleSeconds;
    ::setsockopt(int(descriptor), IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle));

    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setProtocol(QSsl::TlsV1_3OrLater);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls.setLocalCertificate(m_identity->certificate);
    tls.setPrivateKey(m_identity->key);
    socket->setSslConfiguration(tls);

    const QPointer<QSslSocket> guarded(socket);
    const auto drop = [this, socket] {
        settle(socket);
        socket->abort();
        socket->deleteLater();
    };
    // Each of these works on this listener: tied to it, none runs once it is gone, whatever
    // becomes of the socket (a connection handed on outlives it).
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    // One that spoke and never finished goes as a flood's does: its peer takes no other place
    // for a while, so it cannot make up for it with a slow real client's.
    connect(deadline, &QTimer::timeout, this, [this, socket, drop] {
        for (const Pending& entry : std::as_const(m_pending)) {
            if (entry.socket == socket && entry.spoke)
                m_pushedOut.note(entry.peer, linkNowMs(), m_handshakeTimeoutMs);
        }
        drop();
    });
    deadline->start(m_handshakeTimeoutMs);
    // The server answers the client's first flight, so having written anything means it spoke;
    // what waits unread in the kernel counts as spoken too, however late this turn runs.
    auto heard = std::make_shared<bool>(false);
    // Its part of the handshake is timed from this side's answer: how long this side took,
    // however busy, counts against nobody.
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, socket, heard] {
        *heard = true;
        for (Pending& entry : m_pending) {
            if (entry.socket == socket) {
                entry.spoke = true;
                entry.movedAt = linkNowMs();
            }
        }
    });
    auto* firstByte = new QTimer(socket);
    firstByte->setSingleShot(true);
    connect(firstByte, &QTimer::timeout, this, [socket, heard, drop] {
        char byte = 0;
        if (!*heard && ::recv(int(socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0)
            drop();
    });
    firstByte->start(m_firstByteTimeoutMs);
    connect(socket, &QSslSocket::encrypted, this, [this, guarded, deadline, firstByte, peer] {
        if (!guarded)
            return;
        settle(guarded.data());
        deadline->stop();
        firstByte->stop();
        guarded->disconnect(this);
        if (onConnection)
            onConnection(guarded.data(), peer);
        else
            guarded->deleteLater();
    });
    const auto fail = [this, guarded] {
        if (guarded && !guarded->isEncrypted()) {
            settle(guarded.data());
            guarded->abort();
            guarded->deleteLater();
        }
    };
    connect(socket, &QObject::destroyed, this, [this, socket] { settle(socket); });
    connect(socket, &QSslSocket::disconnected, this, fail);
    connect(socket, &QSslSocket::errorOccurred, this, fail);
    connect(socket, &QSslSocket::sslErrors, this, fail);
    socket->startServerEncryption();
}

void LinkServer::wait(qintptr descriptor, const QString& peer, bool spoke, qint64 now)
{
    std::optional<quint64> pushed;
    if (!m_lobby.enter(quint64(descriptor), peer, spoke, now, pushed)) {
        ::close(int(descriptor));
        return;
    }
    if (pushed)
        closeWaiter(qintptr(*pushed));
    // Watched until its first bytes are in; what it sent then waits in the kernel.
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    notifier->setEnabled(!spoke);
    connect(notifier, &QSocketNotifier::activated, this, [this, descriptor] { heardFromWaiter(descriptor); });
    m_waiting.insert(descriptor, notifier);
    armLobby();
}

void LinkServer::heardFromWaiter(qintptr descriptor)
{
    QSocketNotifier* notifier = m_waiting.value(descriptor);
    if (!notifier)
        return;
    char byte = 0;
    const ssize_t got = ::recv(int(descriptor), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    // Gone before a word.
    if (got <= 0)
        return closeWaiter(descriptor);
    notifier->setEnabled(false);
    m_lobby.markSpoken(quint64(descriptor));
    judgeWaiters();
}

void LinkServer::judgeWaiters()
{
    const qint64 now = linkNowMs();
    for (const quint64 key : m_lobby.overdue(now, m_firstByteTimeoutMs, m_handshakeTimeoutMs))
        closeWaiter(qintptr(key));
    // In the order they came; each one admitted changes the room for the next.
    const QList<ConnectionRoom::Lobby::Waiter> waiters = m_lobby.waiters();
    for (const ConnectionRoom::Lobby::Waiter& waiter : waiters) {
        if (!waiter.spoke || !m_identity)
            continue;
        const ConnectionRoom::Choice choice = judge(waiter.peer, true, now);
        if (!choice.admit)
            continue;
        m_lobby.leave(waiter.key);
        delete m_waiting.take(qintptr(waiter.key));
        handshake(qintptr(waiter.key), waiter.peer, choice, true, now);
    }
    armLobby();
}

void LinkServer::closeWaiter(qintptr descriptor)
{
    m_lobby.leave(quint64(descriptor));
    if (QSocketNotifier* notifier = m_waiting.take(descriptor)) {
        delete notifier;
        ::close(int(descriptor));
    }
}

void LinkServer::armLobby()
{
    if (!m_lobbyTimer) {
        m_lobbyTimer = new QTimer(this);
        m_lobbyTimer->setSingleShot(true);
        m_lobbyTimer->setTimerType(Qt::PreciseTimer);
        connect(m_lobbyTimer, &QTimer::timeout, this, &LinkServer::judgeWaiters);
    }
    const std::optional<qint64> due = m_lobby.nextDue(m_firstByteTimeoutMs, m_handshakeTimeoutMs);
    if (!due) {
        m_lobbyTimer->stop();
        return;
    }
    // One that has spoken is judged again a moment later, when a place may have stalled or
    // been set free.
    qint64 wait = *due - linkNowMs();
    if (m_lobby.anySpoken())
        wait = std::min<qint64>(wait, kLobbyLookMs);
    m_lobbyTimer->start(int(std::clamp<qint64>(wait, 0, std::numeric_limits<int>::max())));
}

void LinkServer::settle(QSslSocket* socket)
{
    m_pending.removeIf([socket](const Pending& entry) { return entry.socket == socket; });
}

bool LinkServer::isLocalNetwork(const QString& text)
{
    const QString host = text.section(u'%', 0, 0);
    if (host.isEmpty())
        return false;
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        // Qt also takes short forms ("10.1"); only the full dotted form counts.
        if (host.count(u'.') != 3)
            return false;
        const quint32 v4 = address.toIPv4Address();
        const quint32 a = v4 >> 24;
        const quint32 b = (v4 >> 16) & 0xFF;
        return a == 10 || a == 127 || (a == 169 && b == 254) || (a == 172 && (b & 0xF0) == 0x10)
               || (a == 192 && b == 168);
    }
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return false;
    const Q_IPV6ADDR x = address.toIPv6Address();
    if (address.isEqual(QHostAddress::LocalHostIPv6, QHostAddress::StrictConversion))
        return true;
    if ((x[0] & 0xFE) == 0xFC)
        return true;
    if (x[0] == 0xFE && x[1] >= 0x80 && x[1] <= 0xBF)
        return true;
    bool mapped = x[10] == 0xFF && x[11] == 0xFF;
    for (int i = 0; i < 10; ++i)
        mapped = mapped && x[i] == 0;
    if (mapped)
        return isLocalNetwork(QStringLiteral("%1.%2.%3.%4").arg(x[12]).arg(x[13]).arg(x[14]).arg(x[15]));
    return false;
}

std::optional<QString> LinkServer::hostText(const QHostAddress& address)
{
    if (address.isNull())
        return std::nullopt;
    // A dual-stack listener sees IPv4 peers as ::ffff:a.b.c.d; they are named as IPv4.
    bool mapped = false;
    const quint32 v4 = address.toIPv4Address(&mapped);
    if (mapped && address.protocol() == QAbstractSocket::IPv6Protocol)
        return QHostAddress(v4).toString();
    return address.toString();
}

std::optional<QString> LinkServer::localHostName()
{
    QString name = QHostInfo::localHostName();
    if (name.isEmpty())
        return std::nullopt;
    name = name.section(u'.', 0, 0);
    if (name.isEmpty())
        return std::nullopt;
    return name + QStringLiteral(".local");
}

QStringList LinkServer::pairingHostsOf(const QList<InterfaceAddress>& interfaces, const std::optional<QString>& hostName)
{
    // Wired and wireless interfaces only; bridges, tunnels and containers' links are not where
    // a phone on the same Wi-Fi reaches the computer.
    static const QStringList taken{QStringLiteral("en"), QStringLiteral("eth"), QStringLiteral("wl")};
    static const QStringList virtualNames{QStringLiteral("docker"), QStringLiteral("br-"),  QStringLiteral("veth"),
                                          QStringLiteral("virbr"),  QStringLiteral("tun"),  QStringLiteral("wg")};
    QStringList hosts;
    for (const InterfaceAddress& entry : interfaces) {
        if (!entry.up || entry.loopback || entry.address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const auto startsWithAny = [&](const QStringList& prefixes) {
            return std::any_of(prefixes.begin(), prefixes.end(),
                               [&](const QString& p) { return entry.interfaceName.startsWith(p); });
        };
        if (!startsWithAny(taken) || startsWithAny(virtualNames))
            continue;
        const QString text = QHostAddress(entry.address.toIPv4Address()).toString();
        if (isLocalNetwork(text) && !hosts.contains(text))
            hosts.append(text);
    }
    if (hostName)
        hosts.append(*hostName);
    return hosts;
}

QStringList LinkServer::pairingHosts()
{
    QList<InterfaceAddress> found;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            found.append({interface.name(), bool(flags & QNetworkInterface::IsUp),
                          bool(flags & QNetworkInterface::IsLoopBack), entry.ip()});
    }
    return pairingHostsOf(found, localHostName());
}

} // namespace orvane
