/*
 * Tests the rules of RunStopping on plain values, without a store, engine or event loop. The
 * functions change the run or watch they are given, and time comes in as an argument, so results
 * can be compared exactly. The cases cover the ways a run ends: stopped by hand, failed or
 * finished, and what a failure leaves for the watch to try again.
 */
#include "automations/stopping/RunStopping.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::run_stopping_test {
namespace {

using test::u;
using State = AutomationRun::State;
using Result = AutomationRun::Result;

const QDateTime kStopNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// The id doubles as the title. retried marks an item that is already on its second try, which also
// changes its key().
WatchItem item(const char* id, bool retried = false)
{
    WatchItem i;
    i.id = u(id);
    i.title = u(id);
    i.retried = retried;
    return i;
}

AutomationRun run(State state, std::optional<Result> result = std::nullopt, bool byHand = false)
{
    AutomationRun r;
    r.state = state;
    r.result = result;
    r.stoppedByHand = byHand;
    return r;
}

TEST(RunStopping, StillWorkingRefusal)
{
    // The first argument says whether the run has a chat and outweighs the rest. With a chat,
    // either of the two flags or the Running state is enough for a refusal.
    EXPECT_FALSE(RunStopping::stillWorkingRefusal(false, true, true, State::Running)) << "no chat, never refused";
    EXPECT_TRUE(RunStopping::stillWorkingRefusal(true, true, false, State::Finished));
    EXPECT_TRUE(RunStopping::stillWorkingRefusal(true, false, true, State::Finished));
    EXPECT_TRUE(RunStopping::stillWorkingRefusal(true, false, false, State::Running));
    EXPECT_FALSE(RunStopping::stillWorkingRefusal(true, false, false, State::Finished));
}

TEST(RunStopping, StoppingByHand)
{
    // The four states of a run that hasn't ended. Of the ended ones, only a finished run with
    // NeedsYou can be stopped; the others return false and stay untouched, so an old result isn't
    // overwritten.
    for (const State state : {State::AwaitingApproval, State::AwaitingAway, State::Preparing, State::Running}) {
        AutomationRun r = run(state);
        ASSERT_TRUE(RunStopping::applyStopByHand(r, kStopNow));
        EXPECT_EQ(r.state, State::Failed);
        EXPECT_TRUE(r.stoppedByHand && r.seen);
        EXPECT_EQ(r.note, u("You stopped this run."));
        EXPECT_EQ(r.finishedAt, kStopNow);
    }
    AutomationRun waiting = run(State::Finished, Result::NeedsYou);
    ASSERT_TRUE(RunStopping::applyStopByHand(waiting, kStopNow));
    EXPECT_EQ(waiting.result, Result::NeedsYou) << "the result is kept";
    // r is a copy for each round, so it can be passed for changing and then compared with before.
    for (AutomationRun r : {run(State::Skipped), run(State::Failed), run(State::Finished, Result::Changes)}) {
        const AutomationRun before = r;
        EXPECT_FALSE(RunStopping::applyStopByHand(r, kStopNow));
        EXPECT_EQ(r, before);
    }
}

TEST(RunStopping, FailingAndFinishing)
{
    AutomationRun r = run(State::Running);
    r.items = {item("a", true), item("b")};
    // Set to true first to show that a failure clears it, so the user is told anew. A stop by hand
    // does the opposite and marks the run as seen, since the user caused it.
    r.seen = true;
    RunStopping::applyFailure(r, u("It went wrong."), kStopNow);
    EXPECT_EQ(r.state, State::Failed);
    EXPECT_EQ(r.note, u("It went wrong."));
    EXPECT_FALSE(r.seen);
    // b has not been retried yet, and one such item is enough to owe a retry, even next to a,
    // which has used its own.
    EXPECT_EQ(r.retryOwed, true);

    AutomationRun retries = run(State::Running);
    retries.items = {item("a", true)};
    RunStopping::applyFailure(retries, u("x"), kStopNow);
    EXPECT_EQ(retries.retryOwed, std::nullopt) << "only retries: nothing more is owed";

    AutomationRun done = run(State::Running);
    // The summary is stored without the white space around it. A finish with changes also leaves
    // the handoff waiting.
    RunStopping::applyFinish(done, Result::Changes, u("  Fixed it.\n"), kStopNow);
    EXPECT_EQ(done.state, State::Finished);
    EXPECT_EQ(done.summary, u("Fixed it."));
    EXPECT_EQ(done.handoff, AutomationRun::Handoff::Waiting);
    EXPECT_EQ(done.finishedAt, kStopNow);
}

TEST(RunStopping, AFailedItemIsRetriedOnceThenGivenUp)
{
    WatchState watch;
    watch.pending = {item("waiting")};
    AutomationRun failed = run(State::Failed);
    failed.items = {item("a"), item("b"), item("c", true), item("waiting")};
    // The third argument names retry keys that another run already carries. A retry's key is the
    // id plus "#retry", so the plain "waiting" doesn't block "waiting#retry" and both stand in the
    // list. c has had its second try and goes to seen instead.
    RunStopping::queueRetries(watch, failed, {u("b#retry")}, kStopNow);
    QStringList keys;
    for (const WatchItem& i : watch.pending)
        keys << i.key();
    EXPECT_EQ(keys, (QStringList{u("waiting"), u("a#retry"), u("waiting#retry")})) << "b's retry is carried by another run";
    EXPECT_EQ(watch.pendingSince, kStopNow);
    EXPECT_EQ(watch.seen, QStringList{u("c")}) << "a retry that failed is given up";

    // The same failure queued again, now with no other run carrying b. Three retries are
    // candidates but two are already pending, so the list grows from 3 to 4. pendingSince keeps
    // the first time, so repeated calls don't put off the wait.
    RunStopping::queueRetries(watch, failed, {}, kStopNow.addSecs(60));
    EXPECT_EQ(watch.pending.size(), 4u) << "b's retry joins once; a's is already waiting";
    EXPECT_EQ(watch.pendingSince, kStopNow);
}

TEST(RunStopping, TwoFailuresInARow)
{
    const AutomationRun f = run(State::Failed), ff = run(State::Finished, Result::Failed);
    const AutomationRun ok = run(State::Finished, Result::NoChange), byHand = run(State::Failed, std::nullopt, true);
    const AutomationRun skipped = run(State::Skipped), going = run(State::Running);
    // Both forms of failure count: a failed run and a finished one whose result is Failed.
    EXPECT_TRUE(RunStopping::twoFailuresInARow({f, ff}));
    EXPECT_TRUE(RunStopping::twoFailuresInARow({f, byHand, skipped, going, f})) << "stopped, skipped and going runs do not count";
    EXPECT_FALSE(RunStopping::twoFailuresInARow({f, ok, f}));
    EXPECT_FALSE(RunStopping::twoFailuresInARow({f}));
    // The list is read from the front, and the first two runs that count must both have failed. A
    // good run in front therefore hides the two failures behind it.
    EXPECT_FALSE(RunStopping::twoFailuresInARow({ok, f, f}));
}

} // namespace
} // namespace orvane::run_stopping_test
