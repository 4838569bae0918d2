#pragma once

#include <QHash>
#include <QObject>

#include <functional>
#include <vector>

namespace orvane {

class ContinuousTimer;

// Delayed calls that can be cancelled, each on the clock it names. The system's run on the
// main thread's timers; tests drive a manual one, put the machine to sleep and never wait
// for real seconds.
class Waits {
public:
    using TimerID = quint64;
    // What a wait counts: monotonic time stands still while the machine sleeps, continuous
    // time (CLOCK_BOOTTIME) goes on, so a continuous wait that passed in a sleep ends on waking.
    enum class Wait { Monotonic, Continuous };

    virtual ~Waits() = default;
    // Runs `fn` on the main thread no earlier than `delayMs` from now on the clock `wait`
    // names, unless cancelled first. Never an id of 0.
    virtual TimerID callAfter(qint64 delayMs, Wait wait, std::function<void()> fn) = 0;
    // Cancelling a call that ran already, or id 0, does nothing.
    virtual void cancel(TimerID id) = 0;
};

// Continuous waits on ContinuousTimer, monotonic ones on precise QTimers. Main thread only.
class SystemWaits final : public QObject, public Waits {
public:
    explicit SystemWaits(QObject* parent = nullptr);
    ~SystemWaits() override;

    TimerID callAfter(qint64 delayMs, Wait wait, std::function<void()> fn) override;
    void cancel(TimerID id) override;

    // Continuous timers kept for the next waits (a poll arms one at every pass).
    static constexpr int kSpareTimers = 8;

private:
    // A continuous timer that ended or was cancelled serves a later wait: each holds a
    // timerfd and a socket notifier, too dear to make anew several times a second.
    void release(ContinuousTimer* timer);

    TimerID m_next = 0;
    QHash<TimerID, QObject*> m_timers;
    std::vector<ContinuousTimer*> m_spare;
};

// Time moves only when the test says so; due calls run in order of due time, then of request,
// each with the clocks set to its due time.
class ManualWaits final : public Waits {
public:
    TimerID callAfter(qint64 delayMs, Wait wait, std::function<void()> fn) override;
    void cancel(TimerID id) override;

    // Awake time passes: every clock moves.
    void advance(qint64 ms);
    // The machine sleeps: continuous time moves, monotonic time stands still; continuous
    // calls that came due run as it wakes.
    void sleep(qint64 ms);
    [[nodiscard]] std::size_t waiting() const { return m_entries.size(); }
    // Milliseconds from now to the earliest waiting call; -1 when none waits.
    [[nodiscard]] qint64 nextDueIn() const;
    [[nodiscard]] qint64 continuousMs() const { return m_continuousMs; }
    [[nodiscard]] qint64 monotonicMs() const { return m_monotonicMs; }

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

    qint64 m_continuousMs = 0;
    qint64 m_monotonicMs = 0;
    TimerID m_next = 0;
    std::vector<Entry> m_entries;
};

} // namespace orvane
