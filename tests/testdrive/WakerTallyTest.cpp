#include "testdrive/WakerTally.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// The second argument is the thread's count of sleeps, as the kernel keeps it.
TEST(WakerTally, NamesTheFirstDeliveryAfterEachSleepAndCountsSleepsWithNothingBetween)
{
    WakerTally tally;
    tally.start(0ns);
    // Work before the first sleep is no wake.
    tally.delivered(QStringLiteral("call queued to A"), 0);
    tally.asleep(0);
    tally.delivered(QStringLiteral("timer of 1000 ms in B"), 1);
    // What the woken pass goes on to deliver belongs to the same wake.
    EXPECT_FALSE(tally.awaitsWaker());
    tally.delivered(QStringLiteral("call queued to A"), 1);
    tally.asleep(1);
    EXPECT_TRUE(tally.awaitsWaker());
    tally.delivered(QStringLiteral("timer of 1000 ms in B"), 2);
    tally.asleep(2);
    tally.delivered(QStringLiteral("socket of C"), 3);
    tally.asleep(3);
    // Woke and slept again with nothing delivered.
    tally.asleep(4);
    // About to sleep, but something was already there: the loop never blocked, so what it
    // delivers is still the work of the wake before, and so is a second such turn.
    tally.delivered(QStringLiteral("call queued to D"), 4);
    tally.asleep(4);
    tally.asleep(4);
    tally.stop(2s);
    EXPECT_EQ(tally.wakes(), 4);
    EXPECT_EQ(tally.unnamed(), 1);
    EXPECT_DOUBLE_EQ(tally.seconds(), 2.0);
    EXPECT_EQ(tally.summary(), QStringLiteral("4 wakes in 2.0 s (2.00 a second): 1.00/s timer of 1000 ms in B, "
                                              "0.50/s nothing delivered (the toolkit's own), 0.50/s socket of C"));
}

TEST(WakerTally, KeepsTheMostFrequentNamesAndCountsTheRestTogether)
{
    WakerTally tally;
    tally.start(0ns);
    long long sleeps = 0;
    const auto wake = [&tally, &sleeps](const QString& name, int times) {
        for (int i = 0; i < times; ++i) {
            tally.asleep(sleeps++);
            tally.delivered(name, sleeps);
        }
    };
    wake(QStringLiteral("a"), 3);
    wake(QStringLiteral("b"), 5);
    wake(QStringLiteral("c"), 1);
    wake(QStringLiteral("d"), 1);
    tally.stop(10s);
    EXPECT_EQ(tally.summary(2), QStringLiteral("10 wakes in 10.0 s (1.00 a second): 0.50/s b, 0.30/s a, 0.20/s the rest"));
    // Nothing is counted after the stop.
    tally.asleep(sleeps++);
    tally.delivered(QStringLiteral("a"), sleeps);
    EXPECT_EQ(tally.wakes(), 10);
}

TEST(WakerTally, AnIdleStretchWithoutWakesSaysSo)
{
    WakerTally tally;
    tally.start(1s);
    tally.asleep(7);
    tally.stop(61s);
    EXPECT_EQ(tally.summary(), QStringLiteral("0 wakes in 60.0 s (0.00 a second)"));
}

} // namespace
} // namespace orvane::test
