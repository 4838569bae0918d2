/*
 * Forwards the push side's delayed calls to a waits object, on the system's timers or on time
 * moved by hand.
 */
#include "phonelink/push/PushTimers.h"

namespace orvane {

SystemPushTimers::SystemPushTimers(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    // elapsed() has no defined value until the timer has been started, so monotonicMs counts from
    // here.
    m_started.start();
}

SystemPushTimers::~SystemPushTimers() = default;

QDateTime SystemPushTimers::now() const
{
    return timeNow(m_clock);
}

qint64 SystemPushTimers::monotonicMs() const
{
    return m_started.elapsed();
}

PushTimers::TimerID SystemPushTimers::callAfter(qint64 delayMs, Wait wait, std::function<void()> fn)
{
    return m_waits.callAfter(delayMs, wait, std::move(fn));
}

void SystemPushTimers::cancel(TimerID id)
{
    m_waits.cancel(id);
}

ManualPushTimers::ManualPushTimers(QDateTime start)
    : m_start(std::move(start))
{
}

QDateTime ManualPushTimers::now() const
{
    // After advance(2000) and sleep(5000) this is the start plus 7000 ms, while monotonicMs has
    // gone on by 2000.
    return m_start.addMSecs(m_waits.continuousMs());
}

PushTimers::TimerID ManualPushTimers::callAfter(qint64 delayMs, Wait wait, std::function<void()> fn)
{
    return m_waits.callAfter(delayMs, wait, std::move(fn));
}

void ManualPushTimers::cancel(TimerID id)
{
    m_waits.cancel(id);
}

} // namespace orvane
