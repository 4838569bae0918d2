#pragma once

#include "testdrive/GapTally.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace orvane {

// A precise 1 ms timer whose ticks feed a GapTally on the monotonic clock while something
// happens: every stretch the main thread stays busy shows as a gap. Main thread only.
class GapWatch final : public QObject {
public:
    explicit GapWatch(QObject* parent = nullptr);

    void start();
    // The tally of the stretch since the start, the gap still open at the stop included.
    GapTally stop();
    // The main thread's CPU time over the last stretch stopped, the timer's own ticks included.
    [[nodiscard]] double busyMs() const { return m_busyMs; }

private:
    // The main thread's time waiting for a core, and the host's stolen time, from /proc.
    class Schedule {
    public:
        Schedule();
        ~Schedule();
        Schedule(const Schedule&) = delete;
        Schedule& operator=(const Schedule&) = delete;
        [[nodiscard]] std::chrono::nanoseconds queued() const;
        [[nodiscard]] double stolenMsPerCore() const;

    private:
        int m_thread;
        int m_machine;
        double m_tick;
        long m_cores;
    };

    [[nodiscard]] std::chrono::nanoseconds now() const;
    [[nodiscard]] static std::chrono::nanoseconds threadTime();

    QTimer m_timer;
    QElapsedTimer m_clock;
    GapTally m_tally;
    std::chrono::nanoseconds m_busyFrom{0};
    double m_busyMs = 0;
    std::chrono::nanoseconds m_lastTick{0};
    std::chrono::nanoseconds m_lastCpu{0};
    // Opened on the thread that makes the watch, the main thread.
    Schedule m_schedule;
    std::chrono::nanoseconds m_lastQueued{0};
    double m_lastStolen = 0;
    std::chrono::nanoseconds m_lastStolenRead{0};
};

} // namespace orvane
