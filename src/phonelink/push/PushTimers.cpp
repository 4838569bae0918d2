#include "phonelink/push/PushTimers.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace orvane {

SystemPushTimers::SystemPushTimers(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
{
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

PushTimers::TimerID SystemPushTimers::callAfter(qint64 delayMs, std::function<void()> fn)
{
    const TimerID id = ++m_next;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // The paced and retried sends count their waits exactly; nothing here needs coarse timers.
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, timer, fn = std::move(fn)] {
        m_timers.remove(id);
        timer->deleteLater();
        fn();
    });
    m_timers.insert(id, timer);
    timer->start(int(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
    return id;
}

void SystemPushTimers::cancel(TimerID id)
{
    if (QTimer* timer = m_timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
}

ManualPushTimers::ManualPushTimers(QDateTime start)
    : m_start(std::move(start))
{
}

QDateTime ManualPushTimers::now() const
{
    return m_start.addMSecs(m_nowMs);
}

PushTimers::TimerID ManualPushTimers::callAfter(qint64 delayMs, std::function<void()> fn)
{
    const TimerID id = ++m_next;
    m_entries.push_back({m_nowMs + std::max<qint64>(delayMs, 0), id, std::move(fn)});
    return id;
}

void ManualPushTimers::cancel(TimerID id)
{
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
}

qint64 ManualPushTimers::nextDueIn() const
{
    if (m_entries.empty())
        return -1;
    const auto earliest = std::min_element(m_entries.begin(), m_entries.end(),
                                           [](const Entry& a, const Entry& b) { return a.due < b.due; });
    return earliest->due - m_nowMs;
}

void ManualPushTimers::advance(qint64 ms)
{
    const qint64 target = m_nowMs + std::max<qint64>(ms, 0);
    for (;;) {
        const auto earliest = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.due < b.due || (a.due == b.due && a.id < b.id);
        });
        if (earliest == m_entries.end() || earliest->due > target)
            break;
        m_nowMs = std::max(m_nowMs, earliest->due);
        std::function<void()> fn = std::move(earliest->fn);
        m_entries.erase(earliest);
        // A call may arm or cancel further calls.
        fn();
    }
    m_nowMs = target;
}

} // namespace orvane
