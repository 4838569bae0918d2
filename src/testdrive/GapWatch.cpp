#include "testdrive/GapWatch.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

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
        const std::chrono::nanoseconds cpu = threadTime();
        const std::chrono::nanoseconds queued = m_schedule.queued();
        const double gapMs = double((at - m_lastTick).count()) / 1e6;
        GapTally::Share share{double((cpu - m_lastCpu).count()) / 1e6, double((queued - m_lastQueued).count()) / 1e6, 0};
        // The host's stolen time is the machine's, counted in ticks of 10 ms: read when a
        // gap ends, and otherwise every few milliseconds, so a gap's share is its own.
        if (gapMs > GapTally::kFrameMs || at - m_lastStolenRead > std::chrono::milliseconds(5)) {
            const double stolen = m_schedule.stolenMsPerCore();
            share.stolenMs = std::max(0.0, stolen - m_lastStolen);
            m_lastStolen = stolen;
            m_lastStolenRead = at;
        }
        if (stamps && m_lastTick.count() > 0 && gapMs > GapTally::kFrameMs) {
            timespec mono {};
            clock_gettime(CLOCK_MONOTONIC, &mono);
            const double endS = double(mono.tv_sec) + double(mono.tv_nsec) / 1e9;
            std::fprintf(stderr, "gap-stamp %.6f %.6f gap %.1f ms cpu %.1f ms no core %.1f ms stolen %.1f ms\n",
                         endS - gapMs / 1e3, endS, gapMs, share.ranMs, share.noCoreMs, share.stolenMs);
        }
        m_lastCpu = cpu;
        m_lastQueued = queued;
        m_lastTick = at;
        m_tally.tick(at, share);
    });
}

GapWatch::Schedule::Schedule()
    : m_thread(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
    , m_machine(::open("/proc/stat", O_RDONLY | O_CLOEXEC))
    , m_tick(1000.0 / double(std::max(1L, sysconf(_SC_CLK_TCK))))
    , m_cores(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)))
{
}

GapWatch::Schedule::~Schedule()
{
    if (m_thread >= 0)
        ::close(m_thread);
    if (m_machine >= 0)
        ::close(m_machine);
}

std::chrono::nanoseconds GapWatch::Schedule::queued() const
{
    // "<on the CPU> <waiting to run> <slices>", in nanoseconds.
    char text[96] = {};
    if (m_thread < 0 || ::pread(m_thread, text, sizeof text - 1, 0) <= 0)
        return std::chrono::nanoseconds(0);
    unsigned long long ran = 0, waited = 0;
    if (std::sscanf(text, "%llu %llu", &ran, &waited) != 2)
        return std::chrono::nanoseconds(0);
    return std::chrono::nanoseconds(qint64(waited));
}

double GapWatch::Schedule::stolenMsPerCore() const
{
    // The first line: "cpu user nice system idle iowait irq softirq steal ...", in ticks.
    char text[256] = {};
    if (m_machine < 0 || ::pread(m_machine, text, sizeof text - 1, 0) <= 0)
        return 0;
    unsigned long long v[8] = {};
    if (std::sscanf(text, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                    &v[7])
        != 8)
        return 0;
    return double(v[7]) * m_tick / double(m_cores);
}

void GapWatch::start()
{
    m_tally.start(now());
    m_lastTick = now();
    m_lastCpu = threadTime();
    m_lastQueued = m_schedule.queued();
    m_lastStolen = m_schedule.stolenMsPerCore();
    m_lastStolenRead = now();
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
