#include "automations/AutomationState.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace orvane;
using Mark = AutomationState::Mark;

namespace {

// An operation in the way the run code does one: take the mark, give up when it is held,
// share it into an asynchronous step, and fail at `failAt` (0 = before the wait, 1 = in the
// callback by throwing, 2 = by dropping the callback without calling it).
void operation(AutomationState& state, Mark mark, const QUuid& id, int failAt,
               std::function<void()>& pendingStep, bool& gaveUp)
{
    auto held = std::make_shared<BusyMark>(state, mark, id);
    gaveUp = !held->held();
    if (gaveUp || failAt == 0)
        return;
    pendingStep = [held, failAt] {
        if (failAt == 1)
            throw std::runtime_error("git failed");
    };
}

} // namespace

TEST(AutomationState, EveryMarkIsLeftWhenAnOperationFailsMidway)
{
    for (Mark mark : {Mark::Preparing, Mark::CopyOperation, Mark::MergingHanded, Mark::ChatCopyMaking}) {
        for (int failAt : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "mark " << int(mark) << " fails at " << failAt);
            AutomationState state;
            QSignalSpy changed(&state, &AutomationState::busyMarksChanged);
            const QUuid id = QUuid::createUuid();
            std::function<void()> step;
            bool gaveUp = false;
            operation(state, mark, id, failAt, step, gaveUp);
            EXPECT_FALSE(gaveUp);
            if (failAt == 0) {
                EXPECT_FALSE(state.isMarked(mark, id)) << "failed before the wait";
                EXPECT_EQ(changed.count(), 2) << "entered and left, observably";
                continue;
            }
            EXPECT_TRUE(state.isMarked(mark, id)) << "held across the wait";

            // A second operation on the same thing is refused, not queued.
            std::function<void()> second;
            bool secondGaveUp = false;
            operation(state, mark, id, failAt, second, secondGaveUp);
            EXPECT_TRUE(secondGaveUp);
            EXPECT_FALSE(second);
            EXPECT_TRUE(state.isMarked(mark, id)) << "the refused one does not take the first one's mark";

            if (failAt == 1)
                EXPECT_THROW(step(), std::runtime_error);
            step = nullptr; // the callback is dropped either way
            EXPECT_FALSE(state.isMarked(mark, id));
            EXPECT_TRUE(state.marked(mark).isEmpty());
        }
    }
}

TEST(AutomationState, RemovingAMarkByHandIsFinalAndOtherMarksStay)
{
    AutomationState state;
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    auto held = std::make_unique<BusyMark>(state, Mark::Preparing, a);
    ASSERT_TRUE(state.enterBusyMark(Mark::CopyOperation, a)) << "marks are separate sets";
    ASSERT_TRUE(state.enterBusyMark(Mark::Preparing, b));
    state.removeBusyMark(Mark::Preparing, a);
    EXPECT_FALSE(state.isMarked(Mark::Preparing, a));
    ASSERT_TRUE(state.enterBusyMark(Mark::Preparing, a)) << "a new operation takes it";
    held.reset();
    EXPECT_TRUE(state.isMarked(Mark::Preparing, a)) << "the old handle does not clear the newer operation's mark";
    state.removeBusyMark(Mark::Preparing, a);
    EXPECT_FALSE(state.isMarked(Mark::Preparing, a));
    EXPECT_TRUE(state.isMarked(Mark::Preparing, b));
    EXPECT_TRUE(state.isMarked(Mark::CopyOperation, a));
}

TEST(AutomationState, OneSweepAtATime)
{
    AutomationState state;
    QSignalSpy sweeping(&state, &AutomationState::sweepingCopiesChanged);
    EXPECT_FALSE(state.lastCopySweep());
    EXPECT_TRUE(state.startSweeping());
    EXPECT_FALSE(state.startSweeping());
    state.endSweeping();
    EXPECT_FALSE(state.sweepingCopies());
    EXPECT_EQ(sweeping.count(), 2);
}
