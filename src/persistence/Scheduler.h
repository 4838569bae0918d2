#pragma once

#include <functional>

namespace orvane {

// Where the writer's timers run: one serial queue, so delayed writes and retries never
// overlap each other. The real one is a thread of its own; tests drive a manual one.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs `fn` once on the serial queue, no earlier than `delaySeconds` from now.
    // Callable from any thread.
    virtual void callAfter(double delaySeconds, std::function<void()> fn) = 0;
};

} // namespace orvane
