#pragma once

#include <chrono>
#include <optional>

namespace orvane::platform {

// The slice the GUI thread asks of the scheduler: about what one of its turns takes.
inline constexpr std::chrono::microseconds kInteractiveSlice{1000};

// Asks the scheduler to serve the calling thread as one a person waits on: a short slice, so a
// wake-up after a pause runs ahead of longer-slice work sharing its core, for no more than its
// fair share (on kernels that take a slice from each thread). Threads and
// processes the thread starts afterwards get the usual slice. Needs no privilege. Returns the
// thread's slice afterwards, nullopt where the kernel reports none.
std::optional<std::chrono::nanoseconds> askInteractiveSlice(std::chrono::nanoseconds slice = kInteractiveSlice);

// The calling thread's slice as the kernel reports it; nullopt where it reports none.
std::optional<std::chrono::nanoseconds> threadSlice();

} // namespace orvane::platform
