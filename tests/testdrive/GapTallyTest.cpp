#include "testdrive/GapTally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Ticks at these milliseconds after a start at 0, then a stop.
GapTally fed(const std::vector<double>& ticksMs, double stopMs)
{
    GapTally tally;
    tally.start(0ns);
    for (const double ms : ticksMs)
        tally.tick(std::chrono::nanoseconds(qint64(ms * 1e6)));
    tally.stop(std::chrono::nanoseconds(qint64(stopMs * 1e6)));
    return tally;
}

TEST(GapTally, CountsGapsOverOneAndTwoFramesFromTheTicksAndAfterTheLastOne)
{
    // Gaps: 1, 1, 16 (not over), 16.5, 40, 1, then 30 from the last tick to the stop.
    const GapTally tally = fed({1, 2, 18, 34.5, 74.5, 75.5}, 105.5);
    EXPECT_EQ(tally.gapsMs().size(), 7u);
    EXPECT_EQ(tally.overFrame(), 3);
    EXPECT_EQ(tally.overTwoFrames(), 1);
    EXPECT_DOUBLE_EQ(tally.worstMs(), 40.0);
    EXPECT_NEAR(tally.seconds(), 0.1055, 1e-9);
    EXPECT_FALSE(tally.meetsGoal());
    EXPECT_EQ(tally.summary(), QStringLiteral("3 over 16 ms, 1 over 33 ms, worst 40.0 ms in 0.1 s (28.44 over 16 ms a second)"));
}

// Ticks every millisecond for `totalMs`, but for the stalls (start, length); stopped at the end.
GapTally stalled(double totalMs, const std::vector<std::pair<double, double>>& stalls)
{
    std::vector<double> ticks;
    double at = 0;
    while (at < totalMs) {
        const auto stall = std::find_if(stalls.begin(), stalls.end(), [&](const auto& s) { return s.first == at; });
        at += stall != stalls.end() ? stall->second : 1.0;
        ticks.push_back(at);
    }
    return fed(ticks, totalMs);
}

TEST(GapTally, TheGoalAllowsOneGapOverAFrameASecondAndNoneOverTwo)
{
    struct Case {
        const char* what;
        double totalMs;
        std::vector<std::pair<double, double>> stalls;
        int overFrame;
        bool meets;
    };
    const std::vector<Case> cases{
        {"idle", 500, {}, 0, true},
        {"stalls of a frame exactly", 500, {{100, 16}, {300, 16}}, 0, true},
        {"one 20 ms stall in half a second", 500, {{100, 20}}, 1, true},
        {"two 20 ms stalls in one second", 1000, {{100, 20}, {500, 20}}, 2, false},
        {"two 20 ms stalls in two seconds", 2000, {{100, 20}, {1500, 20}}, 2, true},
        {"three 20 ms stalls in two seconds", 2000, {{100, 20}, {900, 20}, {1500, 20}}, 3, false},
        {"one 34 ms stall in ten seconds", 10000, {{5000, 34}}, 1, false},
    };
    for (const Case& c : cases) {
        const GapTally tally = stalled(c.totalMs, c.stalls);
        EXPECT_EQ(tally.overFrame(), c.overFrame) << c.what;
        EXPECT_EQ(tally.meetsGoal(), c.meets) << c.what;
    }
    // Work still running at the stop is a gap like any other.
    EXPECT_FALSE(fed({1, 2}, 40).meetsGoal());
}

TEST(GapTally, TicksBeforeTheStartOrAfterTheStopCountNothing)
{
    GapTally tally;
    tally.tick(50ms);
    EXPECT_TRUE(tally.gapsMs().empty());
    tally.start(100ms);
    tally.stop(100ms);
    EXPECT_TRUE(tally.gapsMs().empty());
    tally.tick(200ms);
    EXPECT_TRUE(tally.gapsMs().empty());
    EXPECT_EQ(tally.summary(), QStringLiteral("0 over 16 ms, 0 over 33 ms, worst 0.0 ms in 0.0 s (0.00 over 16 ms a second)"));
    EXPECT_TRUE(tally.meetsGoal());
}

// A long gap is put down to what took most of it: the thread's own running, no core (the
// scheduler's queue and the host's stolen time) or a wait of its own.
TEST(GapTally, TellsWhatEachGapOverTwoFramesWentTo)
{
    struct Case {
        double gapMs;
        GapTally::Share share;
        const char* cause;
    };
    const std::vector<Case> cases = {
        {50, {40, 5, 0}, "own work"},
        {50, {10, 35, 0}, "no core"},
        {50, {30, 5, 25}, "no core"}, // most of its running was stolen by the host
        {50, {5, 5, 0}, "a wait"},
        {50, {60, 0, 0}, "own work"}, // a CPU clock a little ahead of the wall's waits nothing
        {50, {2, 0, 9}, "a wait"},    // stolen time beyond what the thread ran is not its
    };
    for (const Case& c : cases) {
        GapTally tally;
        tally.start(0ns);
        tally.tick(1ms, {});
        tally.tick(std::chrono::nanoseconds(qint64((1 + c.gapMs) * 1e6)), c.share);
        tally.stop(std::chrono::nanoseconds(qint64((1 + c.gapMs) * 1e6)));
        ASSERT_EQ(tally.longGaps().size(), 1u);
        EXPECT_EQ(tally.longGaps()[0].cause(), QString::fromLatin1(c.cause)) << c.share.ranMs << " " << c.share.noCoreMs;
        EXPECT_GE(tally.longGaps()[0].waitedMs(), 0.0);
    }
    GapTally tally;
    tally.start(0ns);
    tally.tick(20ms, {19, 0, 0});
    tally.tick(70ms, {5, 1, 0});
    EXPECT_EQ(tally.longGaps().size(), 1u) << "a gap of one frame is no long gap";
    EXPECT_EQ(tally.causes(), QStringLiteral("; over 33 ms: 0 own work, 0 no core, 1 a wait: "
                                             "50.0 ms: ran 5.0, no core 1.0, waited 44.0, stolen 0.0 (a wait)"));
    tally.start(0ns);
    EXPECT_TRUE(tally.causes().isEmpty());
}

} // namespace
} // namespace orvane::test
