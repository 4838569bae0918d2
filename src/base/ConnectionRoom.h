#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// Room for connections that have not yet proved themselves, under a cap in all and per peer.
// A peer is an IPv4 address or an IPv6 /64 (one device has as many addresses there as it
// likes). A full room lets a newcomer take the place of a connection that has sent nothing yet,
// the busiest peer's oldest first: silent ones give way to each other, and one that has spoken
// keeps its place over every silent one. Only a newcomer that has spoken itself may take the
// place of one part-way through its opening, and only from a peer holding at least two more
// than the newcomer's would: a flood from a few addresses then churns only its own places.
// A peer whose silent place was just taken cannot take another's at once, so the places of a
// flood that reopens each closed connection do not chase each other round the room (and
// through a real client's before its first bytes are in).
struct ConnectionRoom {
    enum class Stage {
        // Not a byte from it yet.
        silent,
        // Part-way through its opening.
        opening,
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
        // Its peer's silent place was taken a moment ago (PushedOut).
        bool pushedOutLately = false;
    };
    struct Choice {
        bool admit = false;
        // The index in `held` (arrival order) to close for the newcomer.
        std::optional<qsizetype> evict;
        bool operator==(const Choice&) const = default;
    };

    [[nodiscard]] static Choice choose(const QList<Held>& held, const Newcomer& newcomer, int limit, int perPeer);
    // The peer a host text counts for: an IPv6 address by its /64, anything else as it is.
    [[nodiscard]] static QString peerOf(const QString& host);

    // The peers whose silent place was taken lately, a bounded few, each for a moment.
    class PushedOut final {
    public:
        static constexpr qint64 kForMs = 2000;
        static constexpr qsizetype kKept = 64;
        void note(const QString& peer, qint64 nowMs);
        [[nodiscard]] bool lately(const QString& peer, qint64 nowMs) const;

    private:
        QList<std::pair<QString, qint64>> m_at;
    };
};

} // namespace orvane
