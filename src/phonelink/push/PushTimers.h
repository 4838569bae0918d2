#pragma once

#include "base/Clock.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <functional>
#include <vector>

class QTimer;

namespace orvane {

// The clocks and waits of the push side: the wall clock the records are stamped with, a
// monotonic clock for pacing, and delayed calls that can be cancelled. The system's runs on
// the main thread's timers; tests drive a manual one and never wait for real seconds.
class PushTimers {
public:
    using TimerID = quint64;
    // What a wait counts: monotonic time stands still while the machine sleeps, continuous
    // time (CLOCK_BOOTTIME) goes on, so a continuous wait that passed in a sleep ends on waking.
    enum class Wait { Monotonic, Continuous };

    virtual ~PushTimers() = default;
    [[nodiscard]] virtual QDateTime now() const = 0;
    // Milliseconds on a clock that only moves forward.
    [[nodiscard]] virtual qint64 monotonicMs() const = 0;
    // Runs `fn` on the main thread no earlier than `delayMs` from now on the clock `wait`
    // names, unless cancelled first.
    virtual TimerID callAfter(qint64 delayMs, Wait wait, std::function<void()> fn) = 0;
    // Cancelling a call that ran already, or id 0, does nothing.
    virtual void cancel(TimerID id) = 0;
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
    TimerID m_next = 0;
    QHash<TimerID, QObject*> m_timers;
};

// Time moves only when the test says so; due calls run in order of due time, then of request,
// each with the clocks set to its due time.
class ManualPushTimers final : public PushTimers {
public:
    explicit ManualPushTimers(QDateTime start);

    [[nodiscard]] QDateTime now() const override;
    [[nodiscard]] qint64 monotonicMs() const override { return m_monotonicMs; }
    TimerID callAfter(qint64 delayMs, Wait wait, std::function<void()> fn) override;
    void cancel(TimerID id) override;

    // Awake time passes: every clock moves.
    void advance(qint64 ms);
    // The machine sleeps: the wall clock and continuous time move, monotonic time stands
    // still; continuous calls that came due run as it wakes.
    void sleep(qint64 ms);
    [[nodiscard]] std::size_t waiting() const { return m_entries.size(); }
    // Milliseconds from now to the earliest waiting call; -1 when none waits.
    [[nodiscard]] qint64 nextDueIn() const;

private:
    struct Entry {
        qint64 due;
        Wait wait;
        TimerID id;
        std::function<void()> fn;
    };
    [[nodiscard]] qint64 clockMs(Wait wait) const;
    [[nodiscard]] qint64 remaining(const Entry& entry) const { return entry.due - clockMs(entry.wait); }
    // Runs the earliest call due within `ms` of awake time; false when none is.
    bool runNextWithin(qint64 ms);

    QDateTime m_start;
    // Wall and continuous time share one count: both go on in sleep.
    qint64 m_continuousMs = 0;
    qint64 m_monotonicMs = 0;
    TimerID m_next = 0;
    std::vector<Entry> m_entries;
};

} // namespace orvane
