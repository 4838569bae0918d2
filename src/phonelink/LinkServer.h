#pragma once

#include "base/ConnectionRoom.h"

#include <QHash>
#include <QList>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
class QSslSocket;
class QTimer;

namespace orvane {

class LinkAdvertiser;
class LinkIdentity;

// The listening side of the phone link: one TLS 1.3 service on the local network, advertised
// over DNS-SD. A peer off the local network is refused before any TLS byte is read; an
// admitted connection is handed on once its TLS handshake is done. Main thread only; the
// static network functions hold no state and may be called from any thread.
class LinkServer final : public QObject {
    Q_OBJECT

public:
    struct State {
        enum class Kind { Stopped, Starting, Listening, Failed };
        Kind kind = Kind::Stopped;
        quint16 port = 0;
        QString message;
        bool operator==(const State&) const = default;

        [[nodiscard]] static State stopped() { return {}; }
        [[nodiscard]] static State starting() { return {Kind::Starting, 0, {}}; }
        [[nodiscard]] static State listening(quint16 port) { return {Kind::Listening, port, {}}; }
        [[nodiscard]] static State failed(QString message) { return {Kind::Failed, 0, std::move(message)}; }
    };
    struct StartedWith {
        quint16 port = 0;
        QString serviceName;
        QString desktopID;
    };

    explicit LinkServer(QObject* parent = nullptr);
    ~LinkServer() override;

    [[nodiscard]] const State& state() const { return m_state; }
    [[nodiscard]] const std::optional<StartedWith>& startedWith() const { return m_startedWith; }
    [[nodiscard]] bool hasListener() const;
    [[nodiscard]] int handshakesInFlight() const { return int(m_pending.size()); }
    // Newcomers that found every handshake place taken, waiting for their first bytes.
    [[nodiscard]] int waitingForFirstBytes() const { return int(m_lobby.waiters().size()); }

    // Called on every real change of the state.
    std::function<void(const State&)> onState;
    // An admitted connection whose TLS is up, with the peer's host text; the callee owns it.
    std::function<void(QSslSocket* socket, const QString& peer)> onConnection;

    // Nothing happens while a listener exists.
    void start(const LinkIdentity& identity, quint16 port, const QString& serviceName, const QString& desktopID);
    void stop();

    // TLS handshakes in flight: in all and per peer. A newcomer that finds them all taken
    // waits for its first bytes (as many newcomers as there are places), and is then given the
    // place of one that has sent nothing or of one whose handshake has stalled, the oldest of
    // the peer holding the most (`ConnectionRoom`), or waits on for one to stall or free. A
    // peer that sends nothing at all is let go sooner.
    static constexpr int kHandshakeLimit = 16;
    static constexpr int kHandshakeLimitPerPeer = 4;
    static constexpr int kHandshakeTimeoutMs = 10000;
    static constexpr int kFirstByteTimeoutMs = 5000;
    static constexpr int kKeepAliveIdleSeconds = 20;
    // How soon a waiter that has spoken is judged again while no place is there for it.
    static constexpr int kLobbyLookMs = 50;
    // The handshake's deadlines for the connections admitted from now on (tests hold them
    // longer or shorter).
    void setDeadlines(int handshakeMs, int firstByteMs)
    {
        m_handshakeTimeoutMs = handshakeMs;
        m_firstByteTimeoutMs = firstByteMs;
    }

    [[nodiscard]] static bool isLocalNetwork(const QString& host);
    [[nodiscard]] static std::optional<QString> hostText(const QHostAddress& address);
    [[nodiscard]] static std::optional<QString> localHostName();
    [[nodiscard]] static QStringList pairingHosts();
    // The pairing hosts out of an interface list: (interface name, up, loopback, address).
    struct InterfaceAddress {
        QString interfaceName;
        bool up = false;
        bool loopback = false;
        QHostAddress address;
    };
    [[nodiscard]] static QStringList pairingHostsOf(const QList<InterfaceAddress>& interfaces,
                                                    const std::optional<QString>& hostName);

private:
    class Listener;

    void setState(const State& state);
    void admit(qintptr descriptor);
    // The room's answer for a newcomer from `peer` now.
    [[nodiscard]] ConnectionRoom::Choice judge(const QString& peer, bool spoke, qint64 now);
    // Starts the handshake of an admitted newcomer, closing the one it takes the place of.
    void handshake(qintptr descriptor, const QString& peer, const ConnectionRoom::Choice& choice, bool spoke, qint64 now);
    void wait(qintptr descriptor, const QString& peer, bool spoke, qint64 now);
    void heardFromWaiter(qintptr descriptor);
    void judgeWaiters();
    void closeWaiter(qintptr descriptor);
    void armLobby();

    State m_state;
    std::optional<StartedWith> m_startedWith;
    std::unique_ptr<Listener> m_listener;
    std::unique_ptr<LinkAdvertiser> m_advertiser;
    struct Identity;
    std::unique_ptr<Identity> m_identity;
    struct Pending {
        QSslSocket* socket = nullptr;
        QString peer;
        // Its first flight is in: a silent newcomer never takes its place.
        bool spoke = false;
        // When its handshake last moved on: its first bytes seen, or this side's answer out.
        qint64 movedAt = 0;
    };
    // In arrival order; an entry goes when its handshake ends, however it ends.
    QList<Pending> m_pending;
    ConnectionRoom::PushedOut m_pushedOut;
    ConnectionRoom::Lobby m_lobby{kHandshakeLimit, kHandshakeLimitPerPeer};
    // The waiters' descriptors are watched until their first bytes are in.
    QHash<qintptr, QSocketNotifier*> m_waiting;
    QTimer* m_lobbyTimer = nullptr;
    int m_handshakeTimeoutMs = kHandshakeTimeoutMs;
    int m_firstByteTimeoutMs = kFirstByteTimeoutMs;
    void settle(QSslSocket* socket);
};

} // namespace orvane
