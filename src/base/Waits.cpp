#include "base/Waits.h"

#include "base/ContinuousTimer.h"

#include <QTimer>

#include <algorithm>
#include <limits>

namespace orvane {

SystemWaits::SystemWaits(QObject* parent)
    : QObject(parent)
{
}

SystemWaits::~SystemWaits() = default;

Waits::TimerID SystemWaits::callAfter(qint64 delayMs, Wait wait, std::function<void()> fn)
{
    const TimerID id = ++m_next;
    const auto ran = [this, id, fn = std::move(fn)] {
        if (QObject* timer = m_timers.take(id)) {
            if (auto* continuous = qobject_cast<ContinuousTimer*>(timer))
                release(continuous);
            else
                timer->deleteLater();
        }
        fn();
    };
    if (wait == Wait::Continuous) {
        ContinuousTimer* timer = nullptr;
        if (m_spare.empty()) {
            timer = new ContinuousTimer(this);
        } else {
            timer = m_spare.back();
            m_spare.pop_back();
        }
        connect(timer, &ContinuousTimer::timeout, this, ran);
        m_timers.insert(id, timer);
        timer->start(delayMs);
        return id;
    }
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    // Paced and retried sends count their waits exactly; nothing here needs coarse timers.
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, ran);
    m_timers.insert(id, timer);
    timer->start(int(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max())));
    return id;
}

void SystemWaits::cancel(TimerID id)
{
    QObject* timer = m_timers.take(id);
    if (!timer)
        return;
    if (auto* continuous = qobject_cast<ContinuousTimer*>(timer)) {
        release(continuous);
        return;
    }
    if (auto* monotonic = qobject_cast<QTimer*>(timer))
        monotonic->stop();
    timer->deleteLater();
}

void SystemWaits::release(ContinuousTimer* timer)
{
    // Its call goes with the wait; a slot running now stays alive until it returns.
    disconnect(timer, &ContinuousTimer::timeout, this, nullptr);
    timer->stop();
    if (int(m_spare.size()) < kSpareTimers)
        m_spare.push_back(timer);
    else
        timer->deleteLater();
}

qint64 ManualWaits::clockMs(Wait wait) const
{
    return wait == Wait::Continuous ? m_continuousMs : m_monotonicMs;
}

Waits::TimerID ManualWaits::callAfter(qint64 delayMs, Wait wait, std::function<void()> fn)
{
    const TimerID id = ++m_next;
    m_entries.push_back({clockMs(wait) + std::max<qint64>(delayMs, 0), wait, id, std::move(fn)});
    return id;
}

void ManualWaits::cancel(TimerID id)
{
    std::erase_if(m_entries, [id](const Entry& e) { return e.id == id; });
}

qint64 ManualWaits::nextDueIn() const
{
    if (m_entries.empty())
        return -1;
    qint64 earliest = std::numeric_limits<qint64>::max();
    for (const Entry& entry : m_entries)
        earliest = std::min(earliest, remaining(entry));
    return std::max<qint64>(earliest, 0);
}

bool ManualWaits::runNextWithin(qint64 ms)
{
    const auto earliest = std::min_element(m_entries.begin(), m_entries.end(), [this](const Entry& a, const Entry& b) {
        return remaining(a) < remaining(b) || (remaining(a) == remaining(b) && a.id < b.id);
    });
    if (earliest == m_entries.end() || remaining(*earliest) > ms)
        return false;
    const qint64 step = std::max<qint64>(remaining(*earliest), 0);
    m_continuousMs += step;
    m_monotonicMs += step;
    std::function<void()> fn = std::move(earliest->fn);
    m_entries.erase(earliest);
    // A call may arm or cancel further calls.
    fn();
    return true;
}

void ManualWaits::advance(qint64 ms)
{
    const qint64 target = m_monotonicMs + std::max<qint64>(ms, 0);
    while (runNextWithin(target - m_monotonicMs)) {
    }
    m_continuousMs += target - m_monotonicMs;
    m_monotonicMs = target;
}

void ManualWaits::sleep(qint64 ms)
{
    m_continuousMs += std::max<qint64>(ms, 0);
    // On waking, whatever came due meanwhile runs first, before any awake time passes.
    while (runNextWithin(0)) {
    }
}

} // namespace orvane
