/*
 * Keeps the widest time between timer runs, in seconds: start sets the reference, each tick
 * compares and moves it, and stop hands back the result.
 */
#include "testdrive/Heartbeat.h"

namespace orvane {

Heartbeat::Heartbeat(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
    m_lastNs = m_clock.nsecsElapsed();
    m_timer.setInterval(kIntervalMs);
    // Precise, so the period itself does not widen every gap.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Heartbeat::tick);
}

void Heartbeat::start()
{
    // A stopped heartbeat stays stopped, so the worst gap already returned cannot change
    // afterwards.
    if (m_stopped)
        return;
    m_lastNs = m_clock.nsecsElapsed();
    m_timer.start();
}

double Heartbeat::stop()
{
    m_timer.stop();
    m_stopped = true;
    return m_worst;
}

void Heartbeat::tick()
{
    const qint64 now = m_clock.nsecsElapsed();
    const double gap = double(now - m_lastNs) / 1e9;
    if (m_worst <= gap)
        m_worst = gap;
    m_lastNs = now;
}

} // namespace orvane
