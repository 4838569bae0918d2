#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>

class QObject;

namespace orvane {

// Where the editing state waits and reads the time: the event loop's timers with the
// continuous clock, or a test's hand-stepped clock. Main thread only.
class PipelineEditorClock {
public:
    virtual ~PipelineEditorClock() = default;
    // Runs `task` once after `delay`; dropped when `context` is destroyed first, which is how
    // a waiting save or validation is cancelled.
    virtual void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> task) = 0;
    // A time that only moves forward, suspended time included: it spaces keystrokes apart.
    [[nodiscard]] virtual std::chrono::nanoseconds now() const = 0;
    // The UTC wall time a save is stamped with.
    [[nodiscard]] virtual QDateTime wallTime() const = 0;

    [[nodiscard]] static PipelineEditorClock& system();
};

} // namespace orvane
