/*
 * Holds behind one mutex what the main thread and the network thread share: the links by token,
 * cached names and subnets, and the table of connections. A connection enters through admit, which
 * hands out a ticket; spoke and answering move it from silent through opening to working, and
 * release takes it out. Peers pushed out or stalled are noted in m_pushedOut, which admit consults
 * for later newcomers. The mutex is not recursive, so a callback run under it must not call back
 * into this object.
 */
#include "share/ShareSnapshot.h"

#include "base/ConnectionRoom.h"
#include "share/ShareServer.h"

#include <QDateTime>
#include <QMutexLocker>

#include <algorithm>
#include <chrono>

namespace orvane {

ShareSnapshot::ShareSnapshot()
    : m_nameSource([] { return ShareServer::answerNames(); })
{
}

void ShareSnapshot::replaceLinks(const QList<ShareLink>& links)
{
    QHash<QString, ShareLink> next;
    for (const ShareLink& link : links)
        next.insert(link.token, link);
    // The table is built before the lock is taken, so readers wait only for the move.
    const QMutexLocker locker(&m_lock);
    m_links = std::move(next);
}

std::optional<ShareLink> ShareSnapshot::link(const QString& token) const
{
    const QMutexLocker locker(&m_lock);
    const auto it = m_links.constFind(token);
    if (it == m_links.constEnd() || it->expired(QDateTime::currentDateTimeUtc()))
        return std::nullopt;
    return *it;
}

QSet<QString> ShareSnapshot::currentNames()
{
    const QMutexLocker locker(&m_lock);
    if (!m_namesAt.isValid() || m_namesAt.elapsed() > 30000) {
        m_names = m_nameSource();
        m_namesAt.start();
    }
    return m_names;
}

void ShareSnapshot::setNameSource(std::function<QSet<QString>()> source)
{
    const QMutexLocker locker(&m_lock);
    m_nameSource = std::move(source);
    // Drops the age of the cached names, so the next currentNames asks the new source instead of
    // serving old names for up to 30 s.
    m_namesAt.invalidate();
}

bool ShareSnapshot::peerAllowed(const QString& host)
{
    QList<QPair<QHostAddress, int>> subnets;
    {
        const QMutexLocker locker(&m_lock);
        if (!m_subnetsAt.isValid() || m_subnetsAt.elapsed() > 30000) {
            m_subnets = ShareServer::localSubnets();
            m_subnetsAt.start();
        }
        subnets = m_subnets;
    }
    return ShareServer::peerAllowed(host, subnets);
}

namespace {

// Milliseconds on the steady clock, so a change of the system time neither ages nor spares a
// connection.
qint64 snapshotNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Refreshes the stages, lets ConnectionRoom choose, then applies the choice, all under one lock so
// no other thread changes the table in between. An empty Admission, ticket 0, means refused, and
// then nobody is evicted.
ShareSnapshot::Admission ShareSnapshot::admit(const QString& peer, const std::function<bool(quint64 ticket)>& spoke,
                                             bool newcomerSpoke)
{
    const QMutexLocker locker(&m_lock);
    const qint64 now = snapshotNowMs();
    // The stage of an opening entry is worked out from the time of its first bytes; the entry
    // itself keeps opening.
    const auto stageOf = [now](const Held& entry) {
        return entry.stage == ConnectionRoom::Stage::opening ? ConnectionRoom::spokenStage(entry.spokeAt, now) : entry.stage;
    };
    QList<ConnectionRoom::Held> held;
    held.reserve(m_held.size());
    for (Held& entry : m_held) {
        if (entry.stage == ConnectionRoom::Stage::silent && spoke && spoke(entry.ticket)) {
            entry.stage = ConnectionRoom::Stage::opening;
            entry.spokeAt = now;
        }
        // One item per entry in the same order, since choice.evict is an index into this list and
        // is used on m_held.
        held.append({entry.peer, stageOf(entry)});
    }
    const ConnectionRoom::Choice choice =
        ConnectionRoom::choose(held, {peer, newcomerSpoke, m_pushedOut.lately(peer, now)}, kMaxOpen, kPerPeer);
    if (!choice.admit)
        return {};
    Admission admission;
    if (choice.evict) {
        const Held taken = m_held.takeAt(*choice.evict);
        // A stalled one's peer waits as long as the newcomer may take for its head: it cannot
        // take the place back while a slow real client is still in it.
        if (taken.stage == ConnectionRoom::Stage::silent)
            m_pushedOut.note(taken.peer, now);
        else if (stageOf(taken) == ConnectionRoom::Stage::stalled)
            m_pushedOut.note(taken.peer, now, m_headDeadlineMs);
        admission.evicted = taken.ticket;
    }
    // Counted up before use, so the first ticket is 1 and 0 stays free to mean refused.
    admission.ticket = ++m_lastTicket;
    m_held.append({admission.ticket, peer,
                   newcomerSpoke ? ConnectionRoom::Stage::opening : ConnectionRoom::Stage::silent, newcomerSpoke ? now : 0});
    return admission;
}

void ShareSnapshot::spoke(quint64 ticket)
{
    const QMutexLocker locker(&m_lock);
    for (Held& entry : m_held) {
        if (entry.ticket == ticket && entry.stage == ConnectionRoom::Stage::silent) {
            entry.stage = ConnectionRoom::Stage::opening;
            entry.spokeAt = snapshotNowMs();
        }
    }
}

void ShareSnapshot::stalledOut(quint64 ticket)
{
    const QMutexLocker locker(&m_lock);
    for (const Held& entry : std::as_const(m_held)) {
        // Only an entry still held is found, so this has to come before release; it notes the peer
        // but leaves the place taken.
        if (entry.ticket == ticket && entry.stage == ConnectionRoom::Stage::opening)
            m_pushedOut.note(entry.peer, snapshotNowMs(), m_headDeadlineMs);
    }
}

int ShareSnapshot::heldBy(const QString& peer) const
{
    const QMutexLocker locker(&m_lock);
    const QString key = ConnectionRoom::peerOf(peer);
    return int(std::count_if(m_held.begin(), m_held.end(),
                             [&](const Held& entry) { return ConnectionRoom::peerOf(entry.peer) == key; }));
}

void ShareSnapshot::answering(quint64 ticket)
{
    const QMutexLocker locker(&m_lock);
    for (Held& entry : m_held) {
        if (entry.ticket == ticket)
            entry.stage = ConnectionRoom::Stage::working;
    }
}

void ShareSnapshot::release(quint64 ticket)
{
    const QMutexLocker locker(&m_lock);
    m_held.removeIf([ticket](const Held& entry) { return entry.ticket == ticket; });
}

int ShareSnapshot::open() const
{
    const QMutexLocker locker(&m_lock);
    return int(m_held.size());
}

void ShareSnapshot::noteWaiting(int count)
{
    const QMutexLocker locker(&m_lock);
    m_waiting = count;
}

int ShareSnapshot::waiting() const
{
    const QMutexLocker locker(&m_lock);
    return m_waiting;
}

bool ShareSnapshot::beginDrain()
{
    const QMutexLocker locker(&m_lock);
    // Check and count share one lock, so two callers cannot both take the last place: with 47
    // waiting, one gets true and the next false.
    if (m_draining >= kMaxDraining)
        return false;
    ++m_draining;
    return true;
}

void ShareSnapshot::endDrain()
{
    const QMutexLocker locker(&m_lock);
    // An endDrain without its beginDrain stops at 0; a negative count would let more than
    // kMaxDraining in.
    m_draining = std::max(0, m_draining - 1);
}

int ShareSnapshot::draining() const
{
    const QMutexLocker locker(&m_lock);
    return m_draining;
}

void ShareSnapshot::setFirstByteDeadlineMs(int ms)
{
    const QMutexLocker locker(&m_lock);
    m_firstByteDeadlineMs = ms;
}

int ShareSnapshot::firstByteDeadlineMs() const
{
    const QMutexLocker locker(&m_lock);
    return m_firstByteDeadlineMs;
}

// Also sets how long admit and stalledOut keep a stalled peer noted, not only the wait for a head.
void ShareSnapshot::setHeadDeadlineMs(int ms)
{
    const QMutexLocker locker(&m_lock);
    m_headDeadlineMs = ms;
}

int ShareSnapshot::headDeadlineMs() const
{
    const QMutexLocker locker(&m_lock);
    return m_headDeadlineMs;
}

void ShareSnapshot::setSendStallMs(int ms)
{
    const QMutexLocker locker(&m_lock);
    m_sendStallMs = ms;
}

int ShareSnapshot::sendStallMs() const
{
    const QMutexLocker locker(&m_lock);
    return m_sendStallMs;
}

} // namespace orvane
