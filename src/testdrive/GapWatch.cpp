#include "testdrive/GapWatch.h"

#include <ctime>
#include <utility>

namespace orvane {

GapWatch::GapWatch(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_tally.tick(now()); });
}

void GapWatch::start()
{
    m_tally.start(now());
    m_busyFrom = threadTime();
    m_timer.start();
}

GapTally GapWatch::stop()
{
    m_timer.stop();
    m_tally.stop(now());
    m_busyMs = double((threadTime() - m_busyFrom).count()) / 1e6;
    return std::exchange(m_tally, {});
}

std::chrono::nanoseconds GapWatch::now() const
{
    return std::chrono::nanoseconds(m_clock.nsecsElapsed());
}

std::chrono::nanoseconds GapWatch::threadTime()
{
    timespec at {};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at) != 0)
        return std::chrono::nanoseconds(0);
    return std::chrono::seconds(at.tv_sec) + std::chrono::nanoseconds(at.tv_nsec);
}

} // namespace orvane
