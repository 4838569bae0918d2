#pragma once

#include <QString>

#include <chrono>
#include <vector>

namespace orvane {

// The main thread's gaps while something happens, told from the ticks of a timer meant to run
// every millisecond: the time from the start to the first tick, between two ticks and from the
// last tick to the stop is each a gap, and a gap over a frame (16 ms) or over two (33 ms) means
// the thread was busy that long. Fed the ticks' monotonic times, so it holds no clock of its own.
class GapTally final {
public:
    static constexpr double kFrameMs = 16.0;
    static constexpr double kTwoFramesMs = 33.0;

    void start(std::chrono::nanoseconds at);
    void tick(std::chrono::nanoseconds at);
    // The time since the last tick is a gap too: work still running when the stretch ends.
    void stop(std::chrono::nanoseconds at);

    [[nodiscard]] const std::vector<double>& gapsMs() const { return m_gapsMs; }
    [[nodiscard]] int overFrame() const;
    [[nodiscard]] int overTwoFrames() const;
    [[nodiscard]] double worstMs() const;
    // From the start to the stop (or the last tick).
    [[nodiscard]] double seconds() const;
    // No gap over two frames, and at most one over a frame for each second measured.
    [[nodiscard]] bool meetsGoal() const;
    // "N over 16 ms, M over 33 ms, worst W ms in S s (R over 16 ms a second)".
    [[nodiscard]] QString summary() const;

private:
    std::chrono::nanoseconds m_start{0};
    std::chrono::nanoseconds m_last{0};
    bool m_running = false;
    std::vector<double> m_gapsMs;
};

} // namespace orvane
