#pragma once

#include <QDateTime>
#include <QObject>

#include <chrono>
#include <functional>

namespace orvane {

// Where the conversation view's timed work waits and reads the time: the event loop and the
// wall clock, or a test's hand-stepped clock. Main thread only.
class ViewScheduler {
public:
    virtual ~ViewScheduler() = default;
    // Runs `task` once after `delay`; it is dropped when `context` is destroyed first, so a
    // wait never wakes into a view that is gone.
    virtual void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> task) = 0;
    [[nodiscard]] virtual QDateTime now() const = 0;

    // The event loop's timers and the UTC wall clock.
    [[nodiscard]] static ViewScheduler& system();
};

} // namespace orvane
