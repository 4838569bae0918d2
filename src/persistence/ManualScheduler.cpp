#include "persistence/ManualScheduler.h"

#include <algorithm>
#include <cmath>

namespace orvane {

void ManualScheduler::callAfter(double delaySeconds, std::function<void()> fn)
{
    const double delay = std::isfinite(delaySeconds) ? std::max(delaySeconds, 0.0) : 0.0;
    std::lock_guard guard(m_mutex);
    m_entries.push_back({m_now + delay, m_nextOrder++, std::move(fn)});
}

double ManualScheduler::now() const
{
    std::lock_guard guard(m_mutex);
    return m_now;
}

std::optional<double> ManualScheduler::nextDue() const
{
    std::lock_guard guard(m_mutex);
    if (m_entries.empty())
        return std::nullopt;
    return std::min_element(m_entries.begin(), m_entries.end(),
                            [](const Entry& a, const Entry& b) { return a.due < b.due; })
        ->due;
}

std::size_t ManualScheduler::waiting() const
{
    std::lock_guard guard(m_mutex);
    return m_entries.size();
}

void ManualScheduler::advance(double seconds)
{
    advanceTo(now() + seconds);
}

void ManualScheduler::advanceTo(double time)
{
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard guard(m_mutex);
            auto earliest = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
                return a.due < b.due || (a.due == b.due && a.order < b.order);
            });
            if (earliest == m_entries.end() || earliest->due > time) {
                m_now = std::max(m_now, time);
                return;
            }
            m_now = std::max(m_now, earliest->due);
            fn = std::move(earliest->fn);
            m_entries.erase(earliest);
        }
        // Outside the lock: a callback may arm further callbacks.
        fn();
    }
}

} // namespace orvane
