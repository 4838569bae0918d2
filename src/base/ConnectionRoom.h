#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// Room for connections that have not yet proved themselves, under a cap in all and per peer
// address. A full room lets a newcomer take the place of the oldest waiting connection of the
// peer holding the most, while that peer holds at least two more than the newcomer's address
// would: a flood from a few addresses then churns only its own places, and a client from any
// other address always gets in.
struct ConnectionRoom {
    struct Held {
        QString peer;
        // Still silent or part-way through its opening; one doing real work is never pushed out.
        bool waiting = true;
    };
    struct Choice {
        bool admit = false;
        // The index in `held` (arrival order) to close for the newcomer.
        std::optional<qsizetype> evict;
        bool operator==(const Choice&) const = default;
    };

    [[nodiscard]] static Choice choose(const QList<Held>& held, const QString& peer, int limit, int perPeer);
};

} // namespace orvane
