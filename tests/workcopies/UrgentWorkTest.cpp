/*
 * Exercises the queue that pauses running work for urgent work in the same folder, brings it back
 * afterwards and starts streams that are ready. The fixture combines real stores, which hold
 * tasks, work items and conversation events, with a scripted engine that says which tasks have an
 * instance and which folders are busy. Pauses and launches are only recorded and change no task,
 * so a test moves tasks between states itself. The list of preempted streams on a work item links
 * the passes: pausing fills it, resuming empties it and scheduling skips the streams in it. Most
 * tests call a pass directly; the two that call follow() let store changes trigger the passes
 * through the event loop.
 */
#include "app/wiring/WorkCopiesWiring.h"
#include "core/CoreTestSupport.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/WorkItemStore.h"
#include "workcopies/UrgentWork.h"

#include <QDir>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// One recorded launch, with the two enum arguments flattened to booleans so that tests can check
// them directly.
struct Launch {
    QUuid taskID;
    bool continuation = false;
    bool announceWait = false;
};

// A model with two project folders, recorders for pauses and launches, and an engine
// snapshot answered by the test: which tasks have an instance, which folders are busy.
struct QueueFixture : UrgentWorkNeighbours {
    ModelFixture base{QStringLiteral("urgent")};
    AppModel* model = nullptr;
    QUuid productID;
    QString folderA;
    QString folderB;
    // Tasks the engine is said to be running. Pausing does not remove a task from it, so after a
    // pause the set still names the task.
    QSet<QUuid> withInstance;
    // Compared as exact strings with the folder the queue asks about, so a test must enter the
    // path in the same spelling.
    QSet<QString> busyFolders;
    bool anyWorkingNow = false;
    QList<QUuid> paused;
    QList<Launch> launches;
    // Declared last so that it goes before the model and the recorders it works with.
    std::unique_ptr<UrgentWork> queue;

    QueueFixture()
    {
        model = &base.open();
        productID = model->products().createProduct(QStringLiteral("Shop"), {}, QString()).id;
        // Canonical, because the temporary folder may itself be reached through a link, and paths
        // are compared as text in folderBusy.
        folderA = QDir(makeTempDir(QStringLiteral("folder-a"))).canonicalPath();
        folderB = QDir(makeTempDir(QStringLiteral("folder-b"))).canonicalPath();
        queue = std::make_unique<UrgentWork>(urgentWorkSources(*model), *this);
    }

    void pauseTask(const BacklogTask& t) override { paused.append(t.id); }
    void launch(const BacklogTask& t, Continuation continuation, AnnounceWait announce) override
    {
        launches.append({t.id, continuation == Continuation::OfEarlierRun, announce == AnnounceWait::Yes});
    }
    bool hasInstance(const UrgentWorkSources&, const BacklogTask& t) const override { return withInstance.contains(t.id); }
    bool folderBusy(const UrgentWorkSources&, const QString& folder, const BacklogTask&) const override
    {
        return busyFolders.contains(folder);
    }
    bool anyWorking(const UrgentWorkSources&) const override { return anyWorkingNow; }

    // Adds the task to the real backlog and returns the stored one. A dispatched task gets a start
    // one minute before kNow; the state is set separately, so a test has to choose the two to fit
    // together.
    BacklogTask task(const QString& title, const QString& folder, TaskState state, bool dispatched)
    {
        BacklogTask t;
        t.id = QUuid::createUuid();
        t.title = title;
        t.projectPath = folder;
        t.state = state;
        t.productID = productID;
        t.createdAt = kNow;
        t.updatedAt = kNow;
        if (dispatched)
            t.dispatchedAt = kNow.addSecs(-60);
        return model->backlog().add(t);
    }

    // Each stream takes the id of its task, which is how the queue gets from a stream to its
    // backlog task. A larger ageSeconds makes the item older: 300 puts its creation five minutes
    // before kNow.
    WorkItem item(WorkPriority priority, const std::vector<BacklogTask>& tasks, int ageSeconds = 0)
    {
        WorkItem w;
        w.id = QUuid::createUuid();
        w.productID = productID;
        w.title = QStringLiteral("work");
        w.createdAt = kNow.addSecs(-ageSeconds);
        w.priority = priority;
        for (const BacklogTask& t : tasks) {
            WorkItem::Stream s;
            s.id = t.id;
            s.title = t.title;
            w.streams.push_back(s);
        }
        return model->workItems().add(w);
    }

    // Reads the item again from the store, since the WorkItem a test kept from item() is a copy
    // made before the passes ran. The item must exist, as the result is dereferenced unchecked.
    [[nodiscard]] std::vector<QUuid> preempted(const QUuid& itemID) const
    {
        return model->workItems().item(itemID)->preemptedStreamIDs;
    }

    [[nodiscard]] QStringList events() const
    {
        QStringList out;
        for (const ConversationEntry& e : model->conversations().entriesOfProduct(productID)) {
            if (e.kind == ConversationEntry::Kind::Event)
                out.append(e.text);
        }
        return out;
    }

    [[nodiscard]] QList<QUuid> launched() const
    {
        QList<QUuid> out;
        for (const Launch& l : launches)
            out.append(l.taskID);
        return out;
    }
};

TEST(UrgentWork, PausesRunningWorkInTheWantedFolderOnceWithOneNote)
{
    QueueFixture f;
    // The trailing slash makes this path differ as text from the urgent task's folder, yet both
    // must count as one folder.
    const BacklogTask running = f.task(QStringLiteral("Tidy"), f.folderA + QStringLiteral("/"), TaskState::Executing, true);
    const BacklogTask elsewhere = f.task(QStringLiteral("Other"), f.folderB, TaskState::Executing, true);
    // In the wanted folder and executing, but without an instance, so there is nothing to pause.
    const BacklogTask noInstance = f.task(QStringLiteral("Quiet"), f.folderA, TaskState::Executing, true);
    f.withInstance = {running.id, elsewhere.id};
    const WorkItem normal = f.item(WorkPriority::Normal, {running, elsewhere, noInstance});
    f.item(WorkPriority::Urgent, {f.task(QStringLiteral("Hotfix"), f.folderA, TaskState::Ready, false)});

    f.queue->pauseForUrgentWork();
    // The fixture still reports an instance for Tidy, so what stops a second pause and a second
    // note is that the stream is already on the preempted list.
    f.queue->pauseForUrgentWork();

    EXPECT_EQ(f.paused, QList<QUuid>{running.id});
    EXPECT_EQ(f.preempted(normal.id), std::vector<QUuid>{running.id});
    EXPECT_EQ(f.events(), QStringList{u("Paused “Tidy” to let urgent work through. It goes back in the queue automatically.")});
}

// The running task is filed under a link and the urgent one under the real folder with a slash at
// the end. Comparing the paths as text would miss the match, so links have to be resolved.
TEST(UrgentWork, AFolderReachedThroughALinkIsTheSameFolder)
{
    QueueFixture f;
    const QString link = makeTempDir(QStringLiteral("links")) + QStringLiteral("/a-link");
    ASSERT_TRUE(QFile::link(f.folderA, link));
    const BacklogTask running = f.task(QStringLiteral("Tidy"), link, TaskState::Executing, true);
    f.withInstance = {running.id};
    f.item(WorkPriority::Normal, {running});
    f.item(WorkPriority::Urgent, {f.task(QStringLiteral("Hotfix"), f.folderA + QStringLiteral("/"), TaskState::Ready, false)});
    f.queue->pauseForUrgentWork();
    EXPECT_EQ(f.paused, QList<QUuid>{running.id});
}

TEST(UrgentWork, ARunningUrgentStreamOrOneWithoutStreamsWantsNoFolder)
{
    QueueFixture f;
    const BacklogTask running = f.task(QStringLiteral("Tidy"), f.folderA, TaskState::Executing, true);
    f.withInstance = {running.id};
    f.item(WorkPriority::Normal, {running});
    // This stream was already dispatched and is executing, so it is no longer waiting for the
    // folder.
    f.item(WorkPriority::Urgent, {f.task(QStringLiteral("Hotfix"), f.folderA, TaskState::Executing, true)});
    f.item(WorkPriority::Urgent, {});
    f.queue->pauseForUrgentWork();
    EXPECT_TRUE(f.paused.isEmpty());
}

// Pausing holds a folder, so resuming asks only about that folder: urgent work elsewhere, or
// an urgent item without streams, does not keep it paused.
TEST(UrgentWork, ResumesPerFolderOnceTheUrgentWorkThereIsDone)
{
    QueueFixture f;
    const BacklogTask running = f.task(QStringLiteral("Tidy"), f.folderA, TaskState::Executing, true);
    f.withInstance = {running.id};
    const WorkItem normal = f.item(WorkPriority::Normal, {running});
    const BacklogTask hotfix = f.task(QStringLiteral("Hotfix"), f.folderA, TaskState::Ready, false);
    f.item(WorkPriority::Urgent, {hotfix});
    // Stays Ready to the end of the test. Work paused in folder A must come back even though this
    // urgent work in folder B is still open.
    f.item(WorkPriority::Urgent, {f.task(QStringLiteral("Elsewhere"), f.folderB, TaskState::Ready, false)});
    f.item(WorkPriority::Urgent, {});
    f.queue->pauseForUrgentWork();
    ASSERT_EQ(f.preempted(normal.id).size(), 1U);

    // Still open (a failed urgent task holds its folder too).
    f.model->backlog().setState(hotfix.id, TaskState::Failed);
    f.queue->resumeAfterUrgentWork();
    EXPECT_TRUE(f.launches.isEmpty());

    // Approved settles the hotfix, but the engine still reports the folder busy. Nothing is
    // launched and the stream stays on the preempted list, so a later pass can try again.
    f.model->backlog().setState(hotfix.id, TaskState::Approved);
    f.busyFolders = {f.folderA};
    f.queue->resumeAfterUrgentWork();
    EXPECT_TRUE(f.launches.isEmpty());
    EXPECT_EQ(f.preempted(normal.id).size(), 1U);

    f.busyFolders.clear();
    f.queue->resumeAfterUrgentWork();
    ASSERT_EQ(f.launches.size(), 1);
    EXPECT_EQ(f.launches[0].taskID, running.id);
    // The work had already run, so it goes on as a continuation of the earlier run and does not
    // start afresh.
    EXPECT_TRUE(f.launches[0].continuation);
    EXPECT_TRUE(f.launches[0].announceWait);
    // Leaving the list is what keeps a later pass from launching the same work again.
    EXPECT_TRUE(f.preempted(normal.id).empty());
    EXPECT_TRUE(f.events().contains(u("Back to “Tidy” — the urgent work is done.")));
}

TEST(UrgentWork, AMissingTaskLeavesThePausedListQuietly)
{
    QueueFixture f;
    const BacklogTask running = f.task(QStringLiteral("Tidy"), f.folderA, TaskState::Executing, true);
    const WorkItem normal = f.item(WorkPriority::Normal, {running});
    f.model->workItems().markPreempted(running.id, normal.id);
    // The id is still on the item's preempted list while its task is gone. Resuming has to drop
    // such an id without a launch or an event, or it would stay on the list for good.
    f.model->backlog().remove(running.id);
    f.queue->resumeAfterUrgentWork();
    EXPECT_TRUE(f.preempted(normal.id).empty());
    EXPECT_TRUE(f.launches.isEmpty());
    EXPECT_TRUE(f.events().isEmpty());
}

// Three of the seven tasks can start. The others are held back for one reason each: already
// dispatched, an idea, a recent launch failure, or on the preempted list.
TEST(UrgentWork, StartsReadyStreamsUrgentFirstAndLeavesTheHeldOnesAlone)
{
    QueueFixture f;
    const BacklogTask later = f.task(QStringLiteral("Later"), f.folderB, TaskState::Ready, false);
    const BacklogTask normal = f.task(QStringLiteral("Normal"), f.folderB, TaskState::Ready, false);
    const BacklogTask urgent = f.task(QStringLiteral("Urgent"), f.folderA, TaskState::Ready, false);
    const BacklogTask dispatched = f.task(QStringLiteral("Running"), f.folderA, TaskState::Executing, true);
    const BacklogTask idea = f.task(QStringLiteral("Idea"), f.folderA, TaskState::Ready, false);
    // A changed copy takes effect only once update() writes it back to the store.
    BacklogTask ideaTask = *f.model->backlog().task(idea.id);
    ideaTask.type = TaskType::Idea;
    f.model->backlog().update(ideaTask);
    const BacklogTask failedRecently = f.task(QStringLiteral("Failed"), f.folderA, TaskState::Ready, false);
    // A launch that failed 599 seconds ago is still recent enough to keep the task from being
    // tried again.
    f.model->editLaunchFailures([&](QHash<QUuid, QDateTime>& h) { h.insert(failedRecently.id, kNow.addSecs(-599)); });
    const BacklogTask held = f.task(QStringLiteral("Held"), f.folderA, TaskState::Ready, false);
    f.item(WorkPriority::WhenFree, {later}, 300);
    f.item(WorkPriority::Normal, {normal, dispatched, idea, failedRecently}, 200);
    const WorkItem heldItem = f.item(WorkPriority::Normal, {held}, 100);
    f.model->workItems().markPreempted(held.id, heldItem.id);
    f.item(WorkPriority::Urgent, {urgent}, 0);

    f.anyWorkingNow = true;
    f.queue->scheduleUrgentWork();
    // Priority goes before age: the urgent item is the newest and still comes first. The WhenFree
    // item is the oldest, but it waits as long as anything is working.
    EXPECT_EQ(f.launched(), (QList<QUuid>{urgent.id, normal.id}));
    EXPECT_FALSE(f.launches[0].continuation);

    // The recorded launches left the tasks Ready and undispatched, so the next pass offers urgent
    // and normal again. With nothing working, later joins them at the end, although it shares
    // folder B with normal.
    f.launches.clear();
    f.anyWorkingNow = false;
    f.queue->scheduleUrgentWork();
    EXPECT_EQ(f.launched(), (QList<QUuid>{urgent.id, normal.id, later.id}));
}

TEST(UrgentWork, AStreamWaitsForItsDependencyInTheItem)
{
    QueueFixture f;
    const BacklogTask first = f.task(QStringLiteral("First"), f.folderA, TaskState::Ready, false);
    const BacklogTask second = f.task(QStringLiteral("Second"), f.folderA, TaskState::Ready, false);
    WorkItem w;
    w.id = QUuid::createUuid();
    w.productID = f.productID;
    w.createdAt = kNow;
    // Filled by position: the first field is the stream's id and the fourth lists the streams it
    // waits on. The second stream therefore waits on the first.
    w.streams = {WorkItem::Stream{first.id, {}, {}, {}, {}, {}}, WorkItem::Stream{second.id, {}, {}, {first.id}, {}, {}}};
    f.model->workItems().add(w);
    f.queue->scheduleUrgentWork();
    EXPECT_EQ(f.launched(), QList<QUuid>{first.id});
    f.launches.clear();
    // Review is enough to release the dependent stream; the first need not be merged. It also
    // takes the first out of Ready, so only the second is launched now.
    f.model->backlog().setState(first.id, TaskState::Review);
    f.queue->scheduleUrgentWork();
    EXPECT_EQ(f.launched(), QList<QUuid>{second.id});
}

// The passes also run after a snapshot is applied, so paused work comes back without a new
// request being filed.
TEST(UrgentWork, FollowingRunsThePassesAfterASnapshot)
{
    QueueFixture f;
    const BacklogTask running = f.task(QStringLiteral("Tidy"), f.folderA, TaskState::Executing, true);
    const WorkItem normal = f.item(WorkPriority::Normal, {running});
    f.model->workItems().markPreempted(running.id, normal.id);
    // Must come before the snapshot, since following is what makes the change run the passes. No
    // urgent work exists, so the stream marked above is free to resume.
    f.queue->follow();
    f.model->setSnapshot(SupervisorSnapshot::empty(kNow));
    ASSERT_TRUE(waitFor([&] { return !f.launches.isEmpty(); }));
    EXPECT_EQ(f.launched(), QList<QUuid>{running.id});
}

// Following, a change of the backlog runs the passes only when it names a stream's task or a
// task one of them waits on: a poll that ends other work costs the queue nothing.
TEST(UrgentWork, FollowingRunsThePassesOnlyForTheBacklogChangesOfStreams)
{
    QueueFixture f;
    const BacklogTask dependency = f.task(QStringLiteral("Schema"), f.folderB, TaskState::Executing, true);
    const BacklogTask other = f.task(QStringLiteral("Elsewhere"), f.folderB, TaskState::Ready, false);
    const BacklogTask ready = f.task(QStringLiteral("Tidy"), f.folderA, TaskState::Ready, false);
    BacklogTask waiting = f.task(QStringLiteral("Migrate"), f.folderA, TaskState::Ready, false);
    // Here the dependency is set on the backlog task and not on the stream, and following has to
    // watch it as well. The task it names is in no work item.
    waiting.dependsOn = {dependency.id};
    f.model->backlog().update(waiting);
    f.item(WorkPriority::Normal, {ready, waiting});
    f.queue->follow();
    // Lets the event loop take one turn, so a pass queued by the change before it has had its
    // chance to run. Without this, an empty launch list would prove nothing.
    const auto turn = [] {
        bool turned = false;
        QTimer::singleShot(0, [&turned] { turned = true; });
        return waitFor([&turned] { return turned; });
    };

    // Tidy has been ready since before follow() was called, so any pass that ran now would launch
    // it. An empty list therefore shows that no pass ran.
    f.model->backlog().setState(other.id, TaskState::Review);
    ASSERT_TRUE(turn());
    EXPECT_TRUE(f.launches.isEmpty()) << "no stream's task was named";

    f.model->backlog().setState(dependency.id, TaskState::Merged);
    ASSERT_TRUE(waitFor([&] { return !f.launches.isEmpty(); }));
    // The pass covers the whole queue: Tidy is launched along with Migrate, although the change
    // concerned only what Migrate waits on.
    EXPECT_EQ(f.launched(), (QList<QUuid>{ready.id, waiting.id})) << "the task a stream waits on ended";
}

TEST(UrgentWork, StreamCountsAndEnds)
{
    QueueFixture f;
    const BacklogTask review = f.task(QStringLiteral("A"), f.folderA, TaskState::Review, true);
    const BacklogTask merged = f.task(QStringLiteral("B"), f.folderA, TaskState::Merged, true);
    const BacklogTask failed = f.task(QStringLiteral("C"), f.folderA, TaskState::Failed, true);
    const BacklogTask closed = f.task(QStringLiteral("D"), f.folderA, TaskState::Closed, true);
    const WorkItem all = f.item(WorkPriority::Normal, {review, merged, failed});
    // Merged work is counted with work in review, which gives two. The failed task has a count of
    // its own.
    EXPECT_EQ(f.queue->reviewTaskCount(all), 2);
    EXPECT_EQ(f.queue->failedTaskCount(all), 1);
    EXPECT_TRUE(f.queue->allStreamsEnded(all));
    // Closed does not count as ended, so one closed stream keeps the item from being finished. An
    // item without streams is not finished either.
    EXPECT_FALSE(f.queue->allStreamsEnded(f.item(WorkPriority::Normal, {review, closed})));
    EXPECT_FALSE(f.queue->allStreamsEnded(f.item(WorkPriority::Normal, {})));
    // Settled and ended are separate questions. A task missing from the backlog is settled, so it
    // cannot block others for ever. Failed is ended but not settled, closed is settled but not
    // ended.
    EXPECT_TRUE(f.queue->isStreamSettled(QUuid::createUuid()));
    EXPECT_FALSE(f.queue->isStreamSettled(failed.id));
    EXPECT_TRUE(f.queue->isStreamSettled(closed.id));
    EXPECT_FALSE(f.queue->isStreamEnded(closed.id));
    const auto lane = f.queue->streamLane(failed.id, all);
    ASSERT_TRUE(lane);
    // The lane's own flag differs from isStreamSettled: the same failed task is settled in its
    // lane and yet not delivered.
    EXPECT_TRUE(lane->settled);
    EXPECT_FALSE(lane->delivered);
    // An id that is not among the item's streams has no lane.
    EXPECT_FALSE(f.queue->streamLane(QUuid::createUuid(), all));
}

} // namespace
} // namespace orvane::test
