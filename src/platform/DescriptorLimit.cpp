#include "platform/DescriptorLimit.h"

#include <cstdio>

namespace orvane::platform {

rlim_t raiseDescriptorLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 0;
    rlim_t target = limit.rlim_max;
    // An unlimited hard limit still stops at the kernel's ceiling, which setrlimit enforces.
    if (target == RLIM_INFINITY) {
        target = 1048576;
        if (FILE* file = std::fopen("/proc/sys/fs/nr_open", "re")) {
            unsigned long long ceiling = 0;
            if (std::fscanf(file, "%llu", &ceiling) == 1 && ceiling > 0)
                target = rlim_t(ceiling);
            std::fclose(file);
        }
    }
    if (target > limit.rlim_cur) {
        const rlimit raised{target, limit.rlim_max};
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit.rlim_cur = target;
    }
    return limit.rlim_cur;
}

} // namespace orvane::platform
