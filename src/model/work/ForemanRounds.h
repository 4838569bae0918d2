#pragma once

#include <QHash>
#include <QUuid>

namespace orvane {

// A counter per key (a product) that a foreman turn uses to tell whether a newer message came
// in while it ran: the turn keeps the count it got when it began and compares it at the end.
struct ForemanRounds {
    QHash<QUuid, qint64> current;

    // The stored count plus one (1 for a new key); stored and returned.
    qint64 bump(const QUuid& key);
    // The stored count; 0 for a key never bumped.
    [[nodiscard]] qint64 count(const QUuid& key) const { return current.value(key, 0); }

    bool operator==(const ForemanRounds&) const = default;
};

} // namespace orvane
