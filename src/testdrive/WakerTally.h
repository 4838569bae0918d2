#pragma once

#include <QString>

#include <chrono>
#include <map>

namespace orvane {

// What woke the main thread while it sat idle: the event loop tells each time it is about to
// sleep, with the thread's count of sleeps so far (the kernel's voluntary switches), and the
// first thing delivered after a sleep (a timer's event, a socket's, a call queued from another
// thread, a window-system event) is named as the wake's cause. A delivery while the count is
// unchanged came before the thread slept: it is still the last wake's work. A loop that slept
// and went to sleep again with nothing delivered woke for the toolkit's own reasons. Fed names,
// counts and times, so it holds no clock and no event of its own.
class WakerTally final {
public:
    void start(std::chrono::nanoseconds at);
    // The loop is about to block; `sleeps` is the thread's count of sleeps until now.
    void asleep(long long sleeps);
    // Something was delivered on the main thread; only the first after a sleep is a wake.
    void delivered(const QString& name, long long sleeps);
    // Whether a delivery now could be named a wake: the caller names it only then.
    [[nodiscard]] bool awaitsWaker() const { return m_running && m_sleeping && !m_delivered; }
    void stop(std::chrono::nanoseconds at);

    [[nodiscard]] int wakes() const { return m_wakes; }
    // Of the wakes, those that delivered nothing this tally was told of.
    [[nodiscard]] int unnamed() const { return m_unnamed; }
    [[nodiscard]] double seconds() const;
    // "W wakes in S s (R a second): A/s NAME, B/s NAME, …", the most frequent first, at most
    // `limit` names and then how many wakes the rest made.
    [[nodiscard]] QString summary(int limit = 12) const;

private:
    std::map<QString, int> m_counts;
    std::chrono::nanoseconds m_start{0};
    std::chrono::nanoseconds m_stop{0};
    bool m_running = false;
    bool m_sleeping = false;
    bool m_delivered = false;
    long long m_sleepsAtSleep = 0;
    int m_wakes = 0;
    int m_unnamed = 0;
};

} // namespace orvane
