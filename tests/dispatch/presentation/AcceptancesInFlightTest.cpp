#include "dispatch/presentation/AcceptancesInFlight.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <vector>

using namespace orvane;

// One acceptance of a task at a time: a second asked for while the first runs is not started;
// once the first ends the task can be accepted again. Other tasks are not held by it, and a
// finish called late, or twice, never ends an acceptance that came after.
TEST(AcceptancesInFlight, OneAcceptanceOfATaskRunsAtATime)
{
    AcceptancesInFlight inFlight;
    QSignalSpy changes(&inFlight, &AcceptancesInFlight::changed);
    const QUuid task = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    std::vector<AcceptancesInFlight::Finished> started;
    const auto start = [&](const QUuid& id) {
        return inFlight.run(id, [&](AcceptancesInFlight::Finished finished) { started.push_back(std::move(finished)); });
    };

    EXPECT_TRUE(start(task));
    EXPECT_TRUE(inFlight.contains(task));
    EXPECT_FALSE(start(task)) << "a double click";
    EXPECT_EQ(started.size(), 1u);
    EXPECT_TRUE(start(other));
    EXPECT_EQ(started.size(), 2u);

    started[0]();
    EXPECT_FALSE(inFlight.contains(task));
    EXPECT_TRUE(inFlight.contains(other));
    EXPECT_TRUE(start(task)) << "after the first ended";
    ASSERT_EQ(started.size(), 3u);
    // The first acceptance's finish, called again, leaves the second running.
    started[0]();
    EXPECT_TRUE(inFlight.contains(task));
    started[2]();
    started[1]();
    EXPECT_FALSE(inFlight.contains(task));
    EXPECT_FALSE(inFlight.contains(other));
    // Each begin and each end once: three begun, three ended.
    EXPECT_EQ(changes.size(), 6);
}

// An acceptance that answers at once (a refusal) ends before run returns.
TEST(AcceptancesInFlight, AnAcceptanceThatEndsAtOnceLeavesNothingHeld)
{
    AcceptancesInFlight inFlight;
    const QUuid task = QUuid::createUuid();
    EXPECT_TRUE(inFlight.run(task, [](const AcceptancesInFlight::Finished& finished) { finished(); }));
    EXPECT_FALSE(inFlight.contains(task));
    EXPECT_TRUE(inFlight.run(task, [](const AcceptancesInFlight::Finished&) {}));
    EXPECT_TRUE(inFlight.contains(task));
}
