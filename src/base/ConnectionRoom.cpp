#include "base/ConnectionRoom.h"

#include <QHash>

namespace orvane {

ConnectionRoom::Choice ConnectionRoom::choose(const QList<Held>& held, const QString& peer, int limit, int perPeer)
{
    QHash<QString, int> counts;
    for (const Held& entry : held)
        ++counts[entry.peer];
    const int mine = counts.value(peer);
    if (mine >= perPeer)
        return {};
    if (held.size() < limit)
        return {true, std::nullopt};
    std::optional<qsizetype> victim;
    int most = 0;
    for (qsizetype i = 0; i < held.size(); ++i) {
        // Strictly more: among equals the earliest, which is the oldest.
        if (held[i].waiting && counts.value(held[i].peer) > most) {
            most = counts.value(held[i].peer);
            victim = i;
        }
    }
    if (!victim || most < mine + 2)
        return {};
    return {true, victim};
}

} // namespace orvane
