// Failing, approving and skipping a run, and letting its copy go, over a real store.
#include "automations/AutomationState.h"
#include "automations/begin/RunDecisions.h"
#include "persistence/CoalescedWrites.h"

#include "BeginTestSupport.h"

#include <QCoreApplication>
#include <QDir>

using namespace orvane;
using namespace orvane::test;
using State = AutomationRun::State;

namespace {

struct DecisionClosing final : CopyClosingSteps {
    QList<QUuid> closed, stopped;
    std::function<void(std::optional<QString>)> held;
    void closeRunCopy(const QUuid& copyID, const CopyRelease&, std::function<void(std::optional<QString>)> done) override
    {
        closed.append(copyID);
        held = std::move(done);
    }
    void stopRunAnswering(const QUuid& runID, std::function<void()> done) override
    {
        stopped.append(runID);
        done();
    }
};

struct DecisionEnding final : RunEndSteps {
    QList<QUuid> checked;
    void checkTwoFailures(const QUuid& id) override { checked.append(id); }
};

struct DecisionFixture : BeginFixture {
    explicit DecisionFixture(const char* name)
        : BeginFixture(name)
    {
        AutomationSteps steps;
        steps.closing = closing;
        steps.ending = ending;
        decisions = std::make_unique<RunDecisions>(*store.store, state, *begin, steps,
                                                   RunDecisions::Neighbours{
                                                       .now = [this] { return store.now; },
                                                       .prepare = [this](const QUuid& id) { prepared.append(id); },
                                                       .sweep = [this] { ++sweeps; },
                                                   });
    }
    AutomationState state;
    std::shared_ptr<DecisionClosing> closing = std::make_shared<DecisionClosing>();
    std::shared_ptr<DecisionEnding> ending = std::make_shared<DecisionEnding>();
    std::unique_ptr<RunDecisions> decisions;
    int sweeps = 0;
};

} // namespace

TEST(RunDecisions, FailingARunNotesItOwesItsItemsARetryAndTellsTheUser)
{
    DecisionFixture f("decide-fail");
    const Automation a = f.automation(feedTrigger());
    f.store.store->updateAutomation(a.id, [](Automation& s) {
        s.watch->baselined = true;
        s.watch->seen = {u("one"), u("two")};
    });
    AutomationRun run = f.addRun(a, State::Running);
    f.store.store->updateRun(run.id, [](AutomationRun& r) {
        r.items = watchItems({u("one"), u("two")});
        r.items[1].retried = true;
        r.job = true;
    });
    f.store.now = kNow.addSecs(90);
    f.decisions->failRun(run.id, u("The copy could not be made."));
    const AutomationRun after = *f.store.store->run(run.id);
    EXPECT_EQ(after.state, State::Failed);
    EXPECT_EQ(after.note, u("The copy could not be made."));
    EXPECT_EQ(after.finishedAt, kNow.addSecs(90));
    EXPECT_FALSE(after.seen);
    // The item not yet retried is pending again, once, as a retry; the retried one is given up.
    const WatchState watch = f.store.state(a.id);
    EXPECT_EQ(idsOf(watch.pending), QStringList{u("one#retry")});
    ASSERT_EQ(f.notices.posted.size(), 1);
    EXPECT_EQ(f.notices.posted[0].summary, u("Nightly"));
    EXPECT_EQ(f.notices.posted[0].body, u("The copy could not be made."));
    EXPECT_EQ(f.ending->checked, QList<QUuid>{a.id});
    ASSERT_TRUE(waitFor("the job's session stopped and a sweep started",
                        [&] { return f.closing->stopped == QList<QUuid>{run.id} && f.sweeps == 1; }));

    // A failed run is not failed again.
    f.decisions->failRun(run.id, u("Again."));
    EXPECT_EQ(f.store.store->run(run.id)->note, u("The copy could not be made."));
    EXPECT_EQ(f.notices.posted.size(), 1);
}

TEST(RunDecisions, OnlyAWaitingRunIsApprovedOrSkipped)
{
    struct Case {
        State state;
        bool approves;
        bool skips;
    };
    for (const Case c : {Case{State::AwaitingApproval, true, true}, Case{State::AwaitingAway, false, true},
                         Case{State::Preparing, false, false}, Case{State::Running, false, false}}) {
        SCOPED_TRACE(int(c.state));
        DecisionFixture f("decide-wait");
        const Automation a = f.automation();
        const AutomationRun approved = f.addRun(a, c.state);
        f.decisions->approveRun(approved.id);
        EXPECT_EQ(f.store.store->run(approved.id)->state, c.approves ? State::Preparing : c.state);
        EXPECT_EQ(f.prepared, c.approves ? QList<QUuid>{approved.id} : QList<QUuid>{});

        const AutomationRun skipped = f.addRun(a, c.state);
        f.decisions->skipRun(skipped.id);
        const AutomationRun after = *f.store.store->run(skipped.id);
        EXPECT_EQ(after.state, c.skips ? State::Skipped : c.state);
        if (c.skips) {
            EXPECT_EQ(after.note, u("You skipped this run."));
            EXPECT_EQ(after.finishedAt, kNow);
            EXPECT_TRUE(after.seen);
        }
        EXPECT_TRUE(f.notices.posted.isEmpty());
    }
}

TEST(RunDecisions, ACopyIsLetGoByOneOperationAtATime)
{
    DecisionFixture f("decide-release");
    WorkCopy copy;
    copy.id = QUuid::createUuid();
    std::optional<QString> first = u("unset");
    f.decisions->releaseRunCopy(copy, {}, [&](std::optional<QString> text) { first = text; });
    EXPECT_TRUE(f.state.isMarked(AutomationState::Mark::CopyOperation, copy.id));
    std::optional<QString> second;
    f.decisions->releaseRunCopy(copy, {}, [&](std::optional<QString> text) { second = text; });
    EXPECT_EQ(second, u("Something else is being done with this copy right now."));
    EXPECT_EQ(f.closing->closed.size(), 1);
    f.closing->held(u("git failed"));
    EXPECT_EQ(first, u("git failed"));
    EXPECT_FALSE(f.state.isMarked(AutomationState::Mark::CopyOperation, copy.id)) << "left on failure too";
}

// The user's start of a run that waited for the brief an agent wrote is the brief's
// approval: the run's note no longer says why it waited, and the next run begins by itself.
TEST(RunDecisions, StartingARunOfAnAgentsBriefLetsTheNextRunBeginByItself)
{
    DecisionFixture f("decide-agent-brief");
    Automation a = f.automation(dailyAt(10, 0));
    f.store.store->updateAutomation(a.id, [](Automation& s) { s.agentBriefRevision = 1; });
    a = *f.store.store->automation(a.id);
    const AutomationRun::Reason scheduled{AutomationRun::Reason::Scheduled{kNow}};
    const BeginOutcome first = f.begin->beginRun(a, u("slot:a"), scheduled, {}, kNow, false);
    ASSERT_TRUE(first.runID);
    ASSERT_EQ(f.store.store->run(*first.runID)->state, State::AwaitingApproval);
    ASSERT_TRUE(f.store.store->run(*first.runID)->note);

    const QString runs = QDir(f.store.folder).filePath(u("automation-runs.json"));
    const int writes = CoalescedWrites::shared().writtenCount(runs);
    f.decisions->approveRun(*first.runID);
    CoalescedWrites::shared().flush(runs);
    EXPECT_EQ(CoalescedWrites::shared().writtenCount(runs), writes + 1) << "the start and its note are one write";
    const AutomationRun started = *f.store.store->run(*first.runID);
    EXPECT_EQ(started.state, State::Preparing);
    EXPECT_EQ(started.note, std::nullopt);
    f.store.store->updateRun(started.id, [](AutomationRun& r) { r.state = State::Finished; });

    const BeginOutcome next = f.begin->beginRun(a, u("slot:b"), scheduled, {}, kNow.addDays(1), false);
    ASSERT_TRUE(next.runID);
    EXPECT_EQ(f.store.store->run(*next.runID)->state, State::Preparing);
    EXPECT_EQ(f.store.store->run(*next.runID)->note, std::nullopt);
}
