#include "base/ContinuousTimer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

// A stopped wait never ends, a restarted one ends once at its new time, and one of no length
// still ends through the event loop.
TEST(ContinuousTimer, EndsOnceAtItsLatestStartAndNotAfterAStop)
{
    const struct {
        qint64 firstMs;
        qint64 thenMs; // -1: stopped instead
        int fires;
    } cases[] = {{20, -1, 0}, {60000, 30, 1}, {0, 0, 1}};
    for (const auto& c : cases) {
        ContinuousTimer timer;
        ContinuousTimer later;
        int fires = 0;
        bool laterFired = false;
        QObject::connect(&timer, &ContinuousTimer::timeout, [&] { ++fires; });
        QObject::connect(&later, &ContinuousTimer::timeout, [&] { laterFired = true; });
        timer.start(c.firstMs);
        EXPECT_TRUE(timer.isActive());
        if (c.thenMs < 0)
            timer.stop();
        else
            timer.start(c.thenMs);
        // Ends after anything the timer above could still do.
        later.start(200);
        ASSERT_TRUE(test::waitFor("the later wait", [&] { return laterFired; }));
        EXPECT_EQ(fires, c.fires) << c.firstMs << " " << c.thenMs;
        EXPECT_FALSE(timer.isActive());
    }
}

} // namespace
} // namespace orvane
