#pragma once

#include "base/WholeFileWrite.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orvane {

class Scheduler;

// The one writer of every store file: immediate atomic writes on the caller's thread,
// delayed writes coalesced per file, and retries of failed writes with the bytes already
// encoded, all on one serial queue ("orvane.persistence").
//
// Files are keyed by the path exactly as the caller passes it, so each store always uses
// the one path of its JSONFile. Every encode-and-write of a file happens under that file's
// lock; the table lock is only held while a table is read or changed. Lock order: a
// file's lock before the table lock, never the other way round.
class CoalescedWrites final {
public:
    // Gives the bytes to write, or nothing when encoding failed. Holds a copy of the value
    // as it was when the write was requested.
    using Producer = std::function<std::optional<QByteArray>()>;
    // Takes a producer of the value as it is at that moment. Called only on the thread of
    // the owner that scheduled it, so it may read the owner's state without a lock.
    using Snapshot = std::function<Producer()>;
    // Runs once the bytes of a write are on disk, on the thread that wrote them (also after
    // a retry that landed); never after a write that failed for good.
    using Written = std::function<void()>;
    // A snapshot's producer with what to run once its bytes are written.
    struct Taken {
        Producer producer;
        Written written;
    };
    using TakenSnapshot = std::function<Taken()>;

    // The writer of the process: created on first use and never released.
    [[nodiscard]] static CoalescedWrites& shared();

    // A writer of its own whose timers run on `scheduler` (tests).
    explicit CoalescedWrites(std::unique_ptr<Scheduler> scheduler);
    ~CoalescedWrites();
    CoalescedWrites(const CoalescedWrites&) = delete;
    CoalescedWrites& operator=(const CoalescedWrites&) = delete;

    // Writes the file now on the calling thread; a pending older write of it is dropped.
    // True only when the bytes were written. A write that fails while the file's folder
    // exists stays pending with its bytes and is retried like a delayed write.
    bool writeNow(const QString& path, Producer producer, Written written = {});

    // Writes the file on the writer's queue, after every write asked of the queue before, then
    // runs `done` there, told whether the bytes landed: for a write its caller must see land
    // before it goes on, without holding up its own thread on a busy disk. A retry still
    // pending holds older bytes and goes; any other pending write stays, with its own timer.
    void writeQueued(const QString& path, Producer producer, std::function<void(bool written)> done);

    // Asks for a write `delaySeconds` after the first request of a burst; later requests
    // within the delay replace the bytes (and what to run once written) but do not push the
    // write back. Returns at once.
    void schedule(const QString& path, Producer producer, double delaySeconds, Written written = {});

    // As schedule, but the value is taken only when the write is due: every request of a
    // burst costs the same, however large the value. When the timer fires on the queue,
    // the snapshot is taken on `owner`'s thread (through its event loop) and handed back to
    // the queue, which encodes and writes it. A flush on the owner's thread takes it there.
    // The owner calls settle before it goes.
    void scheduleSnapshot(const QString& path, QObject* owner, Snapshot snapshot, double delaySeconds);
    // The same, for a snapshot that says what to run once its bytes are written.
    void scheduleSnapshot(const QString& path, QObject* owner, TakenSnapshot snapshot, double delaySeconds);

    // Takes the file's pending snapshot now, on the owner's thread, so the write no longer
    // needs the owner; the write keeps its timer.
    void settle(const QString& path);

    // Performs the pending write of the file now, on the calling thread, if there is one.
    // A pending snapshot is taken here on its owner's thread; from another thread it is
    // asked of the owner, and the write follows on the queue.
    void flush(const QString& path);

    // Performs every pending write now (at quit). A write of a file under way on the queue
    // finishes first.
    void flushAll();

    // Holds the file's lock, so that no write of it starts until the lock is released
    // (a reader that may move the file aside).
    [[nodiscard]] std::unique_lock<std::mutex> lockFile(const QString& path);

    // Refuses every later write of the file for the life of the writer: its unreadable
    // contents could not be set aside, and overwriting them would lose them.
    void holdBack(const QString& path);

    // How many times the file's bytes have landed on disk through this writer.
    [[nodiscard]] int writtenCount(const QString& path);

    // Delay before retry number `attempt` (1, 2, ...): 2, 4, 8, 16, 32 s, then 60 s.
    [[nodiscard]] static double retryDelay(int attempt);

private:
    // A pending write: the bytes' producer, or a snapshot still to be taken by its owner.
    struct Pending {
        Producer producer;
        TakenSnapshot snapshot;
        QObject* owner = nullptr;
        // The due write waits for its snapshot from the owner's thread: whoever takes the
        // snapshot first (the asked owner, or the owner settling on its own) queues the write.
        bool asked = false;
        Written written;
        // The bytes of a write that failed, waiting for their next attempt.
        bool retry = false;
    };
    // Takes the pending snapshot into its producer; the table lock is held.
    static void take(Pending& pending);

    std::mutex& lockFor(const QString& path);
    // Turns a pending snapshot of the file into its producer on the owner's thread, then
    // has the queue write it.
    void takeSnapshotAndQueue(const QString& path);
    // Writes the file now; its lock is held.
    bool writeLocked(const QString& path, const Producer& producer, const Written& written);
    void perform(const Producer& producer, const Written& written, const QString& path, int attempt);
    void scheduleRetry(Producer producer, Written written, const QString& path, int attempt);
    [[nodiscard]] bool heldBack(const QString& path);
    void noteWritten(const QString& path);
    // Empty on success, else the reason the write failed.
    [[nodiscard]] static std::optional<WriteFailure> writeAtomically(const QString& path, const QByteArray& bytes);

    std::mutex m_lock; // guards the tables below
    QHash<QString, Pending> m_pending;
    QHash<QString, std::shared_ptr<std::mutex>> m_fileLocks; // kept for the life of the writer
    QHash<QString, int> m_retries;
    QHash<QString, int> m_written;
    QSet<QString> m_heldBack;
    // Last, so it is destroyed first: no timer of a writer that is gone can fire.
    std::unique_ptr<Scheduler> m_scheduler;
};

} // namespace orvane
