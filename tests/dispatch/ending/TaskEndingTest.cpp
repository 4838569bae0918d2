// A launched task follows the end of its own engine run into the backlog.
#include "../review/ReviewTestSupport.h"

#include "dispatch/ending/TaskEnding.h"
#include "engine/files/InstanceNames.h"
#include "persistence/BacklogStore.h"
#include "persistence/CoalescedWrites.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// A task dispatched 600 seconds before kNow and last updated 900 seconds before it. It has no
// bound run or dispatch, so an instance is matched to it by its folder, /work/shop.
BacklogTask atWork(TaskState state = TaskState::Executing)
{
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = u("Add the greeting");
    task.projectPath = u("/work/shop");
    task.state = state;
    task.dispatchedAt = kNow.addSecs(-600);
    task.createdAt = task.updatedAt = kNow.addSecs(-900);
    return task;
}

// An instance for the folder of atWork(), finished by default 60 seconds before kNow and so after
// that task's dispatch. Without a word it stands for a run still going, even though finishedAt and
// outcome are filled in.
SupervisorInstance ended(const std::optional<QString>& word, const QDateTime& finished = kNow.addSecs(-60))
{
    SupervisorInstance instance;
    // Derived from the same folder as projectPath; a test that moves the instance to another
    // folder has to change both.
    instance.slug = InstanceNames::instanceName(u("/work/shop"));
    instance.projectPath = u("/work/shop");
    instance.doneResult = word;
    instance.finishedAt = finished;
    // The same for each word, "failed" included, so the tests can tell the state, which follows
    // the word, from the outcome, which is copied from here.
    instance.outcome = WorkerOutcome::SucceededChanges;
    instance.branch = u("corvathane/k1");
    instance.baseBranch = u("main");
    instance.runID = u("run-1");
    instance.sessionID = u("s-1");
    return instance;
}

// Calls endingFor directly, with no model or snapshot. Besides the word, a task needs a dispatch
// time, a state that still awaits an end, and a run that finished after its dispatch.
TEST(TaskEnding, TheRunsEndWordDecidesTheTasksState)
{
    struct Case {
        const char* name;
        BacklogTask task;
        SupervisorInstance instance;
        // Without a value the instance must not end the task at all.
        std::optional<TaskState> state;
    };
    BacklogTask ready = atWork(TaskState::Ready);
    BacklogTask neverLaunched = atWork(TaskState::Ready);
    // Undoes the dispatch time from atWork(); ready above keeps it, and that is the difference
    // between the two Ready tasks.
    neverLaunched.dispatchedAt.reset();
    BacklogTask bound = atWork();
    // With a bound dispatch the folder alone is not enough: the instance must know D-2.
    bound.boundDispatchID = u("D-2");
    // Its word "passed" would end a task matched by folder, but its records name D-1 alone, so the
    // task bound to D-2 is left as it is.
    SupervisorInstance earlierDispatch = ended(u("passed"));
    earlierDispatch.finishedDispatches.push_back(DispatchRecord{u("D-1"), kNow, u("old"), std::nullopt, u("failed")});
    earlierDispatch.dispatch = DispatchRecord{u("D-1"), kNow, u("old"), std::nullopt, u("failed")};
    // D-2 is found among the finished dispatches. Its record says "passed" and the instance says
    // "debt", and both words lead to Review.
    SupervisorInstance ownDispatch = ended(u("debt"));
    ownDispatch.finishedDispatches.push_back(DispatchRecord{u("D-2"), kNow, u("new"), std::nullopt, u("passed")});
    const std::vector<Case> cases{
        {"passed", atWork(), ended(u("passed")), TaskState::Review},
        {"passed, checks owed", atWork(TaskState::Verifying), ended(u("debt")), TaskState::Review},
        {"stopped on the director", atWork(), ended(u("needs-user")), TaskState::Blocked},
        {"failed", atWork(), ended(u("failed")), TaskState::Failed},
        {"an end word nobody knows", atWork(), ended(u("exploded")), TaskState::Failed},
        {"launched, not yet moved on", ready, ended(u("passed")), TaskState::Review},
        {"still running", atWork(), ended(std::nullopt), std::nullopt},
        {"an empty word", atWork(), ended(u("  ")), std::nullopt},
        {"an earlier run of the folder", atWork(), ended(u("passed"), kNow.addSecs(-3600)), std::nullopt},
        {"never launched", neverLaunched, ended(u("passed")), std::nullopt},
        {"already in review", atWork(TaskState::Review), ended(u("failed")), std::nullopt},
        {"merged", atWork(TaskState::Merged), ended(u("failed")), std::nullopt},
        {"another dispatch of the folder", bound, earlierDispatch, std::nullopt},
        {"its own dispatch, among others", bound, ownDispatch, TaskState::Review},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TaskEnding::Ending> ending = TaskEnding::endingFor(c.task, c.instance);
        // Must stop the test on a mismatch, because c.state is dereferenced below whenever there
        // is an ending.
        ASSERT_EQ(ending.has_value(), c.state.has_value());
        if (ending) {
            EXPECT_EQ(ending->state, *c.state);
            // Holds for the Failed and Blocked rows too, since the outcome is taken from the
            // instance and not from the word.
            EXPECT_EQ(ending->outcome, u("succeeded_changes"));
        }
    }
}

// On a new snapshot the backlog takes the end, stamped; the task is told once, and a
// second snapshot with the same end changes nothing more.
TEST(TaskEnding, ASnapshotWithTheEndedRunMovesTheTaskOnceAndTellsIt)
{
    review::ReviewModel model(u("ending"));
    BacklogTask task = atWork();
    model.model->backlog().add(task);
    std::vector<QUuid> told;
    // Collects ids over all calls, so a task told twice would show up as a second entry. The list
    // outlives the ending, which is declared after it.
    TaskEnding ending(*model.model, [&](const std::vector<BacklogTask>& ended) {
        for (const BacklogTask& t : ended)
            told.push_back(t.id);
    });
    // Sender and receiver live in one thread, so the connection is direct: apply has finished when
    // setSnapshot returns, and the checks can follow without an event loop.
    QObject::connect(model.model.get(), &AppModel::snapshotChanged, &ending, &TaskEnding::apply);

    SupervisorSnapshot snapshot;
    snapshot.instances.push_back(ended(u("passed")));
    model.model->setSnapshot(snapshot);
    const BacklogTask after = *model.model->backlog().task(task.id);
    EXPECT_EQ(after.state, TaskState::Review);
    EXPECT_EQ(after.lastOutcome, u("succeeded_changes"));
    // atWork() set this 900 seconds earlier, so kNow shows that the end was stamped with the
    // model's time.
    EXPECT_EQ(after.updatedAt, kNow);
    // The run's branch and session stay with the task for its review.
    EXPECT_EQ(after.boundBranch, u("corvathane/k1"));
    EXPECT_EQ(after.boundBaseBranch, u("main"));
    EXPECT_EQ(after.boundRunID, u("run-1"));
    EXPECT_EQ(after.boundSessionID, u("s-1"));
    EXPECT_EQ(told, std::vector<QUuid>{task.id});

    // Makes the second snapshot differ from the first while the end stays the same, so it is a new
    // poll and not a repeat of equal data.
    snapshot.instances.front().lastActivity = kNow;
    model.model->setSnapshot(snapshot);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(model.model->backlog().task(task.id)->state, TaskState::Review);
}

// Each task meets the instance a walk of the snapshot finds first: its bound run's, else the
// first named after its work folder; a bound run the snapshot lacks ends nothing.
TEST(TaskEnding, EachTaskMeetsTheFirstInstanceOfItsRunOrFolder)
{
    review::ReviewModel model(u("ending-lookup"));
    // Moves ended() to another folder, changing slug and projectPath together, and gives it a run
    // id of its own.
    const auto instanceOf = [](const QString& folder, const QString& run, const std::optional<QString>& word) {
        SupervisorInstance instance = ended(word);
        instance.projectPath = folder;
        instance.slug = InstanceNames::instanceName(folder);
        instance.runID = run;
        return instance;
    };
    const auto taskIn = [](const QString& folder, const std::optional<QString>& run, TaskState state = TaskState::Executing) {
        BacklogTask task = atWork(state);
        task.projectPath = folder;
        task.boundRunID = run;
        return task;
    };
    const BacklogTask boundToSecond = taskIn(u("/work/a"), u("run-a2"));
    const BacklogTask firstOfFolder = taskIn(u("/work/b"), std::nullopt);
    const BacklogTask runGone = taskIn(u("/work/c"), u("run-c9"));
    const BacklogTask inReview = taskIn(u("/work/d"), std::nullopt, TaskState::Review);
    const BacklogTask unbound = taskIn(u("/work/e"), std::nullopt);
    // The order of adding matters for the last check: unbound goes in last and is therefore the
    // newest.
    for (const BacklogTask& task : {boundToSecond, firstOfFolder, runGone, inReview, unbound})
        model.model->backlog().add(task);
    SupervisorSnapshot snapshot;
    // The order is part of the test. Run a1 passed and stands before a2, so matching boundToSecond
    // by folder would give Review and not Failed. Run b1 is still going and stands before b2, so
    // firstOfFolder must keep waiting although b2 has passed. Run c1 shares the folder of runGone
    // but is not its bound c9.
    snapshot.instances = {instanceOf(u("/work/a"), u("run-a1"), u("passed")),
                          instanceOf(u("/work/a"), u("run-a2"), u("failed")),
                          instanceOf(u("/work/b"), u("run-b1"), std::nullopt),
                          instanceOf(u("/work/b"), u("run-b2"), u("passed")),
                          instanceOf(u("/work/c"), u("run-c1"), u("passed")),
                          instanceOf(u("/work/d"), u("run-d1"), u("failed")),
                          instanceOf(u("/work/e"), u("run-e1"), u("needs-user"))};
    std::vector<QUuid> told;
    TaskEnding ending(*model.model, [&](const std::vector<BacklogTask>& ended) {
        for (const BacklogTask& t : ended)
            told.push_back(t.id);
    });
    QObject::connect(model.model.get(), &AppModel::snapshotChanged, &ending, &TaskEnding::apply);
    model.model->setSnapshot(snapshot);

    const auto stateOf = [&](const BacklogTask& task) { return model.model->backlog().task(task.id)->state; };
    EXPECT_EQ(stateOf(boundToSecond), TaskState::Failed);
    EXPECT_EQ(stateOf(firstOfFolder), TaskState::Executing);
    EXPECT_EQ(stateOf(runGone), TaskState::Executing);
    // The run in its folder failed, but a task already in review is not pulled back.
    EXPECT_EQ(stateOf(inReview), TaskState::Review);
    EXPECT_EQ(stateOf(unbound), TaskState::Blocked);
    // The task had no run before; ending it binds it to the one it was matched with.
    EXPECT_EQ(model.model->backlog().task(unbound.id)->boundRunID, u("run-e1"));
    // In backlog order: the newest first.
    EXPECT_EQ(told, (std::vector<QUuid>{unbound.id, boundToSecond.id}));
}

// A poll that ends many runs writes the backlog once, and the file then holds every end.
TEST(TaskEnding, APollEndingManyRunsWritesTheBacklogOnce)
{
    review::ReviewModel model(u("ending-many"));
    constexpr int kEnded = 6;
    SupervisorSnapshot snapshot;
    std::vector<QUuid> ids;
    for (int i = 0; i < kEnded; ++i) {
        BacklogTask task = atWork();
        // A folder for each task, so that each one is matched with its own instance and not with
        // the first of a shared folder.
        task.projectPath = u("/work/shop-%1").arg(i);
        model.model->backlog().add(task);
        ids.push_back(task.id);
        SupervisorInstance instance = ended(u("passed"));
        instance.slug = InstanceNames::instanceName(*task.projectPath);
        instance.projectPath = *task.projectPath;
        instance.runID = u("run-%1").arg(i);
        snapshot.instances.push_back(instance);
    }
    const QString file = model.stateFolder + u("/backlog.json");
    CoalescedWrites& writer = CoalescedWrites::shared();
    // Writes out what adding the six tasks left pending, so that the count taken next doesn't miss
    // it and the single write expected later belongs to the snapshot.
    writer.flushAll();
    const int writes = writer.writtenCount(file);
    std::vector<QUuid> told;
    TaskEnding ending(*model.model, [&](const std::vector<BacklogTask>& ended) {
        for (const BacklogTask& t : ended)
            told.push_back(t.id);
    });
    QObject::connect(model.model.get(), &AppModel::snapshotChanged, &ending, &TaskEnding::apply);

    model.model->setSnapshot(snapshot);
    // All six were told during setSnapshot, before the file is flushed.
    EXPECT_EQ(told.size(), std::size_t(kEnded));
    // The quit path's flush.
    writer.flushAll();
    // Exactly one write for six ended tasks; a write for each would raise the count by 6.
    EXPECT_EQ(writer.writtenCount(file), writes + 1);
    const QJsonArray stored = json::parse(readFile(file))->toArray();
    ASSERT_EQ(stored.size(), kEnded);
    // Checks no particular order of tasks, so the run id is compared by its prefix alone.
    for (const QJsonValue& task : stored) {
        EXPECT_EQ(task.toObject().value(u("state")).toString(), u("review"));
        EXPECT_EQ(task.toObject().value(u("boundRunID")).toString().startsWith(u("run-")), true);
    }
}

} // namespace
} // namespace orvane::test
