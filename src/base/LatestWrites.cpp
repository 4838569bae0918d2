#include "base/LatestWrites.h"

#include <algorithm>

namespace orvane {

LatestWrites::LatestWrites()
    : m_thread([this] { run(); })
{
}

LatestWrites::~LatestWrites()
{
    {
        std::lock_guard guard(m_lock);
        m_ending = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void LatestWrites::put(const QString& file, Job job)
{
    {
        std::lock_guard guard(m_lock);
        if (m_pending.contains(file))
            m_order.erase(std::find(m_order.begin(), m_order.end(), file));
        m_pending.insert(file, std::move(job));
        m_order.push_back(file);
    }
    m_changed.notify_all();
}

void LatestWrites::flush()
{
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    std::unique_lock guard(m_lock);
    m_changed.wait(guard, [this] { return m_order.empty() && !m_busy; });
}

void LatestWrites::run()
{
    std::unique_lock guard(m_lock);
    for (;;) {
        m_changed.wait(guard, [this] { return !m_order.empty() || m_ending; });
        if (m_order.empty())
            return;
        const QString file = m_order.front();
        m_order.pop_front();
        Job job = m_pending.take(file);
        m_busy = true;
        guard.unlock();
        if (job)
            job();
        // Released here, not under the lock: what it holds may put again.
        job = {};
        guard.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

} // namespace orvane
