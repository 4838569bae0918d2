/*
 * Runs the watch-run functions against a real fixture store with a recorder in place of the run
 * machinery. Pending items are offered as a run once their wait is over, and they leave pending
 * when the start is recorded or found to be a duplicate. Settling looks back at ended runs and
 * puts items that are owed a retry into pending again. Time is passed in, so each wait is tested
 * on both sides of its limit.
 */
#include "automations/watches/WatchRules.h"
#include "automations/watches/WatchRuns.h"

#include "FakeRunStarts.h"
#include "WatchTestSupport.h"

using namespace orvane;
using namespace orvane::test;
using namespace orvane::watches;

namespace {

// Builds a watch past its first look. Ids are padded to two digits (i00, i01, ... i24) and stand
// in both pending and seen, as after a real look. A count of 0 still sets pendingSince.
Automation withPending(const AutomationTrigger& trigger, int count, const QDateTime& since)
{
    Automation a = automationWith(trigger);
    a.watch->baselined = true;
    for (int i = 0; i < count; ++i) {
        a.watch->pending.push_back(watchItem(QStringLiteral("i%1").arg(i, 2, 10, QChar(u'0'))));
        a.watch->seen.append(a.watch->pending.back().id);
    }
    a.watch->pendingSince = since;
    a.watch->lastFoundAt = since;
    return a;
}

AutomationRun runOf(const Automation& a, std::vector<WatchItem> items, AutomationRun::State state,
                    std::optional<AutomationRun::Result> result = std::nullopt, bool retryOwed = true)
{
    AutomationRun run;
    run.id = QUuid::createUuid();
    run.automationID = a.id;
    // The key has to be computed before the items are moved into the run below.
    run.occurrence = watchOccurrenceKey(items);
    run.createdAt = kNow;
    run.entryID = QUuid::createUuid();
    run.state = state;
    run.result = result;
    run.items = std::move(items);
    run.retryOwed = retryOwed;
    return run;
}

TEST(WatchRuns, MailWaitsForQuietAndARunTakesTheOldestTwenty)
{
    StoreFixture f("watchruns-mail");
    FakeRunStarts starts;
    // 25 items against a limit of 20 per run: i00 to i19 go, i20 to i24 stay.
    const Automation a = f.add(withPending(mailTrigger(), 25, kNow));
    startWatchRun(*f.store, starts, a.id, kNow.addSecs(119));
    EXPECT_TRUE(starts.starts.empty()) << "quiet for less than 120 s";
    startWatchRun(*f.store, starts, a.id, kNow.addSecs(120));
    ASSERT_EQ(starts.starts.size(), 1u);
    const auto& start = starts.starts[0];
    EXPECT_EQ(start.items.size(), 20u);
    EXPECT_EQ(start.items.front().id, u("i00"));
    EXPECT_EQ(start.items.back().id, u("i19"));
    EXPECT_EQ(start.reason, (AutomationRun::Reason{AutomationRun::Reason::Event{20}}));
    EXPECT_EQ(start.occurrence, watchOccurrenceKey(start.items));
    EXPECT_FALSE(start.byHand);
    const WatchState left = f.state(a.id);
    EXPECT_EQ(idsOf(left.pending), (QStringList{u("i20"), u("i21"), u("i22"), u("i23"), u("i24")}));
    EXPECT_EQ(left.pendingSince, kNow) << "the rest keep their wait";
}

TEST(WatchRuns, FolderItemsWaitForQuietOrTheLongestWait)
{
    StoreFixture f("watchruns-folder");
    FakeRunStarts starts;
    Automation a = withPending(folderTrigger(u("/d")), 2, kNow);
    // Quiet counts from the last find, so the start is due at 60 + 120 = 180 s and not at 120 s
    // after the first item.
    a.watch->lastFoundAt = kNow.addSecs(60); // a look made early by a change found more
    f.add(a);
    startWatchRun(*f.store, starts, a.id, kNow.addSecs(179));
    EXPECT_TRUE(starts.starts.empty());
    startWatchRun(*f.store, starts, a.id, kNow.addSecs(180));
    EXPECT_EQ(starts.starts.size(), 1u);

    // Files that keep coming: the longest wait.
    FakeRunStarts busy;
    Automation b = withPending(folderTrigger(u("/e")), 2, kNow);
    // Waiting for quiet would last until 1790 + 120 = 1910 s. The longest wait, 1800 s from
    // pendingSince, ends first and forces the start.
    b.watch->lastFoundAt = kNow.addSecs(1790);
    f.add(b);
    startWatchRun(*f.store, busy, b.id, kNow.addSecs(1799));
    EXPECT_TRUE(busy.starts.empty());
    startWatchRun(*f.store, busy, b.id, kNow.addSecs(1800));
    EXPECT_EQ(busy.starts.size(), 1u);

    // A watch starts at once; its reason is "changed".
    FakeRunStarts at;
    const Automation c = f.add(withPending(feedTrigger(), 3, kNow));
    startWatchRun(*f.store, at, c.id, kNow);
    ASSERT_EQ(at.starts.size(), 1u);
    EXPECT_EQ(at.starts[0].reason, (AutomationRun::Reason{AutomationRun::Reason::Changed{3}}));
}

TEST(WatchRuns, ARefusedStartLeavesTheItemsPendingAndADuplicateTakesThem)
{
    StoreFixture f("watchruns-refused");
    FakeRunStarts starts;
    const Automation a = f.add(withPending(feedTrigger(), 3, kNow));
    starts.answer = BeginOutcome::Kind::Refused;
    startWatchRun(*f.store, starts, a.id, kNow);
    // Because the refused items stay pending, the second call offers them again.
    startWatchRun(*f.store, starts, a.id, kNow.addSecs(4));
    EXPECT_EQ(starts.starts.size(), 2u) << "offered again on the next tick";
    EXPECT_EQ(f.state(a.id).pending.size(), 3u);
    EXPECT_TRUE(f.store->runs(a.id).empty()) << "a refused watch start records nothing";

    starts.answer = BeginOutcome::Kind::Duplicate;
    // A duplicate means these items already have their run. Keeping them pending would offer them
    // on each tick, so they are dropped, and pendingSince is cleared with the last one.
    startWatchRun(*f.store, starts, a.id, kNow.addSecs(8));
    EXPECT_TRUE(f.state(a.id).pending.empty());
    EXPECT_EQ(f.state(a.id).pendingSince, std::nullopt);

    // Switched off: nothing starts.
    FakeRunStarts off;
    Automation b = withPending(feedTrigger(), 1, kNow);
    b.enabled = false;
    f.add(b);
    startWatchRun(*f.store, off, b.id, kNow);
    EXPECT_TRUE(off.starts.empty());
    EXPECT_EQ(f.state(b.id).pending.size(), 1u);
}

TEST(WatchRuns, AFailedRunOwesItsItemsOneRetry)
{
    StoreFixture f("watchruns-retry");
    FakeRunStarts starts;
    Automation a = withPending(feedTrigger(), 0, kNow);
    a.watch->pendingSince.reset();
    // Both ids must be in seen, because items the watch has forgotten are not retried.
    a.watch->seen = {u("x"), u("y")};
    f.add(a);
    const AutomationRun failed =
        runOf(a, watchItems({u("x"), u("y")}), AutomationRun::State::Finished, AutomationRun::Result::Failed);
    ASSERT_TRUE(f.store->addRunOnce(failed));
    // A second ended run whose result is no failure; settling must clear its debt without adding
    // "z" to pending.
    const AutomationRun quiet =
        runOf(a, watchItems({u("z")}), AutomationRun::State::Finished, AutomationRun::Result::NoChange);
    ASSERT_TRUE(f.store->addRunOnce(quiet));

    settleWatchItems(*f.store, a.id, kNow.addSecs(10));
    EXPECT_EQ(idsOf(f.state(a.id).pending), (QStringList{u("x#retry"), u("y#retry")}));
    EXPECT_EQ(f.state(a.id).pendingSince, kNow.addSecs(10));
    EXPECT_EQ(f.store->run(quiet.id)->retryOwed, false) << "nothing to retry: settled";
    EXPECT_EQ(f.store->run(failed.id)->retryOwed, true) << "still owed while its retries wait";

    // Settling again adds nothing twice.
    settleWatchItems(*f.store, a.id, kNow.addSecs(20));
    // The failed run is still owed at this point, so settling meets it again and has to notice
    // that its retries are already pending.
    EXPECT_EQ(f.state(a.id).pending.size(), 2u);

    // A run carries the retries: they leave pending and the failed run is settled.
    startWatchRun(*f.store, starts, a.id, kNow.addSecs(30));
    ASSERT_EQ(starts.starts.size(), 1u);
    std::vector<WatchItem> retries = starts.starts[0].items;
    // The recorder stores nothing, so the run that carries the retries is added here. Settling
    // finds the marked items in it and closes the failed run's debt, which keeps the retry to one.
    ASSERT_TRUE(f.store->addRunOnce(runOf(a, retries, AutomationRun::State::Running, std::nullopt, false)));
    settleWatchItems(*f.store, a.id, kNow.addSecs(40));
    EXPECT_EQ(f.store->run(failed.id)->retryOwed, false);
    EXPECT_TRUE(f.state(a.id).pending.empty());
}

// Each run fails to earn a retry for one reason of its own: "gone" is missing from seen, while
// "kept" is seen but its run was stopped by hand. Both debts are cleared, so later settling passes
// them over.
TEST(WatchRuns, ForgottenOrStoppedByHandItemsAreNotRetried)
{
    StoreFixture f("watchruns-forgotten");
    Automation a = withPending(feedTrigger(), 0, kNow);
    a.watch->seen = {u("kept")};
    f.add(a);
    AutomationRun forgotten = runOf(a, watchItems({u("gone")}), AutomationRun::State::Failed);
    ASSERT_TRUE(f.store->addRunOnce(forgotten));
    AutomationRun byHand = runOf(a, watchItems({u("kept")}), AutomationRun::State::Failed);
    byHand.stoppedByHand = true;
    ASSERT_TRUE(f.store->addRunOnce(byHand));
    settleWatchItems(*f.store, a.id, kNow);
    EXPECT_TRUE(f.state(a.id).pending.empty());
    EXPECT_EQ(f.store->run(forgotten.id)->retryOwed, false);
    EXPECT_EQ(f.store->run(byHand.id)->retryOwed, false);
}

// Sets up a run that is already stored while its item i00 is still pending. Pruning removes the
// item, so it is not started a second time, and clears pendingSince because nothing is left.
TEST(WatchRuns, PendingItemsARunCarriesArePruned)
{
    StoreFixture f("watchruns-prune");
    FakeRunStarts starts;
    const Automation a = f.add(withPending(feedTrigger(), 1, kNow));
    ASSERT_TRUE(f.store->addRunOnce(runOf(a, watchItems({u("i00")}), AutomationRun::State::Running, {}, false)));
    prunePendingWatchItems(*f.store, starts, a.id);
    EXPECT_TRUE(f.state(a.id).pending.empty());
    EXPECT_EQ(f.state(a.id).pendingSince, std::nullopt);
}

} // namespace
