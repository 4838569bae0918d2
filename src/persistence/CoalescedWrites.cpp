#include "persistence/CoalescedWrites.h"

#include "model/common/Log.h"
#include "persistence/SaveTrouble.h"
#include "persistence/Scheduler.h"
#include "persistence/SerialQueueScheduler.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QThread>

#include <utility>

namespace orvane {

namespace {

QByteArray writtenFileName(const QString& path)
{
    return QFileInfo(path).fileName().toUtf8();
}

bool folderExists(const QString& path)
{
    return QFileInfo(QFileInfo(path).absolutePath()).isDir();
}

} // namespace

CoalescedWrites& CoalescedWrites::shared()
{
    // Never released: writes may still be under way on the queue while the process ends.
    static CoalescedWrites* const writer
        = new CoalescedWrites(std::make_unique<SerialQueueScheduler>(QStringLiteral("orvane.persistence")));
    return *writer;
}

CoalescedWrites::CoalescedWrites(std::unique_ptr<Scheduler> scheduler)
    : m_scheduler(std::move(scheduler))
{
}

CoalescedWrites::~CoalescedWrites() = default;

std::mutex& CoalescedWrites::lockFor(const QString& path)
{
    std::lock_guard guard(m_lock);
    auto& slot = m_fileLocks[path];
    if (!slot)
        slot = std::make_shared<std::mutex>();
    return *slot;
}

std::unique_lock<std::mutex> CoalescedWrites::lockFile(const QString& path)
{
    return std::unique_lock(lockFor(path));
}

void CoalescedWrites::holdBack(const QString& path)
{
    std::lock_guard guard(m_lock);
    m_heldBack.insert(path);
}

bool CoalescedWrites::heldBack(const QString& path)
{
    std::lock_guard guard(m_lock);
    return m_heldBack.contains(path);
}

void CoalescedWrites::noteWritten(const QString& path)
{
    {
        std::lock_guard guard(m_lock);
        ++m_written[path];
    }
    SaveTrouble::shared().landed(path);
}

int CoalescedWrites::writtenCount(const QString& path)
{
    std::lock_guard guard(m_lock);
    return m_written.value(path);
}

double CoalescedWrites::retryDelay(int attempt)
{
    if (attempt >= 6)
        return 60.0;
    return 2.0 * static_cast<double>(1 << std::max(attempt - 1, 0));
}

std::optional<WriteFailure> CoalescedWrites::writeAtomically(const QString& path, const QByteArray& bytes)
{
    // A name that leads to a pipe, a device or a folder is never renamed over: through a
    // planted link that would swap someone else's file (as root, even /dev/zero) for ours.
    if (const QFileInfo target(path); target.exists() && !target.isFile())
        return WriteFailure{0, QStringLiteral("not a regular file")};
    // Written beside the file and renamed over it only once every byte is on the disk, so a
    // reader never sees half a file and a full disk leaves the old one. Store files hold the
    // user's work: readable by the owner only. A link is written at its target, which keeps
    // the mode its owner gave it: this writer is for the application's own stores only,
    // where a link is the user's (base/FolderWriters.h); folders others write go through
    // HeldFolder.
    return WholeFileWrite::writeFile(path, bytes, WholeFileWrite::Mode::OwnerOnly);
}

void CoalescedWrites::take(Pending& pending)
{
    Taken taken = pending.snapshot();
    pending.producer = std::move(taken.producer);
    pending.written = std::move(taken.written);
    pending.snapshot = {};
    pending.owner = nullptr;
}

bool CoalescedWrites::writeNow(const QString& path, Producer producer, Written written)
{
    std::lock_guard fileGuard(lockFor(path));
    {
        std::lock_guard guard(m_lock);
        m_pending.remove(path);
    }
    return writeLocked(path, producer, written);
}

void CoalescedWrites::writeQueued(const QString& path, Producer producer, std::function<void(bool written)> done)
{
    m_scheduler->callAfter(0.0, [this, path, producer = std::move(producer), done = std::move(done)] {
        bool landed = false;
        {
            std::lock_guard fileGuard(lockFor(path));
            {
                std::lock_guard guard(m_lock);
                // A retry's bytes are older than these; a write still pending with a snapshot
                // to take, or one taken after these were asked, is newer and stays.
                if (const auto it = m_pending.constFind(path); it != m_pending.constEnd() && it->retry) {
                    m_pending.erase(it);
                    m_retries.remove(path);
                }
            }
            landed = writeLocked(path, producer, {});
        }
        if (done)
            done(landed);
    });
}

bool CoalescedWrites::writeLocked(const QString& path, const Producer& producer, const Written& written)
{
    const std::optional<QByteArray> bytes = producer();
    if (!bytes)
        return false;
    if (heldBack(path)) {
        qCCritical(lcLifecycle, "not saving %s: its unreadable contents could not be set aside", writtenFileName(path).constData());
        return false;
    }
    if (const auto failure = writeAtomically(path, *bytes)) {
        qCCritical(lcLifecycle, "could not save %s: %s", writtenFileName(path).constData(), qUtf8Printable(failure->text));
        // Kept for the retry timer and the flush at quit, as a delayed write's bytes are,
        // so the caller's state is not lost because one attempt failed.
        if (folderExists(path)) {
            SaveTrouble::shared().failed(path, *failure);
            scheduleRetry([kept = *bytes]() -> std::optional<QByteArray> { return kept; }, written, path, 1);
        } else {
            SaveTrouble::shared().landed(path);
        }
        return false;
    }
    noteWritten(path);
    if (written)
        written();
    return true;
}

void CoalescedWrites::schedule(const QString& path, Producer producer, double delaySeconds, Written written)
{
    {
        std::lock_guard guard(m_lock);
        const auto old = m_pending.constFind(path);
        const bool wasPending = old != m_pending.constEnd();
        const bool asked = wasPending && old->asked;
        m_pending[path] = Pending{std::move(producer), {}, nullptr, asked, std::move(written)};
        // The timer armed for the first request of the burst writes the newest bytes.
        if (wasPending)
            return;
    }
    m_scheduler->callAfter(delaySeconds, [this, path] { flush(path); });
}

void CoalescedWrites::scheduleSnapshot(const QString& path, QObject* owner, Snapshot snapshot, double delaySeconds)
{
    scheduleSnapshot(path, owner, TakenSnapshot([snapshot = std::move(snapshot)] { return Taken{snapshot(), {}}; }),
                     delaySeconds);
}

void CoalescedWrites::scheduleSnapshot(const QString& path, QObject* owner, TakenSnapshot snapshot, double delaySeconds)
{
    {
        std::lock_guard guard(m_lock);
        const auto old = m_pending.constFind(path);
        const bool wasPending = old != m_pending.constEnd();
        // A snapshot already asked of the owner is still asked: the asked owner takes the
        // newer one and queues its write.
        const bool asked = wasPending && old->asked;
        m_pending[path] = Pending{{}, std::move(snapshot), owner, asked, {}};
        if (wasPending)
            return;
    }
    m_scheduler->callAfter(delaySeconds, [this, path] { flush(path); });
}

void CoalescedWrites::settle(const QString& path)
{
    bool queue = false;
    {
        std::lock_guard guard(m_lock);
        const auto it = m_pending.find(path);
        if (it == m_pending.end() || !it->snapshot)
            return;
        take(*it);
        // The write was due and waits for this snapshot: it is queued now, or it would keep
        // no timer.
        queue = std::exchange(it->asked, false);
    }
    if (queue)
        m_scheduler->callAfter(0.0, [this, path] { flush(path); });
}

void CoalescedWrites::takeSnapshotAndQueue(const QString& path)
{
    {
        std::lock_guard guard(m_lock);
        const auto it = m_pending.find(path);
        // Written meanwhile (a write now, a flush on this thread), or settled and queued.
        if (it == m_pending.end() || !it->asked)
            return;
        it->asked = false;
        if (it->snapshot)
            take(*it);
    }
    m_scheduler->callAfter(0.0, [this, path] { flush(path); });
}

void CoalescedWrites::flush(const QString& path)
{
    std::lock_guard fileGuard(lockFor(path));
    Producer producer;
    Written written;
    int attempt = 0;
    {
        std::lock_guard guard(m_lock);
        const auto it = m_pending.find(path);
        if (it == m_pending.end())
            return;
        if (it->snapshot) {
            QObject* const owner = it->owner;
            // The owner's state is read on its own thread only; the write stays pending
            // meanwhile, so a flush at quit still finds it.
            if (QThread::currentThread() != owner->thread()) {
                it->asked = true;
                QMetaObject::invokeMethod(owner, [this, path] { takeSnapshotAndQueue(path); }, Qt::QueuedConnection);
                return;
            }
            take(*it);
        }
        producer = std::move(it->producer);
        written = std::move(it->written);
        m_pending.erase(it);
        attempt = m_retries.take(path);
    }
    if (producer)
        perform(producer, written, path, attempt);
    else
        // The owner had nothing left to write (its journal took the changes): nothing waits.
        SaveTrouble::shared().landed(path);
}

void CoalescedWrites::flushAll()
{
    QSet<QString> paths;
    {
        std::lock_guard guard(m_lock);
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
            paths.insert(it.key());
        for (auto it = m_fileLocks.cbegin(); it != m_fileLocks.cend(); ++it)
            paths.insert(it.key());
    }
    for (const QString& path : std::as_const(paths))
        flush(path);
}

void CoalescedWrites::perform(const Producer& producer, const Written& written, const QString& path, int attempt)
{
    const std::optional<QByteArray> bytes = producer();
    if (!bytes) {
        qCCritical(lcLifecycle, "could not encode %s", writtenFileName(path).constData());
        return;
    }
    if (heldBack(path)) {
        qCCritical(lcLifecycle, "not saving %s: its unreadable contents could not be set aside", writtenFileName(path).constData());
        return;
    }
    const auto failure = writeAtomically(path, *bytes);
    if (!failure) {
        noteWritten(path);
        if (written)
            written();
        return;
    }
    if (!folderExists(path)) {
        qCCritical(lcLifecycle, "not saving %s: its folder is gone", writtenFileName(path).constData());
        SaveTrouble::shared().landed(path);
        return;
    }
    qCCritical(lcLifecycle, "could not save %s: %s", writtenFileName(path).constData(), qUtf8Printable(failure->text));
    SaveTrouble::shared().failed(path, *failure);
    // The retry writes these bytes again; the value is not encoded a second time.
    scheduleRetry([kept = *bytes]() -> std::optional<QByteArray> { return kept; }, written, path, attempt + 1);
}

void CoalescedWrites::scheduleRetry(Producer producer, Written written, const QString& path, int attempt)
{
    {
        std::lock_guard guard(m_lock);
        // A newer write is waiting with its own timer; it carries the newer state.
        if (m_pending.contains(path))
            return;
        m_pending[path] = Pending{std::move(producer), {}, nullptr, false, std::move(written), true};
        m_retries.insert(path, attempt);
    }
    m_scheduler->callAfter(retryDelay(attempt), [this, path] { flush(path); });
}

} // namespace orvane
