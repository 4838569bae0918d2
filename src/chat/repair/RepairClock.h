#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

class QObject;

namespace orvane {

// The waits of chat repair (the start's pause, the watch's looks), so that tests can step
// time instead of sleeping. Main thread.
class RepairClock {
public:
    virtual ~RepairClock() = default;
    // Runs `then` once `delay` has passed, unless `context` is gone by then.
    virtual void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> then) = 0;
    [[nodiscard]] virtual QDateTime now() const = 0;

    // The application's: timers of the event loop and the wall clock.
    [[nodiscard]] static RepairClock& real();
};

} // namespace orvane
