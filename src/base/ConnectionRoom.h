#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// Room for connections that have not yet proved themselves, under a cap in all and per peer.
// A peer is an IPv4 address or an IPv6 /64 (one device has as many addresses there as it
// likes). A newcomer is judged by its first bytes: before they are in it takes only a free
// place (and waits in the Lobby for them when there is none). A full room lets a newcomer that
// has spoken take the place of a connection that has sent nothing yet, the busiest peer's
// oldest first, and one that has spoken keeps its place for as long as a real first flight
// takes; past that, one still part-way through its opening has stalled, and gives way next.
// One part-way through its opening within that time gives way only to a peer holding at
// least two fewer than its own would: a flood from a few addresses then churns only its own
// places.
// A peer whose place was just taken cannot take another's at once, so the places of a flood
// that reopens each closed connection do not chase each other round the room.
struct ConnectionRoom {
    enum class Stage {
        // Not a byte from it yet.
        silent,
        // Part-way through its opening, and no longer than a real first flight takes.
        opening,
        // Part-way through its opening for longer than that.
        stalled,
        // Doing real work: never pushed out.
        working,
    };
    struct Held {
        QString peer;
        Stage stage = Stage::silent;
    };
    struct Newcomer {
        QString peer;
        // Its first bytes are in already.
        bool spoke = false;
        // Its peer's place was taken a moment ago (PushedOut).
        bool pushedOutLately = false;
    };
    struct Choice {
        bool admit = false;
        // The index in `held` (arrival order) to close for the newcomer.
        std::optional<qsizetype> evict;
        bool operator==(const Choice&) const = default;
    };

    // How long a real client takes for its part of an opening, on a busy machine too, once it
    // has started it (its first bytes) or been answered (the server's flight is out): a
    // handshake or a request head on the loopback or a local network takes milliseconds.
    static constexpr qint64 kFirstFlightMs = 1000;

    [[nodiscard]] static Choice choose(const QList<Held>& held, const Newcomer& newcomer, int limit, int perPeer);
    // The stage of one that has spoken and is not yet at work, its opening last moved on at
    // `movedAtMs` (its first bytes, or the server's answer to them).
    [[nodiscard]] static Stage spokenStage(qint64 movedAtMs, qint64 nowMs)
    {
        return nowMs - movedAtMs < kFirstFlightMs ? Stage::opening : Stage::stalled;
    }
    // The peer a host text counts for: an IPv6 address by its /64, anything else as it is.
    [[nodiscard]] static QString peerOf(const QString& host);

    // The peers whose place was taken lately, a bounded few, each for a while: a silent one's
    // for a moment, a stalled one's for as long as the one that took it may take for its
    // opening (it cannot lose that place to the peer it pushed out, however slow it is).
    class PushedOut final {
    public:
        static constexpr qint64 kForMs = 2000;
        static constexpr qsizetype kKept = 64;
        void note(const QString& peer, qint64 nowMs, qint64 forMs = kForMs);
        [[nodiscard]] bool lately(const QString& peer, qint64 nowMs) const;

    private:
        // The peer and until when.
        QList<std::pair<QString, qint64>> m_until;
    };

    // Newcomers that found no place in the room wait here: one with nothing sent yet to be
    // judged once it has spoken, not at the door; one that has spoken for a place it may take
    // (one stalled or set free), until its listener's deadline. Under its own caps, a newcomer
    // takes any waiter's place, the busiest peer's oldest first, unless its peer was pushed
    // out of here a moment ago. Keys are the listener's own (a descriptor, a ticket).
    class Lobby final {
    public:
        struct Waiter {
            quint64 key = 0;
            QString peer;
            qint64 since = 0;
            bool spoke = false;
        };
        Lobby(int limit, int perPeer) : m_limit(limit), m_perPeer(perPeer) {}

        // Takes a newcomer in (one that has spoken already waits for a place), pushing out the
        // waiter given in `pushed` (which the caller closes); false when there is no place.
        [[nodiscard]] bool enter(quint64 key, const QString& peer, bool spoke, qint64 nowMs,
                                 std::optional<quint64>& pushed);
        void leave(quint64 key);
        void markSpoken(quint64 key);
        [[nodiscard]] const QList<Waiter>& waiters() const { return m_waiters; }
        [[nodiscard]] bool anySpoken() const;
        // Those waiting longer than they may: silent ones after `silentMs`, spoken ones after
        // `spokenMs`, both counted from their arrival.
        [[nodiscard]] QList<quint64> overdue(qint64 nowMs, qint64 silentMs, qint64 spokenMs) const;
        // When the next one becomes overdue; none when nobody waits.
        [[nodiscard]] std::optional<qint64> nextDue(qint64 silentMs, qint64 spokenMs) const;

    private:
        int m_limit;
        int m_perPeer;
        QList<Waiter> m_waiters;
        PushedOut m_pushedOut;
    };
};

} // namespace orvane
