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
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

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

LinkServer::~LinkServer() = default;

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
    if (m_listener) {
        m_listener->close();
        m_listener.reset();
    }
    setState(State::stopped());
}

void LinkServer::admit(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        socket->deleteLater();
        return;
    }
    const std::optional<QString> host = hostText(socket->peerAddress());
    if (!host || !isLocalNetwork(*host)) {
        qCInfo(lcMobileLink, "phone link refused a connection from outside the local network");
        socket->abort();
        socket->deleteLater();
        return;
    }
    // Unauthenticated peers may not hold more than a few handshakes each, nor all of them many;
    // a full room makes a silent one give way (`ConnectionRoom`). What waits unread in the
    // kernel counts as spoken.
    const auto spoke = [](const QSslSocket* s) {
        char byte = 0;
        return ::recv(int(s->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    };
    QList<ConnectionRoom::Held> held;
    for (Pending& entry : m_pending) {
        entry.spoke = entry.spoke || spoke(entry.socket);
        held.append({entry.peer, entry.spoke ? ConnectionRoom::Stage::opening : ConnectionRoom::Stage::silent});
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const ConnectionRoom::Choice choice = ConnectionRoom::choose(
        held, {*host, spoke(socket), m_pushedOut.lately(*host, now)}, kHandshakeLimit, kHandshakeLimitPerPeer);
    if (!choice.admit || !m_identity) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    if (choice.evict) {
        const Pending& taken = m_pending.at(*choice.evict);
        if (!taken.spoke)
            m_pushedOut.note(taken.peer, now);
        QSslSocket* victim = taken.socket;
        settle(victim);
        victim->disconnect(this);
        victim->abort();
        victim->deleteLater();
    }
    m_pending.append({socket, *host});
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
    const QString peer = *host;
    const auto drop = [this, socket] {
        settle(socket);
        socket->abort();
        socket->deleteLater();
    };
    // Each of these works on this listener: tied to it, none runs once it is gone, whatever
    // becomes of the socket (a connection handed on outlives it).
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, drop);
    deadline->start(m_handshakeTimeoutMs);
    // The server answers the client's first flight, so having written anything means it spoke;
    // what waits unread in the kernel counts as spoken too, however late this turn runs.
    auto heard = std::make_shared<bool>(false);
    connect(socket, &QSslSocket::encryptedBytesWritten, this, [this, socket, heard] {
        *heard = true;
        for (Pending& entry : m_pending) {
            if (entry.socket == socket)
                entry.spoke = true;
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
