#include "platform/InteractiveThread.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace orvane::platform {

namespace {

// The kernel's own layout; glibc wraps neither call.
struct SchedAttr {
    std::uint32_t size = sizeof(SchedAttr);
    std::uint32_t policy = 0;
    std::uint64_t flags = 0;
    std::int32_t nice = 0;
    std::uint32_t priority = 0;
    // For ordinary threads, the slice asked for (ns).
    std::uint64_t runtime = 0;
    std::uint64_t deadline = 0;
    std::uint64_t period = 0;
    std::uint32_t utilMin = 0;
    std::uint32_t utilMax = 0;
};

constexpr std::uint64_t kResetOnFork = 0x01;

bool readAttr(SchedAttr& attr)
{
    attr = SchedAttr{};
    return ::syscall(SYS_sched_getattr, 0, &attr, sizeof(attr), 0) == 0;
}

} // namespace

std::optional<std::chrono::nanoseconds> threadSlice()
{
    SchedAttr attr;
    if (!readAttr(attr) || attr.runtime == 0)
        return std::nullopt;
    return std::chrono::nanoseconds(attr.runtime);
}

std::optional<std::chrono::nanoseconds> askInteractiveSlice(std::chrono::nanoseconds slice)
{
    SchedAttr attr;
    // Only an ordinary thread: a real-time or idle policy set from outside stays as it is.
    if (readAttr(attr) && attr.policy == SCHED_OTHER && slice.count() > 0) {
        // The policy and nice as they are; reset on fork keeps the short slice off the workers
        // and the agents' processes started from this thread.
        attr.size = sizeof(attr);
        attr.flags = kResetOnFork;
        attr.runtime = std::uint64_t(slice.count());
        (void)::syscall(SYS_sched_setattr, 0, &attr, 0);
    }
    return threadSlice();
}

} // namespace orvane::platform
