#include "base/ConnectionRoom.h"

#include <QHash>

#include <arpa/inet.h>

namespace orvane {

QString ConnectionRoom::peerOf(const QString& host)
{
    const QByteArray text = host.section(u'%', 0, 0).toLatin1();
    unsigned char bytes[16] = {};
    if (::inet_pton(AF_INET6, text.constData(), bytes) != 1)
        return host;
    // Loopback and IPv4 peers seen through a dual-stack listener are single addresses.
    bool low = true;
    for (int i = 0; i < 10; ++i)
        low = low && bytes[i] == 0;
    if (low && ((bytes[10] == 0xFF && bytes[11] == 0xFF) || (bytes[10] == 0 && bytes[11] == 0)))
        return host;
    for (int i = 8; i < 16; ++i)
        bytes[i] = 0;
    char prefix[INET6_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET6, bytes, prefix, sizeof prefix))
        return host;
    return QString::fromLatin1(prefix) + QStringLiteral("/64");
}

ConnectionRoom::Choice ConnectionRoom::choose(const QList<Held>& held, const Newcomer& newcomer, int limit, int perPeer)
{
    QHash<QString, int> counts;
    QList<QString> peers;
    peers.reserve(held.size());
    for (const Held& entry : held) {
        peers.append(peerOf(entry.peer));
        ++counts[peers.last()];
    }
    const int mine = counts.value(peerOf(newcomer.peer));
    if (mine >= perPeer)
        return {};
    if (held.size() < limit)
        return {true, std::nullopt};
    // The busiest peer's oldest place of the stage (strictly more: among equals the earliest).
    const auto busiest = [&](Stage stage) {
        std::optional<qsizetype> victim;
        int most = 0;
        for (qsizetype i = 0; i < held.size(); ++i) {
            if (held[i].stage == stage && counts.value(peers[i]) > most) {
                most = counts.value(peers[i]);
                victim = i;
            }
        }
        return std::make_pair(victim, most);
    };
    if (!newcomer.pushedOutLately) {
        if (const auto [victim, most] = busiest(Stage::silent); victim)
            return {true, victim};
    }
    if (!newcomer.spoke)
        return {};
    const auto [victim, most] = busiest(Stage::opening);
    if (!victim || most < mine + 2)
        return {};
    return {true, victim};
}

void ConnectionRoom::PushedOut::note(const QString& peer, qint64 nowMs)
{
    const QString key = peerOf(peer);
    m_at.removeIf([&](const auto& entry) { return entry.first == key || nowMs - entry.second >= kForMs; });
    if (m_at.size() >= kKept)
        m_at.removeFirst();
    m_at.append({key, nowMs});
}

bool ConnectionRoom::PushedOut::lately(const QString& peer, qint64 nowMs) const
{
    const QString key = peerOf(peer);
    for (const auto& [at, when] : m_at) {
        if (at == key && nowMs - when < kForMs)
            return true;
    }
    return false;
}

} // namespace orvane
