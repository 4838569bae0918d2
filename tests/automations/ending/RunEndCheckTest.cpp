/*
 * Hands hand-built facts about a run, its chat and its engine instance to one decision function
 * and compares the step it answers with. Two helpers build the common starting point, and a test
 * then changes a field or two and asks again, so later expectations lean on the changes made
 * before them. No store, clock or file takes part, which leaves the order of precedence between
 * the facts as the thing under test.
 */
#include "automations/ending/RunEndCheck.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::run_end_check_test {
namespace {

using namespace RunEndCheck;
using test::u;
using State = AutomationRun::State;
using O = WorkerOutcome;

// The starting point is a chat bound to a session, with no instance unless one is passed. The
// remaining fields keep their defaults, which the tests rely on to mean a running run whose chat
// exists and is idle.
Facts running(std::optional<Instance> instance = std::nullopt)
{
    Facts f;
    f.hasBinding = true;
    f.instance = std::move(instance);
    return f;
}

// An absent done result and an absent outcome are cases of their own, apart from any value, so
// both are optionals.
Instance with(std::optional<QString> done, std::optional<O> outcome, bool question = false)
{
    Instance i;
    i.doneResult = std::move(done);
    i.outcome = outcome;
    i.pendingQuestion = question;
    return i;
}

TEST(RunEndCheck, TheConversationAndTheUser)
{
    Facts gone = running();
    gone.chatExists = false;
    EXPECT_EQ(check(gone), (Answer{Step::Fail, u("Its conversation is gone.")}));
    gone.state = State::Finished;
    EXPECT_EQ(check(gone), Answer{}) << "a finished run whose chat was deleted stays as it is";

    Facts back = running();
    back.state = State::Finished;
    back.chatWorking = true;
    EXPECT_EQ(check(back).step, Step::Reopen);
    back.reportBeingMade = true;
    EXPECT_EQ(check(back).step, Step::Nothing) << "its report being made is not the user coming back";

    // The instance already carries an outcome, so the message on its way is what holds the ending
    // back.
    Facts working = running(with(std::nullopt, O::Failed));
    working.chatSending = true;
    EXPECT_EQ(check(working).step, Step::Nothing);
}

TEST(RunEndCheck, NeedsTheUserAndTheJobHold)
{
    EXPECT_EQ(check(running(with(u("passed"), O::SucceededChanges, true))).step, Step::NeedsYou)
        << "a question wins over a done result";
    EXPECT_EQ(check(running(with(std::nullopt, O::Blocked))).step, Step::NeedsYou);
    EXPECT_EQ(check(running(with(u("needs-user"), O::Failed))).step, Step::NeedsYou);

    // For a job the done text alone does not call the user: with Failed or with no outcome it is
    // settled, and here it takes the outcome NeedsInput to get NeedsYou.
    Facts job = running(with(u("needs-user"), O::Failed));
    job.job = true;
    EXPECT_EQ(check(job).step, Step::Settle) << "held: settled, and so failed";
    job.instance->outcome.reset();
    EXPECT_EQ(check(job).step, Step::Settle);
    job.instance->outcome = O::NeedsInput;
    EXPECT_EQ(check(job).step, Step::NeedsYou);
}

TEST(RunEndCheck, GaveUpEndedOrStillGoing)
{
    Instance stalled;
    stalled.stalled = true;
    EXPECT_EQ(check(running(stalled)), (Answer{Step::Fail, u("It stopped responding, and the engine gave up on it.")}));
    stalled.busy = true;
    EXPECT_EQ(check(running(stalled)).step, Step::Nothing) << "stalled but still busy";
    Instance gaveUp;
    // Unlike a stall, giving up is final: busy is set as well, and the answer is still Fail.
    gaveUp.gaveUp = gaveUp.busy = true;
    EXPECT_EQ(check(running(gaveUp)).step, Step::Fail);

    EXPECT_EQ(check(running(with(u("passed"), std::nullopt))).step, Step::Settle);
    Instance ended = with(std::nullopt, O::SucceededNoChange);
    EXPECT_EQ(check(running(ended)).step, Step::Settle);
    ended.busy = true;
    EXPECT_EQ(check(running(ended)).step, Step::Nothing) << "an outcome while still busy is not the end";

    // There is no instance to read, yet the end recorded in the binding is enough to settle.
    Facts seenThroughBinding = running();
    seenThroughBinding.bindingHasOutcomeAt = true;
    EXPECT_EQ(check(seenThroughBinding).step, Step::Settle);
}

TEST(RunEndCheck, FailuresWithoutAnEnd)
{
    Facts delivery = running(Instance{});
    // The chat's error text becomes the failure's text word for word.
    delivery.chatError = u("The message could not be delivered.");
    EXPECT_EQ(check(delivery), (Answer{Step::Fail, u("The message could not be delivered.")}));

    Facts missing = running();
    EXPECT_EQ(check(missing).step, Step::Nothing) << "still starting, or one reading without it";
    missing.stoppedWithoutEnd = true;
    EXPECT_EQ(check(missing), (Answer{Step::Fail, u("The run stopped without saying how it ended.")}));

    // Gone when the application started: failed at once, unless its end was recorded meanwhile.
    Facts gone = running(Instance{});
    gone.goneSinceLaunch = true;
    EXPECT_EQ(check(gone), (Answer{Step::Fail, u("The run stopped without saying how it ended.")}));
    // The launch flag stays set, so this shows that a recorded end outranks it.
    gone.bindingHasOutcomeAt = true;
    gone.instance.reset();
    EXPECT_EQ(check(gone).step, Step::Settle);
}

} // namespace
} // namespace orvane::run_end_check_test
