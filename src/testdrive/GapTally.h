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

    // Where a gap's time went: the thread ran (its CPU time, of which the host may have stolen
    // some from the machine), waited in the scheduler's queue for a core, or slept: waited on
    // something of the application's own, a file, a lock or a reply.
    struct Share {
        double ranMs = 0;
        double noCoreMs = 0;
        double stolenMs = 0;
    };
    struct Gap {
        double ms = 0;
        Share share;
        [[nodiscard]] double waitedMs() const;
        // "own work", "no core" or "a wait": whichever took most of the gap, the host's
        // stolen time counted with no core.
        [[nodiscard]] QString cause() const;
        // "47.0 ms: ran 30.0, no core 12.0, waited 5.0, stolen 0.0 (own work)".
        [[nodiscard]] QString describe() const;
    };

    void start(std::chrono::nanoseconds at);
    void tick(std::chrono::nanoseconds at);
    // A tick with the main thread's share of the time since the one before.
    void tick(std::chrono::nanoseconds at, const Share& share);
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
    // The gaps over two frames whose shares were told, in order.
    [[nodiscard]] const std::vector<Gap>& longGaps() const { return m_long; }
    // "; over 33 ms: <describe>, …" for the first few long gaps, and how many of each cause;
    // empty without any.
    [[nodiscard]] QString causes() const;

private:
    std::chrono::nanoseconds m_start{0};
    std::chrono::nanoseconds m_last{0};
    bool m_running = false;
    std::vector<double> m_gapsMs;
    std::vector<Gap> m_long;
};

} // namespace orvane
