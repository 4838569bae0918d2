/*
 * Hands out one live session per key and keeps their number down by stopping older ones.
 * m_sessions holds the live sessions and m_order the keys from least to most recently used; a
 * request moves its key to the end, then makeRoom evicts before a new session is created. Resume
 * ids are kept apart from both tables and saved to a file, so they outlast the sessions they came
 * from. Stopping is asynchronous, so the steps are chained through callbacks and look at the
 * tables afresh when they run.
 */
#include "foreman/pool/ForemanPool.h"

#include "foreman/live/AgentProcess.h"

#include <QTimer>

namespace orvane {

ForemanPool::ForemanPool(QString resumeFile, ForemanLauncher& launcher, ForemanSessionTiming timing, Waits waits,
                         Clock clock, CoalescedWrites& writer, QObject* parent)
    : QObject(parent)
    , m_launcher(launcher)
    , m_timing(timing)
    , m_waits(waits)
    , m_clock(std::move(clock))
    , m_resumeFile(std::move(resumeFile), writer)
{
    // A file that is missing or holds something other than an object leaves the ids empty, and
    // sessions then start without one.
    const LoadResult<QJsonValue> loaded = m_resumeFile.load();
    if (loaded.value && loaded.value->isObject())
        m_resumeIDs = loaded.value->toObject();
}

ForemanPool::~ForemanPool() = default;

std::optional<QString> ForemanPool::storedResumeID(const ForemanKey& key) const
{
    const QJsonValue value = m_resumeIDs.value(key.resumeKey());
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

void ForemanPool::touch(const ForemanKey& key)
{
    m_order.removeAll(key);
    m_order.append(key);
}

void ForemanPool::session(const ForemanKey& key, const QString& folder, QObject* context,
                          std::function<void(ForemanSession&)> then)
{
    touch(key);
    // A live session is handed over at once, before this call returns; otherwise `then` may run
    // much later, after evictions and waits.
    if (ForemanSession* live = m_sessions.value(key)) {
        then(*live);
        return;
    }
    QPointer<QObject> guard(context);
    makeRoom(key, timeNow(m_clock).addMSecs(m_waits.evictionWait.count()), [this, key, folder, guard, then]() {
        if (!guard)
            return;
        // Asked again because another request for the same key may have created the session during
        // the wait; a second one would replace it in the table.
        ForemanSession* live = m_sessions.value(key);
        if (!live) {
            // The resume id is read only now, so one remembered during the wait is still used.
            live = new ForemanSession(key, folder, {QStringLiteral("Read"), QStringLiteral("Grep"), QStringLiteral("Glob")},
                                      storedResumeID(key), m_launcher, m_timing, m_clock, this);
            connect(live, &ForemanSession::updated, this, &ForemanPool::updated);
            m_sessions.insert(key, live);
            // The key may have been discarded while room was being made. Eviction candidates come
            // from m_order, so a session missing there could never be chosen.
            if (!m_order.contains(key))
                m_order.append(key);
        }
        then(*live);
    });
}

void ForemanPool::makeRoom(const ForemanKey& key, QDateTime deadline, std::function<void()> done)
{
    if (m_sessions.size() < kLimit) {
        done();
        return;
    }
    // Worked out again after every wait: the tables may have changed meanwhile.
    QList<ForemanKey> candidates;
    for (const ForemanKey& other : std::as_const(m_order)) {
        // m_order can name a key whose session is still to be created, so only keys with a live
        // session qualify.
        if (!(other == key) && m_sessions.contains(other))
            candidates << other;
    }
    if (candidates.isEmpty()) {
        done();
        return;
    }
    for (const ForemanKey& candidate : std::as_const(candidates)) {
        // The least recently used idle session goes first. Once it has stopped, makeRoom starts
        // over with the same deadline, so repeated rounds do not extend the wait.
        if (!m_sessions.value(candidate)->turnInFlight()) {
            evict(candidate, [this, key, deadline, done]() { makeRoom(key, deadline, done); });
            return;
        }
    }
    if (timeNow(m_clock) < deadline) {
        QTimer::singleShot(m_waits.evictionPoll, this, [this, key, deadline, done]() { makeRoom(key, deadline, done); });
        return;
    }
    // All candidates are still busy at the deadline, so the least recently used one is stopped in
    // the middle of its turn.
    evict(candidates.first(), done);
}

void ForemanPool::evict(const ForemanKey& key, std::function<void()> done)
{
    // Taken out of the table before it stops, so a request arriving meanwhile cannot be given a
    // session that is shutting down.
    ForemanSession* session = m_sessions.take(key);
    m_order.removeAll(key);
    if (!session) {
        done();
        return;
    }
    stopAndDrop(session, std::move(done));
}

void ForemanPool::stopAndDrop(ForemanSession* session, std::function<void()> done)
{
    // The session may be gone by the time the stop reports back; `done` has to run even then, or a
    // waiting makeRoom would never go on.
    QPointer<ForemanSession> guard(session);
    session->stop(ForemanSession::Quiet::No, [guard, done = std::move(done)]() {
        if (guard)
            guard->deleteLater();
        if (done)
            done();
    });
}

// The stored resume id stays, so the next session for this key picks it up.
void ForemanPool::discard(const ForemanKey& key)
{
    m_order.removeAll(key);
    if (ForemanSession* session = m_sessions.take(key))
        stopAndDrop(session);
}

void ForemanPool::rememberResumeID(const std::optional<QString>& id, const ForemanKey& key)
{
    // A missing or empty id never overwrites a stored one.
    if (!id || id->isEmpty())
        return;
    const QString name = key.resumeKey();
    if (m_resumeIDs.value(name) == QJsonValue(*id))
        return;
    m_resumeIDs.insert(name, *id);
    m_resumeFile.save(QJsonValue(m_resumeIDs));
}

void ForemanPool::stopAll()
{
    LiveAgents::terminateAll();
    // The sessions are copied out and the tables emptied before the first stop, so anything that
    // runs during the stops finds no session left to hand out.
    const QList<ForemanSession*> sessions = m_sessions.values();
    m_sessions.clear();
    m_order.clear();
    for (ForemanSession* session : sessions)
        stopAndDrop(session);
}

} // namespace orvane
