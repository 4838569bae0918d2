#pragma once

#include "base/ConnectionRoom.h"
#include "share/ShareLink.h"

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace orvane {

// The links and host names the share server's network thread reads instead of the
// main-thread store. Every member takes the lock; none holds it while calling out, except
// the answer-name lookup, which runs under it by design (at most once per 30 s).
class ShareSnapshot final {
public:
    // At most this many connections are served at once, and at most kPerPeer from one address.
    // When all are taken, a newcomer waits for its first bytes (in the listener) and then
    // takes the place of one that has sent nothing yet or of one whose head has stalled, the
    // oldest of the peer holding the most (`ConnectionRoom`), so hosts flooding from many
    // addresses cannot shut every phone out.
    static constexpr int kMaxOpen = 48;
    static constexpr int kPerPeer = 8;
    // Connections whose answer is sent wait for the peer to close apart from those counts, so a
    // client reconnecting at once is not refused by its own finished connection; their number
    // is capped too, and each waits at most kDrainMs.
    static constexpr int kMaxDraining = 48;
    static constexpr int kDrainMs = 5000;

    ShareSnapshot();

    // Later links win over earlier ones with the same token.
    void replaceLinks(const QList<ShareLink>& links);
    [[nodiscard]] std::optional<ShareLink> link(const QString& token) const;
    // The lowercased names a Host header may carry, recomputed when older than 30 s.
    [[nodiscard]] QSet<QString> currentNames();
    // Where the fresh names come from; tests put a fixed list in.
    void setNameSource(std::function<QSet<QString>()> source);
    // Whether a peer may connect: loopback, or inside a network of this computer's own
    // interfaces (refreshed with the names).
    [[nodiscard]] bool peerAllowed(const QString& host);

    // A connection counted in: its ticket (never 0), and the one it pushed out, which the caller
    // closes. False when there is no room for it.
    struct Admission {
        quint64 ticket = 0;
        std::optional<quint64> evicted;
        explicit operator bool() const { return ticket != 0; }
    };
    // `spoke` tells of a held one that has sent nothing so far whether bytes wait for it now
    // (called under the lock); `newcomerSpoke`, whether the newcomer's first bytes are in
    // (until they are, only a free place is given).
    [[nodiscard]] Admission admit(const QString& peer, const std::function<bool(quint64 ticket)>& spoke = {},
                                  bool newcomerSpoke = false);
    // Its first bytes are in: from now on no silent newcomer takes its place.
    void spoke(quint64 ticket);
    // It spoke and never sent its whole head: it goes as a flood's does, its peer taking no
    // other place for a while, so it cannot make up for it with a slow real client's.
    void stalledOut(quint64 ticket);
    // How many places connections from this peer hold.
    [[nodiscard]] int heldBy(const QString& peer) const;
    // Its head is in: from now on it is never pushed out.
    void answering(quint64 ticket);
    // Counts it out again; an unknown or pushed-out ticket changes nothing.
    void release(quint64 ticket);
    [[nodiscard]] int open() const;
    // Newcomers waiting for their first bytes while every place is taken, as the listener
    // last counted them.
    void noteWaiting(int count);
    [[nodiscard]] int waiting() const;
    // A finished connection waiting for its peer to close; false when too many already wait.
    [[nodiscard]] bool beginDrain();
    void endDrain();
    [[nodiscard]] int draining() const;

    // How long a connection may stay without sending a byte; 5 s unless a test holds them longer.
    void setFirstByteDeadlineMs(int ms);
    [[nodiscard]] int firstByteDeadlineMs() const;
    // How long a connection may take to send its head; 10 s unless a test holds them longer.
    void setHeadDeadlineMs(int ms);
    [[nodiscard]] int headDeadlineMs() const;
    // How long an answer may go without the peer taking any of it; 30 s unless a test says.
    void setSendStallMs(int ms);
    [[nodiscard]] int sendStallMs() const;

private:
    mutable QMutex m_lock;
    QHash<QString, ShareLink> m_links;
    QSet<QString> m_names;
    QElapsedTimer m_namesAt;
    std::function<QSet<QString>()> m_nameSource;
    QList<QPair<QHostAddress, int>> m_subnets;
    QElapsedTimer m_subnetsAt;
    struct Held {
        quint64 ticket = 0;
        QString peer;
        ConnectionRoom::Stage stage = ConnectionRoom::Stage::silent;
        // When its first bytes were seen.
        qint64 spokeAt = 0;
    };
    // In arrival order.
    QList<Held> m_held;
    ConnectionRoom::PushedOut m_pushedOut;
    quint64 m_lastTicket = 0;
    int m_draining = 0;
    int m_waiting = 0;
    int m_firstByteDeadlineMs = 5000;
    int m_headDeadlineMs = 10000;
    int m_sendStallMs = 30000;
};

} // namespace orvane
