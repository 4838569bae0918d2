#pragma once

#include "base/Clock.h"
#include "base/Waits.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>

#include <functional>

namespace orvane {

// The clocks and waits of the push side: the wall clock the records are stamped with, a
// monotonic clock for pacing, and delayed calls that can be cancelled. The system's runs on
// the main thread's timers; tests drive a manual one and never wait for real seconds.
class PushTimers : public Waits {
public:
    [[nodiscard]] virtual QDateTime now() const = 0;
    // Milliseconds on a clock that only moves forward.
    [[nodiscard]] virtual qint64 monotonicMs() const = 0;
};

class SystemPushTimers final : public QObject, public PushTimers {
public:
    explicit SystemPushTimers(Clock clock = {}, QObject* parent = nullptr);
    ~SystemPushTimers() override;

    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] qint64 monotonicMs() const override;
    TimerID callAfter(qint64 delayMs, Wait wait, std::function<void()> fn) override;
    void cancel(TimerID id) override;

private:
    Clock m_clock;
    QElapsedTimer m_started;
    SystemWaits m_waits;
};

// Time moves only when the test says so (ManualWaits); the wall clock goes on with
// continuous time, in sleep too.
class ManualPushTimers final : public PushTimers {
public:
    explicit ManualPushTimers(QDateTime start);

    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] qint64 monotonicMs() const override { return m_waits.monotonicMs(); }
    TimerID callAfter(qint64 delayMs, Wait wait, std::function<void()> fn) override;
    void cancel(TimerID id) override;

    // Awake time passes: every clock moves.
    void advance(qint64 ms) { m_waits.advance(ms); }
    // The machine sleeps: the wall clock and continuous time move, monotonic time stands
    // still; continuous calls that came due run as it wakes.
    void sleep(qint64 ms) { m_waits.sleep(ms); }
    [[nodiscard]] std::size_t waiting() const { return m_waits.waiting(); }
    // Milliseconds from now to the earliest waiting call; -1 when none waits.
    [[nodiscard]] qint64 nextDueIn() const { return m_waits.nextDueIn(); }

private:
    QDateTime m_start;
    ManualWaits m_waits;
};

} // namespace orvane
