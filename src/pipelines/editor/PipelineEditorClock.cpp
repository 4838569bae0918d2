/*
 * Runs the editor's delayed tasks on Qt's event loop with millisecond-precise timers, and reads
 * time from the continuous clock and the UTC wall clock, through one stateless object that
 * `system` builds on first use.
 */
#include "pipelines/editor/PipelineEditorClock.h"

#include "engine/process/ContinuousClock.h"

#include <QTimer>

namespace orvane {

namespace {

class SystemEditorClock final : public PipelineEditorClock {
public:
    void after(std::chrono::milliseconds delay, QObject* context, std::function<void()> task) override
    {
        QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(task));
    }
    std::chrono::nanoseconds now() const override { return ContinuousClock::system().now(); }
    QDateTime wallTime() const override { return QDateTime::currentDateTimeUtc(); }
};

} // namespace

PipelineEditorClock& PipelineEditorClock::system()
{
    static SystemEditorClock clock;
    return clock;
}

} // namespace orvane
