/*
 * Reads and waits on CLOCK_BOOTTIME, turning nanosecond durations into the timespec the kernel
 * takes and back.
 */
#include "engine/process/ContinuousClock.h"

#include <cerrno>
#include <ctime>

namespace orvane {

namespace {

timespec toTimespec(ContinuousClock::Duration d)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(d);
    // The part below a second goes into the nanoseconds: 1.5 s becomes {1, 500000000}.
    return timespec{static_cast<time_t>(seconds.count()), static_cast<long>((d - seconds).count())};
}

class BootTimeClock final : public ContinuousClock {
public:
    Duration now() const override
    {
        timespec ts{};
        ::clock_gettime(CLOCK_BOOTTIME, &ts);
        return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
    }

    void sleepUntil(Duration deadline) override
    {
        const timespec until = toTimespec(deadline);
        while (true) {
            // The call returns its error number directly instead of setting errno. As the deadline
            // is absolute, a retry after EINTR does not lengthen the wait.
            const int rc = ::clock_nanosleep(CLOCK_BOOTTIME, TIMER_ABSTIME, &until, nullptr);
            if (rc == 0)
                return;
            if (rc == EINTR)
                continue;
            // A kernel without absolute sleeps on this clock: sleep the rest relative to it.
            const Duration left = deadline - now();
            // A negative deadline ends here too: the kernel refuses its timespec, and the time
            // left is below zero.
            if (left <= Duration::zero())
                return;
            const timespec pause = toTimespec(left);
            ::nanosleep(&pause, nullptr);
            return;
        }
    }
};

} // namespace

ContinuousClock& ContinuousClock::system()
{
    static BootTimeClock clock;
    return clock;
}

} // namespace orvane
