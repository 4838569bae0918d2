/*
 * Checks how tasks and engine instances are matched in both directions: by run id when a task is
 * bound to a run, otherwise by the folder it works in, where the earliest dispatch wins. The
 * fixture keeps a snapshot and a backlog that the tests change directly, and builds the views anew
 * for each question, so an answer reflects the data at that moment. Answers are pointers into
 * those same containers, which lets a test compare addresses to show which element was found. The
 * index made in one walk is compared with the views task by task, and its kept form is tested for
 * when it is rebuilt.
 */
#include "core/EngineInstanceViews.h"
#include "core/TaskInstanceIndex.h"

#include "RunTestSupport.h"
#include "engine/files/InstanceNames.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Folders name their instance "inst:<folder>" and are their own canonical form, except that
// "/work/link" is another way of writing "/work/app".
EngineInstanceViews::Naming fakeNaming()
{
    auto canonical = [](const QString& folder) {
        return folder == u("/work/link") ? u("/work/app") : folder;
    };
    // The lambda is captured by value because the returned functions outlive this call. The name
    // is built from the canonical folder, so "/work/link" and "/work/app" both give
    // "inst:/work/app".
    return {.instanceName = [canonical](const QString& folder) { return u("inst:") + canonical(folder); },
            .canonical = canonical};
}

struct ViewsFixture : ::testing::Test {
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    std::vector<BacklogTask> backlog;
    [[nodiscard]] EngineInstanceViews views() const { return {snapshot, backlog, fakeNaming()}; }
    // The slug uses the folder as written, so pass the canonical form: "/work/link" would give
    // "inst:/work/link", a name fakeNaming never produces. The returned reference points into
    // snapshot.instances and is good only until the next add, which may move the elements.
    SupervisorInstance& add(const QString& folder)
    {
        snapshot.instances.push_back(coreInstance(u("inst:") + folder, folder));
        return snapshot.instances.back();
    }
};

TEST_F(ViewsFixture, OnlyLiveInstancesAreAnswered)
{
    add(u("/work/a"));
    add(u("/work/b")).doneResult = u("passed"); // watchdog alive but done
    add(u("/work/c")).watchdogAlive = false;
    // Only a is left: b already has a result and c has no live watchdog.
    ASSERT_EQ(views().workingInstances().size(), 1u);
    EXPECT_EQ(views().workingInstances()[0]->slug, u("inst:/work/a"));
    EXPECT_EQ(views().snapshotInstance(u("/work/b")), nullptr);
    EXPECT_NE(views().snapshotInstance(u("/work/a")), nullptr);
    // Another way of writing the folder names the same instance.
    add(u("/work/app"));
    EXPECT_EQ(views().snapshotInstance(u("/work/link")), views().snapshotInstance(u("/work/app")));
}

TEST_F(ViewsFixture, BoundTaskHasOnlyItsRunsInstance)
{
    add(u("/work/app")).runID = u("run-other");
    BacklogTask task = coreTask(u("/work/app"), TaskState::Executing, kNow);
    task.boundRunID = u("run-1");
    backlog = {task};
    // The project folder has a live instance, but it belongs to another run, and a bound task does
    // not fall back to the folder.
    EXPECT_EQ(views().taskInstance(task), nullptr);
    // The run id alone decides: the instance is found although it sits in a folder the task does
    // not name.
    add(u("/work/x")).runID = u("run-1");
    ASSERT_NE(views().taskInstance(task), nullptr);
    EXPECT_EQ(views().taskInstance(task)->slug, u("inst:/work/x"));
}

TEST_F(ViewsFixture, EarliestDispatchOwnsTheFolder)
{
    add(u("/work/app"));
    BacklogTask early = coreTask(u("/work/app"), TaskState::Executing, utc("2025-03-01T10:00:00Z"));
    BacklogTask late = coreTask(u("/work/link"), TaskState::Executing, utc("2025-03-01T10:05:00Z"));
    BacklogTask same = coreTask(u("/work/app"), TaskState::Planning, utc("2025-03-01T10:00:00Z"));
    // Dispatched an hour before early, but a Ready task does not hold the folder, so it neither
    // gets the instance nor takes it from early.
    BacklogTask readySibling = coreTask(u("/work/app"), TaskState::Ready, utc("2025-03-01T09:00:00Z"));
    // Executing but without a dispatch time: it gets no instance, and it does not keep late from
    // the folder further down.
    BacklogTask undispatched = coreTask(u("/work/app"), TaskState::Executing);
    backlog = {early, late, same, readySibling, undispatched};

    EXPECT_NE(views().taskInstance(early), nullptr);
    EXPECT_NE(views().taskInstance(same), nullptr) << "dispatched at the same moment shares the folder";
    EXPECT_EQ(views().taskInstance(late), nullptr);
    EXPECT_EQ(views().taskInstance(undispatched), nullptr);
    EXPECT_EQ(views().taskInstance(readySibling), nullptr);

    // In Review the two tasks of 10:00 stop holding the folder. Of the dated tasks still active,
    // late (10:05, through the other spelling) is then the earliest.
    backlog[0].state = TaskState::Review;
    backlog[2].state = TaskState::Review;
    EXPECT_NE(views().taskInstance(late), nullptr);
}

// The index made in one walk answers every task as the views do: bound runs, live and done
// instances, the earliest dispatch of a folder written two ways, a work copy, tasks at rest,
// and a task the backlog does not hold.
TEST_F(ViewsFixture, TheIndexAnswersAsTheViews)
{
    add(u("/work/app"));
    add(u("/work/copy"));
    add(u("/work/done")).doneResult = u("passed");
    add(u("/work/x")).runID = u("run-1");
    BacklogTask bound = coreTask(u("/work/app"), TaskState::Executing, kNow);
    bound.boundRunID = u("run-1");
    BacklogTask unknownRun = bound;
    // A fresh id makes this a task of its own and not a second copy of bound. Its run matches no
    // instance.
    unknownRun.id = QUuid::createUuid();
    unknownRun.boundRunID = u("run-gone");
    BacklogTask copy = coreTask(u("/work/app"), TaskState::Verifying, utc("2025-03-01T08:00:00Z"));
    // The work copy's folder is the one that counts. Were this task held against "/work/app", its
    // 08:00 dispatch would take that folder from early, dispatched at 10:00.
    copy.worktree = u("/work/copy");
    const BacklogTask early = coreTask(u("/work/app"), TaskState::Executing, utc("2025-03-01T10:00:00Z"));
    const BacklogTask late = coreTask(u("/work/link"), TaskState::Blocked, utc("2025-03-01T10:05:00Z"));
    const BacklogTask same = coreTask(u("/work/app"), TaskState::Planning, utc("2025-03-01T10:00:00Z"));
    const BacklogTask resting = coreTask(u("/work/app"), TaskState::Review, utc("2025-03-01T09:00:00Z"));
    const BacklogTask done = coreTask(u("/work/done"), TaskState::Executing, utc("2025-03-01T09:00:00Z"));
    const BacklogTask undispatched = coreTask(u("/work/app"), TaskState::Executing);
    backlog = {bound, unknownRun, copy, early, late, same, resting, done, undispatched};
    BacklogTask outside = coreTask(u("/work/link"), TaskState::Executing, utc("2025-03-01T11:00:00Z"));
    BacklogTask earlier = early;
    // This has the id of early but an older dispatch time, so the task asked about differs from
    // the one in the backlog; index and views must agree on that too.
    earlier.dispatchedAt = utc("2025-03-01T07:00:00Z");

    const TaskInstanceIndex index(snapshot, backlog, fakeNaming());
    std::vector<BacklogTask> asked = backlog;
    asked.push_back(outside);
    asked.push_back(earlier);
    for (const BacklogTask& task : asked) {
        const std::string what = task.title.toStdString() + " " + std::to_string(int(task.state));
        EXPECT_EQ(index.taskInstance(task), views().taskInstance(task)) << what;
        const auto hold = index.folderHold(task);
        const auto expected = views().folderHold(task);
        // A mismatch has to end the test here, because the lines below read expected whenever hold
        // has a value.
        ASSERT_EQ(hold.has_value(), expected.has_value()) << what;
        if (hold) {
            EXPECT_EQ(hold->folder, expected->folder) << what;
            EXPECT_EQ(hold->holders, expected->holders) << what;
        }
    }
    // The loop would also pass if both sides found nothing for every task, so one hit and one miss
    // are pinned down.
    EXPECT_NE(index.taskInstance(early), nullptr);
    EXPECT_EQ(index.taskInstance(late), nullptr);
}

// A kept index is made again once the backlog moved on or the snapshot was replaced.
TEST_F(ViewsFixture, AKeptIndexFollowsTheBacklogAndTheSnapshot)
{
    const BacklogTask task = coreTask(u("/work/app"), TaskState::Executing, kNow);
    backlog = {task};
    KeptTaskInstances kept;
    EXPECT_EQ(kept.of(snapshot, backlog, 1).taskInstance(task), nullptr);
    // The replacement is a separate object while the revision stays at 1, so the snapshot alone
    // causes the rebuild.
    auto replaced = std::make_unique<SupervisorSnapshot>(snapshot);
    // The kept index is given no naming, so the instance must carry the name InstanceNames makes;
    // an "inst:" name fits only fakeNaming.
    replaced->instances.push_back(coreInstance(InstanceNames::instanceName(u("/work/app")), u("/work/app")));
    const SupervisorInstance* live = kept.of(*replaced, backlog, 1).taskInstance(task);
    ASSERT_NE(live, nullptr) << "a replaced snapshot is read again";
    EXPECT_EQ(live, &replaced->instances.front());

    // Dispatched a minute before task, this one takes the folder once the index is rebuilt. Until
    // the revision changes, the new backlog entry goes unnoticed.
    BacklogTask earlier = coreTask(u("/work/app"), TaskState::Executing, kNow.addSecs(-60));
    backlog.push_back(earlier);
    EXPECT_EQ(kept.of(*replaced, backlog, 1).taskInstance(task), live) << "the same revision is kept";
    EXPECT_EQ(kept.of(*replaced, backlog, 2).taskInstance(task), nullptr) << "a new revision is read again";
    // The backlog shrinks while the revision stays at 2, so without forget the answer made with
    // earlier still in it would stand.
    kept.forget();
    backlog.pop_back();
    EXPECT_EQ(kept.of(*replaced, backlog, 2).taskInstance(task), live) << "a forgotten index is made again";
}

TEST_F(ViewsFixture, WorkCopyTaskMatchesTheCopysInstance)
{
    add(u("/work/app"));
    add(u("/copies/app-1"));
    BacklogTask task = coreTask(u("/work/app"), TaskState::Executing, kNow);
    // Both folders have a live instance; the work copy's is chosen over the project's.
    task.worktree = u("/copies/app-1");
    backlog = {task};
    ASSERT_NE(views().taskInstance(task), nullptr);
    EXPECT_EQ(views().taskInstance(task)->slug, u("inst:/copies/app-1"));
}

TEST_F(ViewsFixture, QuestionOfAStoppedBoundWorker)
{
    SupervisorInstance& stopped = add(u("/work/app"));
    // A stopped instance can still be answered for its bound task, but only while it has a pending
    // question; the first check, with none set, gets null.
    stopped.watchdogAlive = false;
    stopped.runID = u("run-1");
    BacklogTask task = coreTask(u("/work/app"), TaskState::Executing, kNow);
    task.boundRunID = u("run-1");
    backlog = {task};
    EXPECT_EQ(views().questionInstance(task), nullptr);
    snapshot.instances[0].pendingQuestion = PendingUserQuestion{};
    ASSERT_NE(views().questionInstance(task), nullptr);
    EXPECT_EQ(views().questionInstance(task)->slug, u("inst:/work/app"));
}

TEST_F(ViewsFixture, InstanceTaskByRunOnly)
{
    SupervisorInstance& instance = add(u("/work/app"));
    instance.runID = u("run-1");
    // The task shares the instance's folder but is bound to no run, while the instance has one.
    backlog = {coreTask(u("/work/app"), TaskState::Executing, kNow)};
    EXPECT_EQ(views().instanceTask(instance), nullptr) << "a run id never falls back to the folder";
    backlog[0].boundRunID = u("run-1");
    EXPECT_EQ(views().instanceTask(instance), &backlog[0]);
}

// Without a run id: an old finished task that kept its dispatch time must not be answered in
// place of the task that runs in the folder now.
TEST_F(ViewsFixture, InstanceTaskPrefersTheActiveTask)
{
    const SupervisorInstance instance = add(u("/work/app"));
    BacklogTask oldMerged = coreTask(u("/work/app"), TaskState::Merged, utc("2025-02-01T10:00:00Z"));
    BacklogTask readyYesterday = coreTask(u("/work/app"), TaskState::Ready);
    BacklogTask readyToday = coreTask(u("/work/app"), TaskState::Ready);
    readyToday.updatedAt = kNow;
    BacklogTask running = coreTask(u("/work/app"), TaskState::Executing, kNow);
    // By update time running would lose to readyToday, which is thirty days newer; it wins through
    // its active state.
    running.updatedAt = kNow.addDays(-30);
    BacklogTask emptyBound = coreTask(u("/work/app"), TaskState::Executing, kNow);
    emptyBound.boundRunID = u("");

    backlog = {emptyBound, oldMerged, readyYesterday, readyToday};
    EXPECT_EQ(views().instanceTask(instance)->id, readyToday.id) << "newest update without an active task";
    backlog = {emptyBound, oldMerged, readyYesterday, readyToday, running};
    EXPECT_EQ(views().instanceTask(instance)->id, running.id);
    backlog = {emptyBound};
    EXPECT_EQ(views().instanceTask(instance), nullptr) << "an empty bound run id is still bound";
}

} // namespace
} // namespace orvane::test
