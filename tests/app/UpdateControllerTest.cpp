/*
 * Drives UpdateController through its checks with a fake updater. A check begins with
 * checkForUpdates, which calls the attached updater, and ends when an outcome is reported back or
 * the timeout passes. The tests report the outcomes themselves and watch two pieces of state, the
 * announced version and whether a check is running. The last test covers holding back a scheduled
 * prompt while work is in flight.
 */
#include "app/UpdateController.h"
#include "AppTestSupport.h"
#include "support/TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvane;
using namespace std::chrono_literals;

namespace {

// Counts the requests and gives no answer, so a check stays open until the test delivers an
// outcome or the timeout ends it.
struct FakeUpdater final : app::Updater {
    int checks = 0;
    void checkForUpdates() override { ++checks; }
};

enum class Outcome { Found, None, Abort, WillShow };

// One outcome to deliver and the state expected right after it, so a sequence is checked at every
// step and not just at its end.
struct Step {
    Outcome outcome;
    std::optional<QString> versionAfter;
    bool checkingAfter;
};

// The version reaches the controller for Found and WillShow; the other two outcomes carry none.
void deliver(app::UpdateController& updates, Outcome outcome, const QString& version)
{
    switch (outcome) {
    case Outcome::Found:
        updates.foundUpdate(version);
        break;
    case Outcome::None:
        updates.foundNoUpdate();
        break;
    case Outcome::Abort:
        updates.aborted();
        break;
    case Outcome::WillShow:
        updates.willShowUpdate(version);
        break;
    }
}

TEST(UpdateController, OutcomesInAnyOrder)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const QString v = QStringLiteral("2.4");
    // WillShow announces a version but leaves the check running. None clears the version, Abort
    // keeps it, and both end the check. An outcome that arrives late still updates the version:
    // Found after None sets 2.4 again without reopening the check.
    const std::vector<Case> cases{
        {"found", {{Outcome::Found, v, false}}},
        {"none clears an announced version", {{Outcome::WillShow, v, true}, {Outcome::None, std::nullopt, false}}},
        {"abort keeps the version", {{Outcome::WillShow, v, true}, {Outcome::Abort, v, false}}},
        {"late outcomes after the end", {{Outcome::None, std::nullopt, false}, {Outcome::Found, v, false}, {Outcome::Abort, v, false}}},
        {"will show alone keeps checking", {{Outcome::WillShow, v, true}}},
    };
    for (const Case& c : cases) {
        test::NoWorkInFlight idle;
    app::UpdateController updates(idle);
        auto updater = std::make_unique<FakeUpdater>();
        // attach takes over the updater, so the plain pointer for reading the counter must be
        // taken before the move.
        FakeUpdater* fake = updater.get();
        ASSERT_TRUE(updates.attach(std::move(updater)));
        updates.checkForUpdates();
        EXPECT_TRUE(updates.checking()) << c.name;
        EXPECT_EQ(fake->checks, 1);
        for (const Step& step : c.steps) {
            deliver(updates, step.outcome, v);
            EXPECT_EQ(updates.availableVersion(), step.versionAfter) << c.name;
            EXPECT_EQ(updates.checking(), step.checkingAfter) << c.name;
        }
    }
}

TEST(UpdateController, NoUpdaterNoCheck)
{
    // Without an updater (Linux, the development channel) a check would never end.
    test::NoWorkInFlight idle;
    app::UpdateController updates(idle);
    QSignalSpy checking(&updates, &app::UpdateController::checkingChanged);
    updates.checkForUpdates();
    EXPECT_FALSE(updates.checking());
    // The spy shows that checking did not flip on and back off, which the final value alone could
    // not tell.
    EXPECT_EQ(checking.count(), 0);
    EXPECT_FALSE(updates.attach(nullptr));
}

TEST(UpdateController, OneUpdaterOneCheckAtATime)
{
    test::NoWorkInFlight idle;
    app::UpdateController updates(idle);
    auto updater = std::make_unique<FakeUpdater>();
    FakeUpdater* fake = updater.get();
    ASSERT_TRUE(updates.attach(std::move(updater)));
    // The second updater is refused and the first stays in place, so the pointer to the fake still
    // counts the calls below.
    EXPECT_FALSE(updates.attach(std::make_unique<FakeUpdater>()));
    updates.checkForUpdates();
    // No outcome has been delivered since the first call, so that check is still open and this one
    // must not reach the updater.
    updates.checkForUpdates();
    EXPECT_EQ(fake->checks, 1);
}

TEST(UpdateController, ACheckWithoutAnswerEndsAtItsTimeout)
{
    test::NoWorkInFlight idle;
    // The short timeout keeps the test quick; nothing else can end this check, as the fake does
    // not answer.
    app::UpdateController updates(idle, 50ms);
    ASSERT_TRUE(updates.attach(std::make_unique<FakeUpdater>()));
    // The version is announced before the check starts, to show that a timeout, like an abort,
    // leaves it alone.
    updates.willShowUpdate(QStringLiteral("3.0"));
    updates.checkForUpdates();
    ASSERT_TRUE(updates.checking());
    EXPECT_TRUE(test::waitFor("the check to time out", [&] { return !updates.checking(); }));
    EXPECT_EQ(updates.availableVersion(), QStringLiteral("3.0"));
    // A new check may start again.
    updates.checkForUpdates();
    EXPECT_TRUE(updates.checking());
}

TEST(UpdateController, ScheduledPromptHeldWhileWorkRuns)
{
    struct Work final : app::UpdateControllerNeighbours {
        bool working = false;
        bool workInFlight() const override { return working; }
    } work;
    // The controller asks its neighbours anew on each call, so flipping the flag is enough and no
    // signal is needed.
    app::UpdateController updates(work);
    EXPECT_TRUE(updates.shouldShowScheduledUpdate());
    EXPECT_TRUE(app::UpdateController::supportsGentleReminders());
    bool& working = work.working;
    working = true;
    EXPECT_FALSE(updates.shouldShowScheduledUpdate());
    working = false;
    EXPECT_TRUE(updates.shouldShowScheduledUpdate());
}

} // namespace
