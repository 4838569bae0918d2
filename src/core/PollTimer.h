#pragma once

#include <functional>
#include <memory>

class QObject;

namespace orvane {

// The poll loop's sleep between passes, replaceable so tests run ticks without waiting.
class PollTimer {
public:
    virtual ~PollTimer() = default;
    // Calls `fire` once, on the caller's thread, after `seconds`; replaces an armed sleep.
    virtual void arm(double seconds, std::function<void()> fire) = 0;
    virtual void cancel() = 0;

    // A single-shot QTimer on the calling thread.
    [[nodiscard]] static std::unique_ptr<PollTimer> system();
};

} // namespace orvane
