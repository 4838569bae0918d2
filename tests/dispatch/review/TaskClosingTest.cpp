/*
 * Exercises the ways a backlog task leaves the queue (marked reviewed, closed by hand, closed with
 * its work item), and the worker lookup and terminal command that go with them. ClosingFixture
 * joins a review model, fake neighbours and the TaskClosing under test; a test puts tasks in the
 * model's backlog, calls the closing, then reads back state, events, toasts and recorded stops.
 * Marking a task with a project is answered later on the event loop, so those tests wait, while
 * refusals by outcome and plain closings are checked straight after the call. Branch checks run
 * against a real git repository, and engine stops against a small script that logs its arguments.
 */
#include "ReviewTestSupport.h"

#include "base/FilePaths.h"
#include "dispatch/review/TaskClosing.h"
#include "dispatch/review/WorkerTerminal.h"
#include "engine/client/SupervisorClient.h"
#include "model/work/WorkItem.h"
#include "persistence/BacklogStore.h"
#include "persistence/EventLog.h"

#include <QCoreApplication>
#include <QThreadPool>

using namespace orvane;
using namespace orvane::test;
using namespace orvane::test::review;

namespace {

// Declaration order matters here: closing is built from model and neighbours, so it has to come
// after both and is destroyed before them.
struct ClosingFixture {
    ClosingFixture()
        : model(u("closing"))
        , closing(*model.model, neighbours)
    {
    }
    // Stores a task in the given state and returns it as the backlog's add() gave it back. Without
    // a project, finishedTask() gets an empty string first and projectPath is then overwritten
    // with nullopt, so the stored task has no project at all rather than an empty path. Fields a
    // test sets on the result stay local until it calls update().
    BacklogTask added(TaskState state, const std::optional<QString>& project = QStringLiteral("/work/app"))
    {
        BacklogTask task = finishedTask(project.value_or(QString()));
        task.projectPath = project;
        task.state = state;
        return model.model->backlog().add(task);
    }
    // Dereferences the lookup, so the id must still be in the backlog. For a removed task, test
    // backlog().task(id) itself, as the last test here does.
    [[nodiscard]] TaskState state(const QUuid& id) const { return model.model->backlog().task(id)->state; }
    // Needs at least one recorded event, since back() on an empty list is undefined.
    [[nodiscard]] const AppEvent& lastEvent() const { return model.model->events().events().back(); }

    ReviewModel model;
    FakeNeighbours neighbours;
    TaskClosing closing;
};

// Builds a supervisor instance carrying the three things ownInstance() can match on: its folder,
// its run and its session.
SupervisorInstance instanceAt(const QString& folder, const char* run, const char* session)
{
    SupervisorInstance instance;
    instance.slug = FilePaths::lastComponent(folder);
    instance.projectPath = folder;
    instance.runID = u(run);
    instance.sessionID = u(session);
    return instance;
}

} // namespace

// Covers three routes through markReviewed(): approval after a wait, refusal at once, and approval
// at once for a task that has no project to look into.
TEST(TaskClosing, MarkingReviewedIsForTasksThatChangedNothing)
{
    ClosingFixture f;
    BacklogTask research = f.added(TaskState::Review);
    research.lastOutcome = u("succeeded_research");
    f.closing.markReviewed(research);
    // The approval is not there when markReviewed() returns, so the event, toast and stop are read
    // after this wait.
    ASSERT_TRUE(waitFor("the research task approved", [&] { return f.state(research.id) == TaskState::Approved; }));
    EXPECT_EQ(f.lastEvent().kind, AppEvent::Kind::Approved);
    EXPECT_EQ(f.lastEvent().title, u("Переглянуто: Add the greeting"));
    EXPECT_EQ(f.lastEvent().projectName, u("app"));
    EXPECT_EQ(f.model.model->toasts().back().text, u("Marked as reviewed"));
    EXPECT_EQ(f.neighbours.instanceStops, std::vector<QString>{u("/work/app")});

    // Two tasks that must be refused: one says research but has a visual surface, the other has no
    // outcome at all. Neither is waited for. The toast check is what proves the refusal happened
    // within the call, because an unchanged state and event count would look the same if an answer
    // were still on its way.
    for (const bool visual : {true, false}) {
        BacklogTask changed = f.added(TaskState::Review);
        changed.lastOutcome = visual ? std::optional<QString>(u("succeeded_research")) : std::nullopt;
        changed.surfaceVisual = visual;
        const auto events = f.model.model->events().events().size();
        f.closing.markReviewed(changed);
        EXPECT_EQ(f.state(changed.id), TaskState::Review);
        EXPECT_EQ(f.model.model->events().events().size(), events);
        EXPECT_EQ(f.model.model->toasts().back().kind, ToastMessage::Kind::Info);
        EXPECT_EQ(f.model.model->toasts().back().text,
                  u("This task changed something — accept it through Review, with its evidence."));
    }

    // With no project there is no repository to read, and the approval is expected without any
    // wait.
    BacklogTask loose = f.added(TaskState::Review, std::nullopt);
    loose.lastOutcome = u("succeeded_no_change");
    f.closing.markReviewed(loose);
    EXPECT_EQ(f.state(loose.id), TaskState::Approved);
    EXPECT_EQ(f.lastEvent().projectName, std::nullopt);
    // The one stop is the research task's from the start of the test; the two refused tasks and
    // this one added none.
    EXPECT_EQ(f.neighbours.instanceStops.size(), 1u) << "no project, nothing to stop";
}

// The outcome a worker reports is not enough for approval: a branch with commits past the bound
// base overrules it, and the task then stays in review with the same notice as a task that changed
// something.
TEST(TaskClosing, AnAgentsWordThatNothingChangedIsCheckedAgainstTheBranch)
{
    const Repo repo(u("closing-answer"));
    const QString base = repo.head();
    struct Case {
        const char* name;
        const char* outcome;
        // A std::function, because the two branch makers below are lambdas of different types and
        // have to share one table.
        std::function<QString(const BacklogTask&)> branch; // makes the task's branch, gives its name
        TaskState after;
    };
    // The branch points at main and adds no commit, so there is nothing between the task's base
    // and its tip.
    const auto emptyBranch = [&](const BacklogTask& task) {
        repo.git({u("branch"), ownBranch(task), u("main")});
        return ownBranch(task);
    };
    const auto branchWithCommit = [&](const BacklogTask& task) {
        repo.branchWith(ownBranch(task), u("notes.md"), "found it\n");
        return ownBranch(task);
    };
    // The same two outcomes appear with both kinds of branch, so the branch alone explains the
    // difference in the expected state.
    const std::vector<Case> cases{
        {"research, the branch holds nothing", "succeeded_research", emptyBranch, TaskState::Approved},
        {"no change, the branch holds nothing", "succeeded_no_change", emptyBranch, TaskState::Approved},
        {"no change said, but the branch holds a commit", "succeeded_no_change", branchWithCommit, TaskState::Review},
        {"research said, but the branch holds a commit", "succeeded_research", branchWithCommit, TaskState::Review},
    };
    ClosingFixture f;
    for (const Case& c : cases) {
        BacklogTask task = f.added(TaskState::Review, repo.path());
        task.boundBranch = c.branch(task);
        task.boundBaseSHA = base;
        task.lastOutcome = u(c.outcome);
        // added() stored the task before its branch, base and outcome were set, so the store is
        // brought level with the copy passed to markReviewed().
        f.model.model->backlog().update(task);
        // Walks a copy, because dismissToast() changes the model's own list. Clearing the toasts
        // lets the wait below end on this case's toast and not on one left by the case before.
        for (const ToastMessage& shown : QList<ToastMessage>(f.model.model->toasts()))
            f.model.model->dismissToast(shown.id);
        const auto events = f.model.model->events().events().size();
        f.closing.markReviewed(task);
        // Waits for a toast rather than a state, since a refused task keeps its state and the
        // toast is the one sign both results share.
        ASSERT_TRUE(waitFor(c.name, [&] { return !f.model.model->toasts().isEmpty(); })) << c.name;
        EXPECT_EQ(f.state(task.id), c.after) << c.name;
        if (c.after == TaskState::Approved) {
            EXPECT_EQ(f.model.model->toasts().back().text, u("Marked as reviewed")) << c.name;
            EXPECT_EQ(f.model.model->events().events().size(), events + 1) << c.name;
        } else {
            EXPECT_EQ(f.model.model->toasts().back().kind, ToastMessage::Kind::Info) << c.name;
            EXPECT_EQ(f.model.model->toasts().back().text,
                      u("This task changed something — accept it through Review, with its evidence."))
                << c.name;
            EXPECT_EQ(f.model.model->events().events().size(), events) << c.name;
        }
    }
    // Of the four cases the first two are approved, which gives two stops.
    EXPECT_EQ(f.neighbours.instanceStops.size(), 2u) << "only the approved tasks stop their instance";
}

// closeTask() works at once and from any of these starting states, even Merged. The reason is
// trimmed before it becomes the event's detail.
TEST(TaskClosing, ClosingRecordsTheReasonAndAlwaysEndsClosed)
{
    struct Case {
        std::optional<QString> reason;
        std::optional<QString> detail;
        TaskState from;
    };
    // A reason of blanks, tabs and line breaks counts as no reason, so the detail is nullopt and
    // not an empty string. In the last row the outer blanks and the newline go and "not wanted any
    // more" remains.
    const std::vector<Case> cases{
        {std::nullopt, std::nullopt, TaskState::Ready},
        {u("  \n\t "), std::nullopt, TaskState::Review},
        {u("  not wanted any more \n"), u("not wanted any more"), TaskState::Merged},
    };
    ClosingFixture f;
    for (const Case& c : cases) {
        const BacklogTask task = f.added(c.from);
        f.closing.closeTask(task, c.reason);
        EXPECT_EQ(f.state(task.id), TaskState::Closed);
        EXPECT_EQ(f.lastEvent().kind, AppEvent::Kind::ClosedOut);
        EXPECT_EQ(f.lastEvent().severity, AppEvent::Severity::Info);
        EXPECT_EQ(f.lastEvent().title, u("Закрито: Add the greeting"));
        EXPECT_EQ(f.lastEvent().detail, c.detail);
        EXPECT_EQ(f.model.model->toasts().back().text, u("Closed"));
    }
    // Each closing asked the neighbours for one stop: three cases, three stops.
    EXPECT_EQ(f.neighbours.instanceStops.size(), cases.size());
}

// ownInstance() may pick a worker by the task's copy, its bound run or its bound session, but not
// merely because the worker runs in the task's project folder.
TEST(TaskClosing, OnlyTheTasksOwnDispatchedWorkerIsStopped)
{
    // The first instance is the trap: it runs in /work/app, the project of the task in every case,
    // but under another run and session.
    const std::vector<SupervisorInstance> instances{
        instanceAt(u("/work/app"), "other-run", "other-session"),
        instanceAt(u("/copies/app-task"), "run-1", "session-1"),
        instanceAt(u("/copies/app-later"), "run-2", "session-2"),
    };
    struct Case {
        const char* name;
        std::optional<QString> worktree;
        std::optional<QString> run;
        std::optional<QString> session;
        bool dispatched;
        std::optional<QString> stopped;
    };
    // In the first row the copy matches, yet a task that was not dispatched owns no worker. In the
    // third, run-2 alone leads to /copies/app-later. In the last, a dispatched task with no copy,
    // run or session gets nothing, although a worker sits in its project folder.
    const std::vector<Case> cases{
        {"never dispatched", u("/copies/app-task"), std::nullopt, std::nullopt, false, std::nullopt},
        {"its own copy", u("/copies/app-task"), std::nullopt, std::nullopt, true, u("/copies/app-task")},
        {"its bound run", std::nullopt, u("run-2"), std::nullopt, true, u("/copies/app-later")},
        {"its bound session", std::nullopt, std::nullopt, u("session-1"), true, u("/copies/app-task")},
        {"nothing of its own: another task's worker in the folder is left alone", std::nullopt, std::nullopt,
         std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        BacklogTask task = finishedTask(u("/work/app"));
        task.worktree = c.worktree;
        task.boundRunID = c.run;
        task.boundSessionID = c.session;
        if (c.dispatched)
            task.dispatchedAt = kNow;
        // Gives null when no instance belongs to the task, which the next line turns into nullopt
        // to compare with the table.
        const SupervisorInstance* own = TaskClosing::ownInstance(task, instances);
        EXPECT_EQ(own ? std::optional<QString>(own->projectPath) : std::nullopt, c.stopped) << c.name;
    }
    for (TaskState state : {TaskState::Ready, TaskState::Review, TaskState::Merged, TaskState::Closed})
        EXPECT_FALSE(TaskClosing::atWork(state));
    // A task waiting for an answer or blocked counts as at work just like an executing one.
    for (TaskState state : {TaskState::NeedsClarification, TaskState::Executing, TaskState::Blocked})
        EXPECT_TRUE(TaskClosing::atWork(state));
}

// Follows a stop from closeTask() through the model's client to the engine's script, and checks
// that it names the task's copy and not the other worker's folder.
TEST(TaskClosing, ClosingAWorkingTaskStopsItsWorkerThroughTheEngine)
{
    ClosingFixture f;
    const QString engine = makeTempDir(u("closing-engine"));
    const QString log = makeTempDir(u("closing-log")) + u("/stops");
    // The script appends its arguments to the log, one to a line, so the log shows both how often
    // it ran and with what.
    writeFile(engine + u("/bin/corvathane.sh"), "printf '%s\\n' \"$@\" >> \"" + log.toUtf8() + "\"\n");
    f.model.model->client().followEngine(engine);
    SupervisorSnapshot snapshot = f.model.model->snapshot();
    // The worker in the project folder comes first, so taking the first instance, or matching by
    // project, would stop the wrong one.
    snapshot.instances = {instanceAt(u("/work/app"), "other", "other"), instanceAt(u("/copies/app-task"), "run-1", "s1")};
    f.model.model->setSnapshot(snapshot);

    BacklogTask task = f.added(TaskState::Executing);
    task.worktree = u("/copies/app-task");
    task.dispatchedAt = kNow;
    f.closing.closeTask(task);
    // The task is closed as soon as the call returns; the engine's stop is still to be waited for.
    EXPECT_EQ(f.state(task.id), TaskState::Closed);
    // The refresh follows the stop, so once it has been counted the log can be read.
    ASSERT_TRUE(waitFor("the stop and its refresh", [&] { return f.neighbours.refreshes == 1; }));
    // The exact match means one run with two arguments: the command and the folder.
    EXPECT_EQ(readFile(log), "stop\n/copies/app-task\n");
}

// Closing a work item walks its streams, passes the shared reason to each task it closes and
// leaves finished tasks alone.
TEST(TaskClosing, AWorkItemClosesItsOpenTasksInStreamOrder)
{
    ClosingFixture f;
    // closeTask() would close a merged task when asked directly; closing through the work item
    // must skip it.
    const BacklogTask merged = f.added(TaskState::Merged);
    BacklogTask first = finishedTask(u("/work/app"));
    first.title = u("First");
    first.state = TaskState::Ready;
    first = f.model.model->backlog().add(first);
    BacklogTask second = finishedTask(u("/work/app"));
    second.title = u("Second");
    second = f.model.model->backlog().add(second);

    WorkItem item;
    item.id = QUuid::createUuid();
    // The streams hold an id with no task behind it, then the merged task, then second before
    // first. The backlog got first before second, so the order of the events tells stream order
    // from backlog order.
    for (const QUuid& id : {QUuid::createUuid(), merged.id, second.id, first.id})
        item.streams.push_back(WorkItem::Stream{.id = id});
    const auto before = f.model.model->events().events().size();
    f.closing.closeWorkItemTasks(item, u("dropped"));
    EXPECT_EQ(f.state(merged.id), TaskState::Merged);
    EXPECT_EQ(f.state(first.id), TaskState::Closed);
    EXPECT_EQ(f.state(second.id), TaskState::Closed);
    const auto& events = f.model.model->events().events();
    // An ASSERT, because the lines below index two events past the old end.
    ASSERT_EQ(events.size(), before + 2);
    EXPECT_EQ(events[before].title, u("Закрито: Second"));
    EXPECT_EQ(events[before + 1].title, u("Закрито: First"));
    EXPECT_EQ(events[before + 1].detail, u("dropped"));
    // The two closings show the same text, so they are counted on one toast instead of standing as
    // two.
    EXPECT_EQ(f.model.model->toasts().back().count, 2);
}

// The leading "=" makes tmux match the session name exactly; without it a target may also match by
// prefix or pattern. The name stays one list element whatever it holds, so "with space" gives
// "=with space" and "-t" gives "=-t", which no longer looks like an option.
TEST(WorkerTerminal, TheSessionNameIsOneExactTarget)
{
    for (const char* name : {"corvathane-app", "with space", "quote\"d 'name'", "a; rm -rf ~", "-t"})
        EXPECT_EQ(WorkerTerminal::attachCommand(u(name)),
                  (QStringList{u("tmux"), u("attach"), u("-t"), u("=") + u(name)}))
            << name;
}

// Marking reviewed reads the branch off the main thread first: a task deleted or ended before
// that answer is in is left as it now is, with no event and no toast.
TEST(TaskClosing, ATaskGoneOrEndedWhileItsBranchIsReadIsLeftAsItIs)
{
    ClosingFixture f;
    // Sets the outcome on the returned copy alone, which is the one markReviewed() is handed.
    const auto marked = [&] {
        BacklogTask task = f.added(TaskState::Review);
        task.lastOutcome = u("succeeded_research");
        return task;
    };
    const BacklogTask closed = marked();
    const BacklogTask deleted = marked();
    const BacklogTask kept = marked();
    const auto events = f.model.model->events().events().size();
    const auto toasts = f.model.model->toasts().size();
    // All three reads are started before the backlog changes, so each begins with a task that
    // could be approved.
    f.closing.markReviewed(closed);
    f.closing.markReviewed(deleted);
    f.closing.markReviewed(kept);
    // The answers come on the event loop, so these are done before any of them.
    f.model.model->backlog().setState(closed.id, TaskState::Closed);
    f.model.model->backlog().remove(deleted.id);

    ASSERT_TRUE(waitFor("the kept task approved", [&] { return f.state(kept.id) == TaskState::Approved; }));
    // Every load has answered once the pool is idle and what it posted is delivered.
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(120'000));
    // waitForDone() covers the pool's threads alone. Results they posted to this thread still sit
    // in its queue, and the checks for "nothing happened" would pass too early if these were not
    // delivered first.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(f.state(closed.id), TaskState::Closed);
    EXPECT_FALSE(f.model.model->backlog().task(deleted.id));
    const auto& all = f.model.model->events().events();
    ASSERT_EQ(all.size(), events + 1) << "only the kept task's approval is an event";
    EXPECT_EQ(all.back().taskID, kept.id);
    // One new toast for three calls: the closed and the deleted task stay silent.
    EXPECT_EQ(f.model.model->toasts().size(), toasts + 1);
    EXPECT_EQ(f.model.model->toasts().back().text, u("Marked as reviewed"));
    EXPECT_EQ(f.neighbours.instanceStops.size(), 1u);
}
