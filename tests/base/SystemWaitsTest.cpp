#include "base/ContinuousTimer.h"
#include "base/Waits.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

// A poll arms its next continuous wait from the end of the last one, and cancels some: every
// call runs once, a cancelled one never, also when its timer serves the wait armed after it,
// and the timers made stay few however many waits there were.
TEST(SystemWaits, ChainedAndCancelledContinuousWaitsRunOnceOrNeverOnFewTimers)
{
    constexpr int kPasses = 40;
    SystemWaits waits;
    std::vector<int> ran(kPasses, 0);
    int cancelledRan = 0;
    int passes = 0;
    std::function<void()> pass = [&] {
        const int n = passes++;
        ++ran[n];
        // A wait cancelled at once; its timer is the first one a later call takes.
        waits.cancel(waits.callAfter(0, Waits::Wait::Continuous, [&] { ++cancelledRan; }));
        if (passes < kPasses)
            waits.callAfter(n % 3 == 0 ? 0 : 2, Waits::Wait::Continuous, pass);
    };
    waits.callAfter(0, Waits::Wait::Continuous, pass);
    ASSERT_TRUE(test::waitFor("every pass", [&] { return passes == kPasses; }));

    // Anything a stale timer could still do has happened once this later wait ends.
    bool later = false;
    waits.callAfter(100, Waits::Wait::Continuous, [&] { later = true; });
    ASSERT_TRUE(test::waitFor("the later wait", [&] { return later; }));
    EXPECT_EQ(ran, std::vector<int>(kPasses, 1));
    EXPECT_EQ(cancelledRan, 0);
    EXPECT_LE(int(waits.findChildren<ContinuousTimer*>().size()), SystemWaits::kSpareTimers + 2);
}

} // namespace
} // namespace orvane
