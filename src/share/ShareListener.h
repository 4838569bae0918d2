#pragma once

#include "base/ConnectionRoom.h"

#include <QHash>
#include <QList>
#include <QTcpServer>

#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;
struct sockaddr;

namespace orvane {

class ShareSnapshot;

// The share server's TCP listener and its connections; lives on the server's worker thread,
// where every connection is a small state machine on its own descriptor, all of them watched
// through one epoll set behind a single notifier.
class ShareListener final : public QTcpServer {
    Q_OBJECT

public:
    explicit ShareListener(std::shared_ptr<ShareSnapshot> snapshot);
    ~ShareListener() override;

    // Worker thread; answers with ready or failed.
    void listenOn(quint16 port);

    // For the connections: watch a descriptor for `events` (change: it is watched already), and
    // take an ended one out, deleting it once the current turn is over.
    [[nodiscard]] bool watch(int fd, quint64 ticket, quint32 events, bool change);
    void retire(quint64 ticket);

signals:
    void ready(quint16 asked, quint16 port);
    void failed(quint16 asked, bool addressInUse, const QString& message);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // Tickets start at 1; this one stands for the listening socket in the epoll set.
    static constexpr quint64 kListenTicket = 0;
    static constexpr int kAcceptsPerTurn = 16;

    // Waiters for their first bytes have tickets of their own, this bit set.
    static constexpr quint64 kWaiterBit = quint64(1) << 63;
    // How soon a waiter that has spoken is judged again while no place is there for it.
    static constexpr int kLobbyLookMs = 50;

    void dispatch();
    void sweep();
    void acceptSome();
    // Admits one accepted connection (non-blocking) from `address`, lets it wait when no place
    // is there for it, or closes it.
    void take(int fd, const sockaddr* address);
    // Serves an admitted connection, closing the one it pushed out.
    void open(int fd, quint64 ticket, std::optional<quint64> evicted);
    void wait(int fd, const QString& peer, bool spoke);
    void heardFromWaiter(quint64 key);
    void judgeWaiters();
    void closeWaiter(quint64 key);
    void armLobby();

    std::shared_ptr<ShareSnapshot> m_snapshot;
    // Every live connection by its ticket, so one pushed out of its place can be closed and an
    // event for one already ended finds nothing.
    QHash<quint64, QObject*> m_connections;
    QList<QObject*> m_retired;
    int m_epoll = -1;
    QSocketNotifier* m_events = nullptr;
    bool m_dispatching = false;
    bool m_sweepPosted = false;
    // The port every accepted connection arrived on, for the Host check.
    quint16 m_port = 0;
    // Newcomers that found every place taken, until their first bytes are in.
    ConnectionRoom::Lobby m_lobby;
    QHash<quint64, int> m_waiting;
    quint64 m_lastWaiter = 0;
    QTimer* m_lobbyTimer = nullptr;
};

} // namespace orvane
