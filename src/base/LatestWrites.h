#pragma once

#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace orvane {

// A serial writer of its own thread for files the GUI thread must not wait on (a busy disk
// holds a sync or a rename for a second). Each file has at most one pending job, the newest:
// a job put for a file that already waits replaces it (a removal after a write wins) and
// goes to the back of the line. Jobs run one at a time, so the jobs of one file land in the
// order they were put. Safe from any thread; a job must not wait for its own writer.
class LatestWrites final {
public:
    using Job = std::function<void()>;

    LatestWrites();
    // Runs what is still pending, then ends the thread.
    ~LatestWrites();
    LatestWrites(const LatestWrites&) = delete;
    LatestWrites& operator=(const LatestWrites&) = delete;

    // Returns at once.
    void put(const QString& file, Job job);
    // Returns once every job put before has run (at once on the writer's own thread).
    void flush();

private:
    void run();

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<QString> m_order;
    QHash<QString, Job> m_pending;
    bool m_busy = false;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace orvane
