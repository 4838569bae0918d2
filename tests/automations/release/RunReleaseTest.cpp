// The release decision as the area's copy sweep asks it, over real run copies.
#include "../ending/EndTestSupport.h"

using namespace orvane;
using namespace orvane::test;
using RState = AutomationRun::State;
using RResult = AutomationRun::Result;

namespace {

// Runs one pass of the copy sweep and waits for its callback, so the checks that follow see what
// the pass did. ASSERT_TRUE leaves only this helper: after a timeout the calling test goes on with
// its own checks.
void sweepOnce(EndFixture& f)
{
    bool done = false;
    f.area->tick().copySweepPass([&done] { done = true; });
    ASSERT_TRUE(waitFor("the sweep", [&] { return done; }));
}

} // namespace

TEST(RunRelease, TheSweepLetsGoOfWhatNobodyNeedsAndKeepsTheRest)
{
    // One row of the table: run shapes the run before its copy is looked up, work puts files into
    // the copy, release is the close request expected from the sweep (nullopt for none), and after
    // is the copy's state once the pass is over. Rows with a release still expect Active, because
    // asking for the close does not itself change the state here.
    struct Case {
        const char* name;
        std::function<void(AutomationRun&)> run;
        std::function<void(const WorkCopy&)> work;
        std::optional<CopyRelease> release;
        WorkCopy::State after;
    };
    const Case cases[] = {
        {"still running", [](AutomationRun&) {}, {}, std::nullopt, WorkCopy::State::Active},
        {"finished without changes",
         [](AutomationRun& r) { r.state = RState::Finished; r.result = RResult::NoChange; }, {},
         CopyRelease{.force = false, .branch = WorkCopies::BranchRule::Delete}, WorkCopy::State::Active},
        {"its changes wait", [](AutomationRun& r) {
             r.state = RState::Finished;
             r.result = RResult::Changes;
             r.handoff = AutomationRun::Handoff::Waiting;
         },
         [](const WorkCopy& c) { writeFile(c.path + u("/new.txt"), "x\n"); }, std::nullopt, WorkCopy::State::Active},
        {"failed with work in it", [](AutomationRun& r) { r.state = RState::Failed; },
         [](const WorkCopy& c) { writeFile(c.path + u("/new.txt"), "x\n"); }, std::nullopt, WorkCopy::State::Waiting},
        {"a check-only run's changes", [](AutomationRun& r) {
             // The copy holds the same uncommitted file as in the failed row, but this run is not
             // kept for it. It is the one release here with force set, being the only one whose
             // copy has uncommitted work.
             r.state = RState::Finished;
             r.result = RResult::NoChange;
             r.checkOnly = true;
         },
         [](const WorkCopy& c) { writeFile(c.path + u("/new.txt"), "x\n"); },
         CopyRelease{.force = true, .branch = WorkCopies::BranchRule::Delete}, WorkCopy::State::Active},
        {"handled changes with a commit", [](AutomationRun& r) {
             r.state = RState::Finished;
             r.result = RResult::Changes;
             r.handoff = AutomationRun::Handoff::Merged;
         },
         [](const WorkCopy& c) {
             // The file is committed, so the folder has nothing uncommitted and force stays false.
             // The commit lives on the branch, which is why the rule is Keep here and Delete in
             // the other two releases.
             writeFile(c.path + u("/new.txt"), "x\n");
             gitOut(c.path, {"add", "new.txt"});
             gitOut(c.path, {"commit", "-q", "-m", "New"});
         },
         CopyRelease{.force = false, .branch = WorkCopies::BranchRule::Keep}, WorkCopy::State::Active},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so closed holds this row's requests alone and its size can
        // be compared with 1.
        EndFixture f("release-sweep");
        const AutomationRun run = f.runningRun(f.automation(dailyAt(10, 0)), c.run);
        const WorkCopy copy = f.copyOf(run);
        EXPECT_EQ(f.release->keptFolderAutomation(copy), run.automationID) << "the automation's own folder, live";
        // An empty std::function tests false, and calling it would throw, so rows without work
        // skip the call.
        if (c.work)
            c.work(copy);
        sweepOnce(f);
        if (c.release) {
            ASSERT_EQ(f.closing->closed.size(), 1);
            EXPECT_EQ(f.closing->closed[0].first, copy.id);
            EXPECT_EQ(f.closing->closed[0].second, *c.release);
        } else {
            EXPECT_TRUE(f.closing->closed.isEmpty());
        }
        // The copy is looked up again, since the earlier value was taken before the sweep.
        EXPECT_EQ(f.copyOf(run).state, c.after);
    }
}

TEST(RunRelease, ACopyDeletedByHandIsMarkedRemoved)
{
    EndFixture f("release-gone");
    const AutomationRun run = f.runningRun(f.automation(dailyAt(10, 0)), [](AutomationRun& r) { r.state = RState::Failed; });
    const WorkCopy copy = f.copyOf(run);
    // The whole checkout is deleted while the store still lists the copy. The sweep must notice
    // the missing folder and record it, with no close request for something already gone.
    ASSERT_TRUE(orvane::test::removeTree(copy.checkoutRoot));
    sweepOnce(f);
    EXPECT_EQ(f.copyOf(run).state, WorkCopy::State::Removed);
    EXPECT_TRUE(f.closing->closed.isEmpty());
}

TEST(RunRelease, AnEngineInstanceThatStillHoldsTheCopyKeepsIt)
{
    EndFixture f("release-held");
    const AutomationRun run = f.runningRun(f.automation(dailyAt(10, 0)), [](AutomationRun& r) {
        r.state = RState::Finished;
        r.result = RResult::NoChange;
    });
    // The instance is tied to the copy by the path it is written with. The run itself is finished
    // without changes, which would otherwise release the copy.
    const QString instance = f.writeInstance(u("held"), f.copyOf(run).path, {{u("stalled.json"), "{}"}});
    sweepOnce(f);
    EXPECT_TRUE(f.closing->closed.isEmpty()) << "an instance waiting for the user holds it";

    // With the instance gone and nothing else changed, the next pass releases the copy, which
    // shows that the instance alone held it.
    orvane::test::removeTree(instance);
    sweepOnce(f);
    EXPECT_EQ(f.closing->closed.size(), 1);
}

TEST(RunRelease, AReadingThatMissedInstancesLetsNoCopyGo)
{
    EndFixture f("release-unread");
    const AutomationRun run = f.runningRun(f.automation(dailyAt(10, 0)), [](AutomationRun& r) {
        r.state = RState::Finished;
        r.result = RResult::NoChange;
    });
    // The agent working in the copy is not in a reading whose listing failed.
    f.readingWhole = false;
    sweepOnce(f);
    EXPECT_TRUE(f.closing->closed.isEmpty()) << "nobody can say the engine let the copy go";

    // Only the flag differs between the two passes: the copy is kept for this time, not for good,
    // and goes with the first whole reading.
    f.readingWhole = true;
    sweepOnce(f);
    EXPECT_EQ(f.closing->closed.size(), 1);
}
