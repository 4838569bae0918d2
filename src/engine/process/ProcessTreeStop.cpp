/*
 * Carries a stop request across threads to a run; the remembered flag lets attach wake a run that
 * arrives later.
 */
#include "engine/process/ProcessTreeStop.h"

namespace orvane {

void ProcessTreeStop::request()
{
    std::lock_guard lock(m_mutex);
    m_requested = true;
    // Called under the lock, so detach returns only once no wake is running; wake must not call
    // back into this object.
    if (m_wake)
        m_wake();
}

bool ProcessTreeStop::requested() const
{
    std::lock_guard lock(m_mutex);
    return m_requested;
}

void ProcessTreeStop::attach(std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    m_wake = std::move(wake);
    if (m_requested && m_wake)
        m_wake();
}

void ProcessTreeStop::detach()
{
    std::lock_guard lock(m_mutex);
    m_wake = nullptr;
}

} // namespace orvane
