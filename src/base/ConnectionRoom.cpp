#include "base/ConnectionRoom.h"

#include <QHash>

#include <algorithm>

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
    // Judged by its first bytes, not at the door: until they are in it takes only a free place.
    if (!newcomer.spoke)
        return {};
    if (!newcomer.pushedOutLately) {
        if (const auto [victim, most] = busiest(Stage::silent); victim)
            return {true, victim};
        if (const auto [victim, most] = busiest(Stage::stalled); victim)
            return {true, victim};
    }
    const auto [opening, mostOpening] = busiest(Stage::opening);
    const auto [stalled, mostStalled] = busiest(Stage::stalled);
    // From a peer two ahead: the busier of the two stages, the one part-way longest among equals.
    const bool stalledFirst = stalled && (!opening || mostStalled >= mostOpening);
    const std::optional<qsizetype> victim = stalledFirst ? stalled : opening;
    const int most = stalledFirst ? mostStalled : mostOpening;
    if (!victim || most < mine + 2)
        return {};
    return {true, victim};
}

void ConnectionRoom::PushedOut::note(const QString& peer, qint64 nowMs, qint64 forMs)
{
    const QString key = peerOf(peer);
    m_until.removeIf([&](const auto& entry) { return entry.first == key || entry.second <= nowMs; });
    if (m_until.size() >= kKept)
        m_until.removeFirst();
    m_until.append({key, nowMs + forMs});
}

bool ConnectionRoom::PushedOut::lately(const QString& peer, qint64 nowMs) const
{
    const QString key = peerOf(peer);
    for (const auto& [at, until] : m_until) {
        if (at == key && nowMs < until)
            return true;
    }
    return false;
}

bool ConnectionRoom::Lobby::enter(quint64 key, const QString& peer, bool spoke, qint64 nowMs,
                                  std::optional<quint64>& pushed)
{
    pushed.reset();
    QList<Held> held;
    held.reserve(m_waiters.size());
    for (const Waiter& waiter : std::as_const(m_waiters))
        held.append({waiter.peer, Stage::silent});
    // Here every newcomer takes a silent one's place, as one that has spoken does in the room.
    const Choice choice = choose(held, {peer, true, m_pushedOut.lately(peer, nowMs)}, m_limit, m_perPeer);
    if (!choice.admit)
        return false;
    if (choice.evict) {
        const Waiter taken = m_waiters.takeAt(*choice.evict);
        m_pushedOut.note(taken.peer, nowMs);
        pushed = taken.key;
    }
    m_waiters.append({key, peer, nowMs, spoke});
    return true;
}

void ConnectionRoom::Lobby::leave(quint64 key)
{
    m_waiters.removeIf([key](const Waiter& waiter) { return waiter.key == key; });
}

void ConnectionRoom::Lobby::markSpoken(quint64 key)
{
    for (Waiter& waiter : m_waiters) {
        if (waiter.key == key)
            waiter.spoke = true;
    }
}

bool ConnectionRoom::Lobby::anySpoken() const
{
    return std::any_of(m_waiters.begin(), m_waiters.end(), [](const Waiter& waiter) { return waiter.spoke; });
}

QList<quint64> ConnectionRoom::Lobby::overdue(qint64 nowMs, qint64 silentMs, qint64 spokenMs) const
{
    QList<quint64> keys;
    for (const Waiter& waiter : m_waiters) {
        if (nowMs - waiter.since >= (waiter.spoke ? spokenMs : silentMs))
            keys.append(waiter.key);
    }
    return keys;
}

std::optional<qint64> ConnectionRoom::Lobby::nextDue(qint64 silentMs, qint64 spokenMs) const
{
    std::optional<qint64> next;
    for (const Waiter& waiter : m_waiters) {
        const qint64 due = waiter.since + (waiter.spoke ? spokenMs : silentMs);
        if (!next || due < *next)
            next = due;
    }
    return next;
}

} // namespace orvane
