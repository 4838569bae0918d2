#pragma once

#include <chrono>

namespace orvane {

// A clock that keeps counting while the computer sleeps (Linux CLOCK_BOOTTIME). A deadline
// on the monotonic clock (QDeadlineTimer, steady_clock) stops during suspend, so a wait of
// seconds could last hours of wall time; this one cannot.
//
// An interface so tests can drive time by hand; the system clock is `system()`.
class ContinuousClock {
public:
    using Duration = std::chrono::nanoseconds;

    virtual ~ContinuousClock() = default;

    // Time since boot, suspended time included.
    [[nodiscard]] virtual Duration now() const = 0;
    // Blocks the calling thread until `now()` has passed `deadline` (returns at once when it has).
    virtual void sleepUntil(Duration deadline) = 0;

    void sleepFor(Duration pause) { sleepUntil(now() + pause); }

    // The system's CLOCK_BOOTTIME. Thread-safe.
    [[nodiscard]] static ContinuousClock& system();
};

} // namespace orvane
