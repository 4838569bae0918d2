// The dispatch area's view of the model: the snapshot it follows and the guard it holds.
#include "review/ReviewTestSupport.h"

#include "core/DispatchModel.h"
#include "dispatch/ending/TaskEnding.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(DispatchModel, TheSnapshotFollowRunsOnEverySnapshotWhileItsContextLivesOrUntilBroken)
{
    review::ReviewModel state(u("dispatch-model-follow"));
    // Seen through a const DispatchModel, the way the dispatch area holds it: following snapshots
    // must need no write access.
    const DispatchModel& view = *state.model;
    auto context = std::make_unique<QObject>();
    int followed = 0;
    int unbound = 0;
    view.whenSnapshotChanged(context.get(), [&followed] { ++followed; });
    // Without a context nothing ends this follow by itself, so the returned connection is kept to
    // break it by hand.
    const QMetaObject::Connection loose = view.whenSnapshotChanged(nullptr, [&unbound] { ++unbound; });

    // Every snapshot is announced, an equal one too.
    state.model->setSnapshot(SupervisorSnapshot{});
    state.model->setSnapshot(SupervisorSnapshot{});
    EXPECT_EQ(followed, 2);
    EXPECT_EQ(unbound, 2);

    // Destroying the context ends the first follow; the unbound one goes on counting.
    context.reset();
    state.model->setSnapshot(SupervisorSnapshot{});
    EXPECT_EQ(followed, 2);
    EXPECT_EQ(unbound, 3);

    QObject::disconnect(loose);
    state.model->setSnapshot(SupervisorSnapshot{});
    EXPECT_EQ(unbound, 3);
}

TEST(DispatchModel, TheGuardEmptiesWithTheModelAndAnEndingLeftBehindEndsNothing)
{
    review::ReviewModel state(u("dispatch-model-gone"));
    const DispatchModelPointer pointer(state.model.get());
    EXPECT_EQ(pointer.data(), static_cast<DispatchModel*>(state.model.get()));
    int told = 0;
    // Built while the model lives, and then outlives it.
    TaskEnding ending(*state.model, [&told](const std::vector<BacklogTask>&) { ++told; });

    // The pointer has to empty by itself here, and `apply` must notice the loss: it neither
    // reaches for the model nor calls the callback, so `told` stays 0.
    state.model.reset();

    EXPECT_EQ(pointer.data(), nullptr);
    ending.apply();
    EXPECT_EQ(told, 0);
}

} // namespace
} // namespace orvane::test
