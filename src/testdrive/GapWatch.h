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

private:
    [[nodiscard]] std::chrono::nanoseconds now() const;

    QTimer m_timer;
    QElapsedTimer m_clock;
    GapTally m_tally;
};

} // namespace orvane
