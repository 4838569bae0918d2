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
    [[nodiscard]] std::chrono::nanoseconds now() const;
    [[nodiscard]] static std::chrono::nanoseconds threadTime();

    QTimer m_timer;
    QElapsedTimer m_clock;
    GapTally m_tally;
    std::chrono::nanoseconds m_busyFrom{0};
    double m_busyMs = 0;
    std::chrono::nanoseconds m_lastTick{0};
    std::chrono::nanoseconds m_lastCpu{0};
};

} // namespace orvane
