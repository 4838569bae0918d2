#include "testdrive/GapWatch.h"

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
    m_timer.start();
}

GapTally GapWatch::stop()
{
    m_timer.stop();
    m_tally.stop(now());
    return std::exchange(m_tally, {});
}

std::chrono::nanoseconds GapWatch::now() const
{
    return std::chrono::nanoseconds(m_clock.nsecsElapsed());
}

} // namespace orvane
