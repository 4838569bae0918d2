#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <atomic>

namespace orvane::test {

// Holds every thread of the process's pool until let go: painting that hands work to the pool
// waits for it all that while, and a held thread let go by its own deadline says it did.
class PoolHeld {
public:
    PoolHeld()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        m_threads = pool->maxThreadCount();
        for (int i = 0; i < m_threads; ++i) {
            pool->start([this] {
                m_started.release();
                if (!m_go.tryAcquire(1, kHeldMs))
                    m_outwaited.fetch_add(1);
            });
        }
        m_holding = m_started.tryAcquire(m_threads, kHeldMs);
    }
    ~PoolHeld() { (void)release(); }

    [[nodiscard]] bool holding() const { return m_holding; }
    // True when no held thread reached its deadline: nothing painted meanwhile waited for one.
    bool release()
    {
        if (!m_released) {
            m_released = true;
            m_go.release(m_threads);
            QThreadPool::globalInstance()->waitForDone();
        }
        return m_outwaited.load() == 0;
    }

private:
    static constexpr int kHeldMs = 20000;
    int m_threads = 0;
    QSemaphore m_started;
    QSemaphore m_go;
    std::atomic<int> m_outwaited{0};
    bool m_holding = false;
    bool m_released = false;
};

} // namespace orvane::test
