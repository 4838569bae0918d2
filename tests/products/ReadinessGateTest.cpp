/*
 * Drives ReadinessGate with faked checks and neighbours over a real model, and looks at what it
 * does to stored tasks, product events, toasts and launches. A refresh calls run() on the checks,
 * and the verdict is what gaps() gives once the run has called done. With that verdict the gate
 * launches tasks that waited for it, drops holds that no longer stand and lifts its own blockers;
 * readinessGate() and runHold() then answer from it. Tests move time through the fixture's clock,
 * and holdRuns with finish() lets them look at the gate in the middle of a run.
 */
#include "products/ReadinessGate.h"

#include "ProductsTestSupport.h"
#include "persistence/ConversationStore.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Force = ReadinessGate::Force;
using Routine = ReadinessGate::Routine;

// Verdicts the test sets; a run can be held until the test ends it.
class FakeChecks final : public ReadinessChecks {
public:
    // Counts the call before anything else, so a held run shows as started. Without holdRuns, done
    // is called before run() returns, which lets tests assert straight after a refresh.
    void run(UseMemory useMemory, std::function<void()> done) override
    {
        ++runs;
        memory.push_back(useMemory);
        if (holdRuns) {
            // There is room for one callback: a second held run before finish() would replace the
            // first one's.
            pending = std::move(done);
            return;
        }
        // The verdict must be in place before done(), since the gate may ask for gaps() inside the
        // callback.
        gapsNow = gapsAfterRun;
        done();
    }
    ReadinessGaps gaps() const override { return gapsNow; }
    void finish()
    {
        ASSERT_TRUE(pending);
        gapsNow = gapsAfterRun;
        // Moved out and cleared before the call, because done() may start another run that stores
        // its own callback in pending. Clearing it afterwards would lose that run.
        auto done = std::move(pending);
        pending = nullptr;
        done();
    }

    // What gaps() answers now; it changes when a run ends, so during a held run the gate still
    // sees the earlier verdict.
    ReadinessGaps gapsNow;
    ReadinessGaps gapsAfterRun;
    bool holdRuns = false;
    std::function<void()> pending;
    int runs = 0;
    std::vector<UseMemory> memory;
};

class FakeGateNeighbours final : public ReadinessGateNeighbours {
public:
    // Notes the title and leaves the stored task as it is, so tests can compare the order and the
    // number of launches.
    void launch(const BacklogTask& task) override { launched.append(task.title); }
    void refreshEngineBlocker(std::function<void()> done) override
    {
        ++blockerRefreshes;
        // Ends at once, so a refresh in these tests waits for the checks alone.
        done();
    }
    bool installingEngine() const override { return installing; }
    bool underTests() const override { return harness; }

    QStringList launched;
    int blockerRefreshes = 0;
    bool installing = false;
    bool harness = false;
};

// The gate is built from the model, the checks and the neighbours, so these are declared before it
// and are destroyed after it.
struct GateRun {
    ProductsFixture f;
    FakeChecks checks;
    FakeGateNeighbours neighbours;
    ReadinessGate gate;
    Product product;

    explicit GateRun(const char* name)
        : f(QString::fromUtf8(name))
        , gate(*f.model, checks, neighbours)
        , product(f.product(QStringLiteral("Alpha"), {}))
    {
    }
    BacklogTask task(const char* title)
    {
        BacklogTask t = f.task(QString::fromUtf8(title));
        // The task belongs to the run's product, so that what the gate says about it turns up in
        // events().
        t.productID = product.id;
        return f.add(t);
    }
    // Reads the task afresh, because a test's own copy does not follow what the gate writes. The
    // result is dereferenced unchecked, so the task must have been added first.
    [[nodiscard]] BacklogTask stored(const BacklogTask& t) const { return *f.model->backlog().task(t.id); }
    [[nodiscard]] QStringList events() const
    {
        QStringList out;
        for (const ConversationEntry& e : f.model->conversations().entriesOfProduct(product.id)) {
            if (e.kind == ConversationEntry::Kind::Event)
                out.append(e.text);
        }
        return out;
    }
    // Forced and not routine, so the checks run however recent the last run was, and under the
    // harness too. The new verdict counts on return only while holdRuns is off.
    void verdict(ReadinessGaps gaps)
    {
        checks.gapsAfterRun = std::move(gaps);
        gate.refreshReadiness(Force::Yes, Routine::No);
    }
};

// Gaps of this sort hold a task whatever its project or surface; the other lists stay empty.
ReadinessGaps allWork(QStringList titles)
{
    ReadinessGaps g;
    g.allWork = std::move(titles);
    return g;
}

TEST(ReadinessGate, RefreshesAreSpacedUnlessForcedOrStale)
{
    GateRun run("gate-spacing");
    // Runs without force, as nothing has been checked yet.
    run.gate.refreshReadiness(Force::No, Routine::No);
    EXPECT_EQ(run.checks.runs, 1);
    EXPECT_EQ(run.gate.checkedAt(), kNow);
    EXPECT_EQ(run.f.model->readinessCheckedAt(), kNow);
    EXPECT_EQ(run.neighbours.blockerRefreshes, 1);

    run.f.clockNow = kNow.addSecs(1000);
    // 1000 seconds after the first run is too soon for an unforced refresh; the forced one below
    // goes through at the same moment.
    run.gate.refreshReadiness(Force::No, Routine::Yes);
    EXPECT_EQ(run.checks.runs, 1);
    run.gate.refreshReadiness(Force::Yes, Routine::No);
    EXPECT_EQ(run.checks.runs, 2);

    run.f.clockNow = kNow.addSecs(1010);
    run.gate.markStale();
    // Just 10 seconds after the forced run, so it is markStale() and not the time passed that lets
    // this one through.
    run.gate.refreshReadiness(Force::No, Routine::Yes);
    EXPECT_EQ(run.checks.runs, 3);
    // The two refreshes that were not routine ask for a fresh look, while the routine one may use
    // what is remembered.
    EXPECT_EQ(run.checks.memory, (std::vector<UseMemory>{UseMemory::No, UseMemory::No, UseMemory::Yes}));
    run.f.clockNow = kNow.addSecs(1010 + 1200);
    // The last run was at 1010, so exactly 1200 seconds have passed, which is enough where 1000
    // was not.
    run.gate.refreshReadiness(Force::No, Routine::Yes);
    EXPECT_EQ(run.checks.runs, 4);
}

TEST(ReadinessGate, ARoutineRefreshUnderTheHarnessOnlyStamps)
{
    GateRun run("gate-harness");
    run.neighbours.harness = true;
    // Force does not override the harness: checkedAt is set without a run. The call below differs
    // in Routine alone and does reach the checks.
    run.gate.refreshReadiness(Force::Yes, Routine::Yes);
    EXPECT_EQ(run.checks.runs, 0);
    EXPECT_EQ(run.gate.checkedAt(), kNow);
    run.gate.refreshReadiness(Force::Yes, Routine::No);
    EXPECT_EQ(run.checks.runs, 1);
}

// A second refresh while one runs ends with it: it never releases held tasks on checks still
// under way.
TEST(ReadinessGate, ASecondRefreshAwaitsTheOneRunning)
{
    GateRun run("gate-overlap");
    BacklogTask t = run.task("needs claude");
    t.holds = {TaskHold{QStringLiteral("missingTool"), QString(), QString(), QStringLiteral("Claude Code"),
                        QStringLiteral("install it")}};
    // With autoResume a released task would be launched, so a release that came too early would
    // show in launched as well as in the holds.
    t.autoResume = true;
    run.f.model->backlog().update(t);

    run.checks.holdRuns = true;
    // While the run is held gaps() is still empty, and a recheck that relied on it would find the
    // tool present. The finished run names the very tool of the hold, so the hold has to stay
    // afterwards too.
    run.checks.gapsAfterRun = allWork({QStringLiteral("Claude Code")});
    bool firstDone = false;
    bool secondDone = false;
    run.gate.refreshReadiness(Force::Yes, Routine::No, [&] { firstDone = true; });
    EXPECT_TRUE(run.gate.checking());
    run.gate.refreshReadiness(Force::Yes, Routine::Yes, [&] { secondDone = true; });
    EXPECT_FALSE(secondDone);
    // The second call is routine and under way at the same time, yet it must not set the time of a
    // check that has not ended.
    EXPECT_FALSE(run.gate.checkedAt().has_value());
    EXPECT_EQ(run.stored(t).holds.size(), 1u);
    EXPECT_TRUE(run.neighbours.launched.isEmpty());

    run.checks.finish();
    EXPECT_TRUE(firstDone);
    EXPECT_TRUE(secondDone);
    // One run answered both callers.
    EXPECT_EQ(run.checks.runs, 1);
    EXPECT_FALSE(run.gate.checking());
    EXPECT_EQ(run.stored(t).holds.size(), 1u);
    EXPECT_TRUE(run.neighbours.launched.isEmpty());
}

// A change to what the checks read runs them again: at once (under the harness too, the
// sign-ins from memory), and once more after a run that was under way when it came, however
// many changes came meanwhile.
TEST(ReadinessGate, AChangeChecksAgainAfterTheRunUnderWay)
{
    GateRun run("gate-again");
    run.neighbours.harness = true;
    // The harness is on, yet the checks run: checkAgain() is not treated as a routine refresh,
    // which would have set the time and nothing more.
    run.gate.checkAgain();
    EXPECT_EQ(run.checks.runs, 1);
    EXPECT_EQ(run.gate.checkedAt(), kNow);

    run.checks.holdRuns = true;
    run.gate.refreshReadiness(Force::Yes, Routine::No);
    ASSERT_EQ(run.checks.runs, 2);
    // A run is under way, so the two changes start nothing now; together they leave one repeat to
    // be made.
    run.gate.checkAgain();
    run.gate.checkAgain();
    EXPECT_EQ(run.checks.runs, 2);
    // Ends run 2, and run 3 starts before finish() returns. As holdRuns is still set, run 3 is
    // held in turn, which is why checking() stays true.
    run.checks.finish();
    EXPECT_EQ(run.checks.runs, 3);
    EXPECT_TRUE(run.gate.checking());
    // Ends run 3. No change came during it, so there is no run 4.
    run.checks.finish();
    EXPECT_EQ(run.checks.runs, 3);
    EXPECT_FALSE(run.gate.checking());
    EXPECT_EQ(run.checks.memory, (std::vector<UseMemory>{UseMemory::Yes, UseMemory::No, UseMemory::Yes}));
}

// Before the first verdict the task is held, a refresh starts, the chat is told once, and the
// task goes again once the verdict is there.
TEST(ReadinessGate, ATaskBeforeTheFirstVerdictIsLaunchedAgainWhenItComes)
{
    GateRun run("gate-no-verdict");
    const BacklogTask a = run.task("a");
    const BacklogTask b = run.task("b");
    // Keeps the first verdict away, so both tasks stay in the gate's queue.
    run.checks.holdRuns = true;
    EXPECT_TRUE(run.gate.readinessGate(a));
    EXPECT_TRUE(run.gate.readinessGate(b));
    // Offering the same task twice must neither queue it twice nor repeat the message: the
    // launches below are a and b, once each.
    EXPECT_TRUE(run.gate.readinessGate(a));
    EXPECT_EQ(run.events(), (QStringList{QStringLiteral("Checking what Orvane needs before starting — one moment.")}));
    // Waiting for a verdict is not written on the task as a blocker; a gap found by the checks is.
    EXPECT_FALSE(run.stored(a).externalBlocker.has_value());
    // The refresh may start from the event loop and not inside readinessGate(), so the count is
    // awaited.
    ASSERT_TRUE(waitFor("the refresh the gate started", [&] { return run.checks.runs == 1; }));
    EXPECT_TRUE(run.gate.checking());
    // While it runs the gate starts no second one.
    EXPECT_TRUE(run.gate.readinessGate(a));
    // Gives a second refresh, had one been queued, its chance to start before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(run.checks.runs, 1);
    EXPECT_TRUE(run.neighbours.launched.isEmpty());

    run.checks.finish();
    // They go in the order in which they were first held.
    EXPECT_EQ(run.neighbours.launched, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(run.gate.waitingTasks().isEmpty());
    EXPECT_FALSE(run.gate.readinessGate(a));
}

// An automation run's start is held as a task's is: it waits for the first verdict, which
// the hold asks for, and while the engine is installed; then only what holds all work holds it.
TEST(ReadinessGate, ARunsStartWaitsForTheFirstVerdictAndThenForWhatHoldsAllWork)
{
    const QString checking = QStringLiteral("Checking what Orvane needs before starting — one moment.");
    GateRun run("gate-run-hold");
    run.checks.holdRuns = true;
    // runHold() gives the text to show while a run must wait, and nullopt once it may start.
    // Asking is enough to set off the first refresh.
    EXPECT_EQ(run.gate.runHold(), checking);
    ASSERT_TRUE(waitFor("the refresh the hold asked for", [&] { return run.checks.runs == 1; }));
    EXPECT_EQ(run.gate.runHold(), checking) << "still no verdict";
    QCoreApplication::processEvents();
    EXPECT_EQ(run.checks.runs, 1) << "no second refresh while one runs";

    ReadinessGaps failing;
    failing.allWork = {QStringLiteral("Claude does not answer")};
    // A second sort of gap beside allWork, to show that it is left out of the text below.
    failing.pullRequests = {QStringLiteral("gh is not signed in")};
    run.checks.gapsAfterRun = failing;
    run.checks.finish();
    EXPECT_EQ(run.gate.runHold(), ReadinessGate::waitingText({QStringLiteral("Claude does not answer")}))
        << "what holds all work, and only that";

    ReadinessGaps other;
    other.pullRequests = failing.pullRequests;
    // From here the runs end at once, so verdict() has taken effect when it returns.
    run.checks.holdRuns = false;
    run.verdict(other);
    EXPECT_EQ(run.gate.runHold(), std::nullopt);
    // Installing holds the run with the same text as a missing verdict, and the hold falls as soon
    // as installing is false, with no new check in between.
    run.neighbours.installing = true;
    EXPECT_EQ(run.gate.runHold(), checking);
    run.neighbours.installing = false;
    EXPECT_EQ(run.gate.runHold(), std::nullopt);
}

// The poll loop's turn marks the verdict stale; the gate keeps gating on it meanwhile.
TEST(ReadinessGate, AStaleVerdictStillGates)
{
    GateRun run("gate-stale");
    run.verdict(allWork({QStringLiteral("tmux")}));
    // Stale concerns when to check next, not whether the verdict counts: the tmux gap found before
    // still holds the task.
    run.gate.markStale();
    const BacklogTask t = run.task("t");
    EXPECT_TRUE(run.gate.readinessGate(t));
    EXPECT_EQ(run.stored(t).externalBlocker, QStringLiteral("Waiting on: tmux"));
    EXPECT_EQ(run.checks.runs, 1);
}

TEST(ReadinessGate, OnlyTheChecksATaskNeedsHoldIt)
{
    struct Case {
        const char* name;
        ReadinessGaps gaps;
        bool forClient;
        bool visual;
        bool held;
    };
    ReadinessGaps pr;
    pr.pullRequests = {QStringLiteral("GitHub sign-in")};
    ReadinessGaps driving;
    driving.appDriving = {QStringLiteral("Screen access")};
    ReadinessGaps affected;
    affected.affectedWork = {QStringLiteral("Folder access")};
    // A pullRequests gap holds a task whose project is delivered to a client, and an appDriving
    // gap one with surfaceVisual set. An affectedWork gap holds nothing, even with both flags on,
    // and an allWork gap holds with both off.
    const Case cases[] = {
        {"nothing missing", ReadinessGaps{}, false, false, false},
        {"affected work only", affected, true, true, false},
        {"pull requests, client", pr, true, false, true},
        {"pull requests, own project", pr, false, false, false},
        {"app driving, visual", driving, false, true, true},
        {"app driving, not visual", driving, false, false, false},
        {"all work", allWork({QStringLiteral("tmux")}), false, false, true},
    };
    for (const Case& c : cases) {
        // A new model and gate for each case, so no verdict or blocker carries over from the one
        // before.
        GateRun run("gate-table");
        const Project project = run.f.project(QStringLiteral("p"));
        if (c.forClient)
            run.f.model->projects().setDelivery(project.id, DeliveryMode::Client);
        run.verdict(c.gaps);
        BacklogTask t = run.task(c.name);
        t.projectID = project.id;
        t.surfaceVisual = c.visual;
        // task() has already stored the task, so the project and the surface must be written back
        // before stored() hands them to the gate.
        run.f.model->backlog().update(t);
        EXPECT_EQ(run.gate.readinessGate(run.stored(t)), c.held) << c.name;
        EXPECT_EQ(run.stored(t).externalBlocker.has_value(), c.held) << c.name;
    }
}

TEST(ReadinessGate, AHeldTaskIsToldOnceWithTheJoinedTitles)
{
    GateRun run("gate-told");
    run.verdict(allWork({QStringLiteral("A"), QStringLiteral("B")}));
    const BacklogTask t = run.task("t");
    EXPECT_TRUE(run.gate.readinessGate(t));
    const BacklogTask held = run.stored(t);
    // Both titles are joined into one blocker. The product's event names them as well, while the
    // toast stays general and points to the readiness check.
    EXPECT_EQ(held.externalBlocker, QStringLiteral("Waiting on: A · B"));
    EXPECT_EQ(run.events(), (QStringList{QStringLiteral("Cannot start work yet — A · B")}));
    ASSERT_EQ(run.f.model->toasts().size(), 1);
    EXPECT_EQ(run.f.model->toasts().front().text, QStringLiteral("Orvane is not ready to work — open Check readiness"));
    EXPECT_EQ(run.f.model->toasts().front().kind, ToastMessage::Kind::Error);
    EXPECT_FALSE(run.f.model->toasts().front().key.has_value());

    // The same gaps again: nothing new is written or said.
    run.f.clockNow = kNow.addSecs(30);
    // Passes the copy that already carries the blocker, with the clock 30 seconds on: a needless
    // write could then show in updatedAt, and a repeated toast in its count.
    EXPECT_TRUE(run.gate.readinessGate(held));
    EXPECT_EQ(run.stored(t).updatedAt, held.updatedAt);
    EXPECT_EQ(run.events().size(), 1);
    EXPECT_EQ(run.f.model->toasts().front().count, 1);
}

// While the engine's scripts are replaced no launch passes; each goes again when that ends.
TEST(ReadinessGate, NothingStartsWhileTheEngineIsInstalled)
{
    GateRun run("gate-installing");
    // Nothing is missing, so the install alone can hold the task below.
    run.verdict(ReadinessGaps{});
    const BacklogTask t = run.task("t");
    run.neighbours.installing = true;
    EXPECT_TRUE(run.gate.readinessGate(t));
    // Called while installing is still true: the gate launches nothing and keeps the task queued
    // for the later call.
    run.gate.engineInstallEnded();
    EXPECT_TRUE(run.neighbours.launched.isEmpty());
    run.neighbours.installing = false;
    run.gate.engineInstallEnded();
    EXPECT_EQ(run.neighbours.launched, (QStringList{QStringLiteral("t")}));
    EXPECT_FALSE(run.gate.readinessGate(t));
}

TEST(ReadinessGate, WhetherAHoldStillStands)
{
    GateRun run("gate-holds");
    const QString existing = makeTempDir(QStringLiteral("gate-holds-folder"));
    const Project working = run.f.project(QStringLiteral("working"));
    const Project readOnly = run.f.project(QStringLiteral("readonly"));
    const Project removed = run.f.project(QStringLiteral("removed"));
    // Three projects for the nowhereToWrite rows: one linked with Source access, one with
    // Workspace access, and one whose sole product is removed below. Of these the Workspace link
    // of a product still there is what counts as a place to write.
    run.f.product(QStringLiteral("Reader"), {ProductsFixture::resource(readOnly, ResourceAccess::Source)});
    run.f.product(QStringLiteral("Writer"), {ProductsFixture::resource(working)});
    const Product gone = run.f.product(QStringLiteral("Gone"), {ProductsFixture::resource(removed)});
    run.f.model->products().removeProduct(gone.id, kNow);
    auto hold = [](const char* kind, const QString& path, const char* what = "") {
        return TaskHold{QString::fromUtf8(kind), QString(), path, QString::fromUtf8(what), QStringLiteral("plan")};
    };
    struct Case {
        const char* name;
        TaskHold hold;
        std::optional<QString> projectPath;
        bool beforeVerdict;
        bool afterVerdict;
    };
    // The two expectations differ in one row. Folder and write holds are judged by the disk and
    // the products, so a verdict changes nothing for them. A missingTool hold stands until a
    // verdict leaves its title out: the one given below names tmux, so the tmux hold stays and the
    // gh hold falls. dirtyTree, needsExternal and unknown kinds do not stand at either time.
    const Case cases[] = {
        {"folder there", hold("folderMissing", existing), std::nullopt, false, false},
        {"folder gone", hold("folderMissing", existing + QStringLiteral("/gone")), std::nullopt, true, true},
        {"empty path uses the task's folder", hold("folderMissing", QString()), existing, false, false},
        {"no path at all", hold("folderMissing", QString()), std::nullopt, true, true},
        {"readable", hold("folderUnreadable", existing), std::nullopt, false, false},
        {"unreadable", hold("folderUnreadable", existing + QStringLiteral("/gone")), std::nullopt, true, true},
        {"written by a product", hold("nowhereToWrite", working.path), std::nullopt, false, false},
        {"only read", hold("nowhereToWrite", readOnly.path), std::nullopt, true, true},
        {"only a removed product", hold("nowhereToWrite", removed.path), std::nullopt, true, true},
        {"no project there", hold("nowhereToWrite", existing), std::nullopt, true, true},
        {"tool still missing", hold("missingTool", QString(), "tmux"), std::nullopt, true, true},
        {"tool found", hold("missingTool", QString(), "gh"), std::nullopt, true, false},
        {"dirty tree", hold("dirtyTree", existing), std::nullopt, false, false},
        {"needs external", hold("needsExternal", existing), std::nullopt, false, false},
        {"unknown kind", hold("somethingNew", existing), std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        // Built but not added to the backlog: the answer depends on the hold and the task passed
        // in.
        BacklogTask task = run.f.task(c.name);
        // Used when the hold has no path of its own; without either, the folder counts as missing.
        task.projectPath = c.projectPath;
        EXPECT_EQ(run.gate.holdStillStands(c.hold, task), c.beforeVerdict) << c.name << " before the first verdict";
    }
    run.verdict(allWork({QStringLiteral("tmux")}));
    for (const Case& c : cases) {
        BacklogTask task = run.f.task(c.name);
        task.projectPath = c.projectPath;
        EXPECT_EQ(run.gate.holdStillStands(c.hold, task), c.afterVerdict) << c.name;
    }
}

TEST(ReadinessGate, AMissingToolOfPullRequestsHoldsOnlyAClientsTask)
{
    GateRun run("gate-pr-hold");
    const Project client = run.f.project(QStringLiteral("client"));
    run.f.model->projects().setDelivery(client.id, DeliveryMode::Client);
    ReadinessGaps gaps;
    gaps.pullRequests = {QStringLiteral("GitHub sign-in")};
    run.verdict(gaps);
    const TaskHold hold{QStringLiteral("missingTool"), QString(), QString(), QStringLiteral("GitHub sign-in"), QStringLiteral("sign in")};
    BacklogTask task = run.f.task(QStringLiteral("t"));
    // The task has no project yet, so a gap in pull requests is not its concern and the hold
    // falls. With the client's project set, the same hold under the same verdict stands.
    EXPECT_FALSE(run.gate.holdStillStands(hold, task));
    task.projectID = client.id;
    EXPECT_TRUE(run.gate.holdStillStands(hold, task));
}

TEST(ReadinessGate, TheRecheckReleasesTasksAndSaysStartingOnlyWhenOneStarts)
{
    GateRun run("gate-recheck");
    const QString folder = makeTempDir(QStringLiteral("gate-recheck-folder"));
    // Of the three holds, this one stands because its folder does not exist. The next falls
    // because its folder does, and dirtyTree falls at any recheck.
    const TaskHold gone{QStringLiteral("folderMissing"), QStringLiteral("repo"), folder + QStringLiteral("/gone"),
                        QStringLiteral("the repo folder"), QStringLiteral("clone it")};
    const TaskHold there{QStringLiteral("folderMissing"), QStringLiteral("repo"), folder, QStringLiteral("the folder"),
                         QStringLiteral("make it")};
    const TaskHold dirty{QStringLiteral("dirtyTree"), QStringLiteral("repo"), folder, QStringLiteral("clean tree"),
                         QStringLiteral("commit")};

    auto make = [&](const char* title, std::vector<TaskHold> holds, bool autoResume, TaskState state) {
        BacklogTask t = run.task(title);
        t.holds = std::move(holds);
        t.autoResume = autoResume;
        t.state = state;
        // A text the gate would not compose from these holds, so a blocker left alone can be told
        // from one rewritten.
        t.externalBlocker = QStringLiteral("held");
        run.f.model->backlog().update(t);
        return t;
    };
    const BacklogTask partial = make("partial", {gone, there}, true, TaskState::Ready);
    const BacklogTask resumes = make("resumes", {there, dirty}, true, TaskState::Ready);
    const BacklogTask blocked = make("blocked", {there}, true, TaskState::Blocked);
    const BacklogTask manual = make("manual", {dirty}, false, TaskState::Ready);
    const BacklogTask standing = make("standing", {gone}, true, TaskState::Ready);
    // The twins share a title, so their messages would read the same.
    BacklogTask twinA = make("twin", {there}, false, TaskState::Ready);
    BacklogTask twinB = make("twin", {there}, false, TaskState::Ready);

    // Starts the recheck: with no gaps in the verdict, each task's fate rests on its own holds.
    run.verdict(ReadinessGaps{});

    EXPECT_EQ(run.stored(partial).holds, (std::vector<TaskHold>{gone}));
    // One of two holds fell, so the blocker is written anew from the hold that is left.
    EXPECT_EQ(run.stored(partial).externalBlocker, QStringLiteral("the repo folder — clone it"));
    EXPECT_EQ(run.stored(standing).holds, (std::vector<TaskHold>{gone}));
    // No hold fell here, so the old text stays untouched.
    EXPECT_EQ(run.stored(standing).externalBlocker, QStringLiteral("held"));
    for (const BacklogTask& t : {resumes, blocked, manual, twinA, twinB}) {
        EXPECT_TRUE(run.stored(t).holds.empty()) << t.title.toStdString();
        EXPECT_FALSE(run.stored(t).externalBlocker.has_value()) << t.title.toStdString();
    }
    // A launch needs both autoResume and a Ready state: "blocked" lacks the second, "manual" the
    // first.
    EXPECT_EQ(run.neighbours.launched, (QStringList{QStringLiteral("resumes")}));
    const QStringList events = run.events();
    EXPECT_TRUE(events.contains(QStringLiteral("Everything “resumes” needs is in place — starting it.")));
    EXPECT_TRUE(events.contains(QStringLiteral("Everything “blocked” needs is in place.")));
    EXPECT_TRUE(events.contains(QStringLiteral("Everything “manual” needs is in place.")));
    EXPECT_EQ(events.count(QStringLiteral("Everything “twin” needs is in place.")), 1);
    EXPECT_FALSE(events.contains(QStringLiteral("Everything “blocked” needs is in place — starting it.")));
    // One message each for "resumes", "blocked" and "manual" and one for both twins; "partial" and
    // "standing" are still held and get none.
    EXPECT_EQ(events.size(), 4);
}

TEST(ReadinessGate, AWaitingBlockerIsLiftedOnceItsChecksPass)
{
    GateRun run("gate-lift");
    run.verdict(allWork({QStringLiteral("tmux")}));
    const BacklogTask waiting = run.task("waiting");
    ASSERT_TRUE(run.gate.readinessGate(waiting));
    BacklogTask withHolds = run.task("with holds");
    // Same text as the gate's own blocker, but the task also has a hold on a folder that does not
    // exist. The blocker must stay while that hold stands, even when the checks pass.
    withHolds.externalBlocker = QStringLiteral("Waiting on: tmux");
    withHolds.holds = {TaskHold{QStringLiteral("folderMissing"), QString(), QStringLiteral("/nowhere/at/all"),
                                QStringLiteral("folder"), QStringLiteral("make it")}};
    run.f.model->backlog().update(withHolds);
    BacklogTask other = run.task("other");
    // Lacks the gate's prefix, so the gate must leave it alone whatever the verdict.
    other.externalBlocker = QStringLiteral("needs a key");
    run.f.model->backlog().update(other);

    // Still missing: nothing changes.
    run.verdict(allWork({QStringLiteral("tmux")}));
    EXPECT_EQ(run.stored(waiting).externalBlocker, QStringLiteral("Waiting on: tmux"));

    run.verdict(ReadinessGaps{});
    EXPECT_FALSE(run.stored(waiting).externalBlocker.has_value());
    EXPECT_EQ(run.stored(withHolds).externalBlocker, QStringLiteral("Waiting on: tmux"));
    EXPECT_EQ(run.stored(other).externalBlocker, QStringLiteral("needs a key"));
    EXPECT_TRUE(run.events().contains(QStringLiteral("Everything “waiting” needs is in place.")));
    // A lifted blocker is announced but starts nothing, unlike a task that was queued for the
    // first verdict.
    EXPECT_TRUE(run.neighbours.launched.isEmpty());
}

// The gate's blocker is found again by its prefix in each interface language.
TEST(ReadinessGate, TheWaitingBlockerRoundTripsInEveryLanguage)
{
    for (const char* language : {"uk", "ru"}) {
        QTranslator table;
        ASSERT_TRUE(table.load(QStringLiteral(":/i18n/products_%1.qm").arg(QString::fromLatin1(language))));
        // Installed before the gate writes anything, so the blocker is stored in this language.
        QCoreApplication::installTranslator(&table);
        GateRun run("gate-language");
        run.verdict(allWork({QStringLiteral("tmux")}));
        const BacklogTask t = run.task("t");
        ASSERT_TRUE(run.gate.readinessGate(t));
        const QString blocker = run.stored(t).externalBlocker.value_or(QString());
        // Shows that the translation is in use; an English blocker with an English prefix would
        // satisfy the next check as well.
        EXPECT_FALSE(blocker.startsWith(QStringLiteral("Waiting on"))) << language;
        EXPECT_TRUE(blocker.startsWith(ReadinessGate::waitingPrefix())) << language;
        EXPECT_TRUE(blocker.endsWith(QStringLiteral("tmux"))) << language;
        // Lifting depends on finding the translated prefix in the stored text; a search for the
        // English one would leave the task held.
        run.verdict(ReadinessGaps{});
        EXPECT_FALSE(run.stored(t).externalBlocker.has_value()) << language;
        // Taken out before the next round, so that the two languages are not installed together.
        QCoreApplication::removeTranslator(&table);
    }
}

} // namespace
} // namespace orvane::test
