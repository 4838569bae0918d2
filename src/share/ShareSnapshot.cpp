#include "share/ShareSnapshot.h"

#include "base/ConnectionRoom.h"
#include "share/ShareServer.h"

#include <QDateTime>
#include <QMutexLocker>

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

ShareSnapshot::Admission ShareSnapshot::admit(const QString& peer, const std::function<bool(quint64 ticket)>& spoke,
                                             bool newcomerSpoke)
{
    const QMutexLocker locker(&m_lock);
    QList<ConnectionRoom::Held> held;
    held.reserve(m_held.size());
    for (Held& entry : m_held) {
        if (entry.stage == ConnectionRoom::Stage::silent && spoke && spoke(entry.ticket))
            entry.stage = ConnectionRoom::Stage::opening;
        held.append({entry.peer, entry.stage});
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const ConnectionRoom::Choice choice =
        ConnectionRoom::choose(held, {peer, newcomerSpoke, m_pushedOut.lately(peer, now)}, kMaxOpen, kPerPeer);
    if (!choice.admit)
        return {};
    Admission admission;
    if (choice.evict) {
        const Held taken = m_held.takeAt(*choice.evict);
        if (taken.stage == ConnectionRoom::Stage::silent)
            m_pushedOut.note(taken.peer, now);
        admission.evicted = taken.ticket;
    }
    admission.ticket = ++m_lastTicket;
    m_held.append({admission.ticket, peer, newcomerSpoke ? ConnectionRoom::Stage::opening : ConnectionRoom::Stage::silent});
    return admission;
}

void ShareSnapshot::spoke(quint64 ticket)
{
    const QMutexLocker locker(&m_lock);
    for (Held& entry : m_held) {
        if (entry.ticket == ticket && entry.stage == ConnectionRoom::Stage::silent)
            entry.stage = ConnectionRoom::Stage::opening;
    }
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

bool ShareSnapshot::beginDrain()
{
    const QMutexLocker locker(&m_lock);
    if (m_draining >= kMaxDraining)
        return false;
    ++m_draining;
    return true;
}

void ShareSnapshot::endDrain()
{
    const QMutexLocker locker(&m_lock);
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
