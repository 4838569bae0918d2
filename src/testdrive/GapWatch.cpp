#include "testdrive/GapWatch.h"

#include <QtGlobal>

#include <cstdio>
#include <ctime>
#include <utility>

namespace orvane {

GapWatch::GapWatch(QObject* parent)
    : QObject(parent)
{
    m_clock.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(1);
    // With ORVANE_GAP_STAMPS set, each gap over a frame is written to standard error with its
    // monotonic ends and the main thread's CPU time in it, to be matched with perf's samples.
    static const bool stamps = qEnvironmentVariableIsSet("ORVANE_GAP_STAMPS");
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const std::chrono::nanoseconds at = now();
        if (stamps) {
            const std::chrono::nanoseconds cpu = threadTime();
            const double gapMs = double((at - m_lastTick).count()) / 1e6;
            if (m_lastTick.count() > 0 && gapMs > GapTally::kFrameMs) {
                timespec mono {};
                clock_gettime(CLOCK_MONOTONIC, &mono);
                const double endS = double(mono.tv_sec) + double(mono.tv_nsec) / 1e9;
                std::fprintf(stderr, "gap-stamp %.6f %.6f gap %.1f ms cpu %.1f ms\n", endS - gapMs / 1e3, endS, gapMs,
                             double((cpu - m_lastCpu).count()) / 1e6);
            }
            m_lastCpu = cpu;
        }
        m_lastTick = at;
        m_tally.tick(at);
    });
}

void GapWatch::start()
{
    m_tally.start(now());
    m_lastTick = now();
    m_lastCpu = threadTime();
    m_busyFrom = threadTime();
    m_timer.start();
}

GapTally GapWatch::stop()
{
    m_timer.stop();
    m_tally.stop(now());
    m_busyMs = double((threadTime() - m_busyFrom).count()) / 1e6;
    return std::exchange(m_tally, {});
}

std::chrono::nanoseconds GapWatch::now() const
{
    return std::chrono::nanoseconds(m_clock.nsecsElapsed());
}

std::chrono::nanoseconds GapWatch::threadTime()
{
    timespec at {};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &at) != 0)
        return std::chrono::nanoseconds(0);
    return std::chrono::seconds(at.tv_sec) + std::chrono::nanoseconds(at.tv_nsec);
}

} // namespace orvane
