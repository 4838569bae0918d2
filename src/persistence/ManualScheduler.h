#pragma once

#include "persistence/Scheduler.h"

#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

namespace orvane {

// A scheduler whose clock only moves when told to: for tests of timing rules without
// real waiting. Callbacks run on the thread that calls advance(), in order of their due
// time (then of their request), each with the clock set to its due time.
class ManualScheduler final : public Scheduler {
public:
    void callAfter(double delaySeconds, std::function<void()> fn) override;

    // Seconds since the scheduler was made.
    [[nodiscard]] double now() const;
    // When the earliest waiting callback is due, if any waits.
    [[nodiscard]] std::optional<double> nextDue() const;
    [[nodiscard]] std::size_t waiting() const;

    // Moves the clock forward, running every callback that falls due on the way,
    // including those that the callbacks themselves arm.
    void advance(double seconds);
    void advanceTo(double time);

private:
    struct Entry {
        double due;
        unsigned long long order;
        std::function<void()> fn;
    };
    mutable std::mutex m_mutex;
    double m_now = 0.0;
    unsigned long long m_nextOrder = 0;
    std::vector<Entry> m_entries;
};

} // namespace orvane
