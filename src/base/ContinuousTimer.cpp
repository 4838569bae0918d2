#include "base/ContinuousTimer.h"

#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <limits>

#include <sys/timerfd.h>
#include <unistd.h>

namespace orvane {

ContinuousTimer::ContinuousTimer(QObject* parent)
    : QObject(parent)
    , m_fd(::timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &ContinuousTimer::fired);
        return;
    }
    m_fallback = new QTimer(this);
    m_fallback->setSingleShot(true);
    m_fallback->setTimerType(Qt::PreciseTimer);
    connect(m_fallback, &QTimer::timeout, this, &ContinuousTimer::fired);
}

ContinuousTimer::~ContinuousTimer()
{
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_fd >= 0)
        ::close(m_fd);
}

void ContinuousTimer::start(qint64 ms)
{
    m_active = true;
    ms = std::max<qint64>(ms, 0);
    if (m_fallback) {
        m_fallback->start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
        return;
    }
    // Relative to now on CLOCK_BOOTTIME; an expiry not read yet is forgotten.
    itimerspec due{};
    // A zero it_value would disarm the timer: the shortest wait is one nanosecond.
    due.it_value.tv_sec = time_t(ms / 1000);
    due.it_value.tv_nsec = long((ms % 1000) * 1000000);
    if (ms == 0)
        due.it_value.tv_nsec = 1;
    ::timerfd_settime(m_fd, 0, &due, nullptr);
}

void ContinuousTimer::stop()
{
    m_active = false;
    if (m_fallback) {
        m_fallback->stop();
        return;
    }
    // Setting the timer also forgets an expiry not read yet.
    const itimerspec none{};
    ::timerfd_settime(m_fd, 0, &none, nullptr);
}

void ContinuousTimer::fired()
{
    if (!m_fallback) {
        quint64 expirations = 0;
        // Nothing to read: the wait was replaced or stopped after the kernel woke the notifier.
        if (::read(m_fd, &expirations, sizeof expirations) != ssize_t(sizeof expirations))
            return;
    }
    if (!m_active)
        return;
    m_active = false;
    emit timeout();
}

qint64 ContinuousTimer::nowMs()
{
    timespec now{};
    if (::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace orvane
