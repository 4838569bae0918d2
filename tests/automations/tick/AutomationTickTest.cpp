// The tick's order, conditions and timing, over a real store; the steps of later concerns
// are recording doubles.
#include "automations/AutomationState.h"
#include "automations/tick/AutomationTick.h"

#include "../begin/BeginTestSupport.h"

#include <QCoreApplication>

using namespace orvane;
using namespace orvane::test;
using State = AutomationRun::State;
using Mark = AutomationState::Mark;

namespace {

struct TickRecordingEnding final : RunEndSteps {
    QList<QUuid> absence, ends;
    void checkAbsence(const AutomationRun& run, const QDateTime&) override { absence.append(run.id); }
    void checkRunEnd(const AutomationRun& run, const QDateTime&) override { ends.append(run.id); }
};

struct TickRecordingHandoff final : CopyHandoffSteps {
    QList<QUuid> outside, settling;
    std::function<void()> held; // a settle that has not ended yet
    void noticeOutsideMerge(const QUuid& runID, std::function<void()> done) override
    {
        outside.append(runID);
        done();
    }
    void settleHandedMerge(const QUuid& copyID, std::function<void()> done) override
    {
        settling.append(copyID);
        held = std::move(done);
    }
};

struct TickRecordingRelease final : RunReleaseSteps {
    QList<QUuid> asked;
    void copyReleaseDecision(const WorkCopy& copy, std::function<void(std::optional<CopyRelease>)> done) override
    {
        asked.append(copy.id);
        done(CopyRelease{});
    }
};

struct TickRecordingSweep final : CopySweepSteps {
    int orphans = 0, parked = 0;
    void removeOrphanCopies(std::function<void()> done) override
    {
        ++orphans;
        done();
    }
    void retireParkedCopies(std::function<void()> done) override
    {
        ++parked;
        done();
    }
};

struct RunTickFixture : BeginFixture {
    explicit RunTickFixture(const char* name)
        : BeginFixture(name)
    {
        AutomationSteps steps;
        steps.ending = ending;
        steps.handoff = handoff;
        steps.release = release;
        steps.sweep = sweep;
        tick = std::make_unique<AutomationTick>(
            *store.store, state, steps, *begin, nullptr,
            AutomationTick::Neighbours{
                .chatIsWorking = [this](const QUuid& id) { return workingChats.contains(id); },
                .copyChatSending = [this](const QUuid& id) { return sendingCopies.contains(id); },
                .prepare = [this](const QUuid& id) { prepared.append(id); },
                .releaseRunCopy = [this](const WorkCopy& copy, const CopyRelease&,
                                         std::function<void()> done) {
                    released.append(copy.id);
                    done();
                },
                .stopUnrecordedRun = [this](const WorkCopy& copy, std::function<void(bool)> done) {
                    stopped.append(copy.id);
                    done(stopsARun);
                },
            });
    }

    void runTick(const QDateTime& now)
    {
        bool done = false;
        tick->tick(now, [&] { done = true; });
        EXPECT_TRUE(done);
        QCoreApplication::processEvents(); // the tasks it started
        QCoreApplication::processEvents();
    }

    WorkCopy addCopy(WorkCopy::Owner owner, WorkCopy::State copyState = WorkCopy::State::Active,
                     std::optional<QDateTime> integrating = std::nullopt)
    {
        WorkCopy copy;
        copy.id = QUuid::createUuid();
        copy.path = home + u("/copies/") + copy.id.toString(QUuid::WithoutBraces);
        copy.owner = owner;
        copy.state = copyState;
        copy.createdAt = kNow;
        copy.integrating = integrating;
        store.store->saveWorkCopy(copy);
        return copy;
    }

    AutomationState state;
    std::shared_ptr<TickRecordingEnding> ending = std::make_shared<TickRecordingEnding>();
    std::shared_ptr<TickRecordingHandoff> handoff = std::make_shared<TickRecordingHandoff>();
    std::shared_ptr<TickRecordingRelease> release = std::make_shared<TickRecordingRelease>();
    std::shared_ptr<TickRecordingSweep> sweep = std::make_shared<TickRecordingSweep>();
    QSet<QUuid> sendingCopies;
    QList<QUuid> released;
    QList<QUuid> stopped;
    bool stopsARun = true;
    std::unique_ptr<AutomationTick> tick;
};

} // namespace

TEST(AutomationTick, ASweepAtMostEvery600Seconds)
{
    RunTickFixture f("tick-sweep");
    f.runTick(kNow);
    EXPECT_EQ(f.sweep->orphans, 1) << "the first tick after launch sweeps";
    EXPECT_EQ(f.state.lastCopySweep(), kNow);
    f.runTick(kNow.addSecs(600));
    EXPECT_EQ(f.sweep->orphans, 1) << "600 s exactly is not enough";
    f.runTick(kNow.addSecs(601));
    EXPECT_EQ(f.sweep->orphans, 2);
    EXPECT_FALSE(f.state.sweepingCopies());

    // A tick while a pass runs stamps the time and its pass ends at once.
    ASSERT_TRUE(f.state.startSweeping());
    f.runTick(kNow.addSecs(1300));
    EXPECT_EQ(f.state.lastCopySweep(), kNow.addSecs(1300));
    EXPECT_EQ(f.sweep->orphans, 2);
    EXPECT_TRUE(f.state.sweepingCopies()) << "the running pass still owns it";
}

TEST(AutomationTick, ThePassSkipsBusyCopiesAndLeavesFolderSweepsWhileAnythingIsMade)
{
    RunTickFixture f("tick-pass");
    const AutomationRun preparing = f.addRun(f.automation(), State::Preparing);
    const QUuid makingChat = QUuid::createUuid();
    const WorkCopy removed = f.addCopy({WorkCopy::Owner::Kind::Run, QUuid::createUuid()}, WorkCopy::State::Removed);
    const WorkCopy operated = f.addCopy({WorkCopy::Owner::Kind::Run, QUuid::createUuid()});
    const WorkCopy sending = f.addCopy({WorkCopy::Owner::Kind::Chat, QUuid::createUuid()});
    const WorkCopy ofPreparing = f.addCopy({WorkCopy::Owner::Kind::Run, preparing.id});
    const WorkCopy ofMaking = f.addCopy({WorkCopy::Owner::Kind::Chat, makingChat});
    const WorkCopy free = f.addCopy({WorkCopy::Owner::Kind::Task, QUuid::createUuid()});
    ASSERT_TRUE(f.state.enterBusyMark(Mark::CopyOperation, operated.id));
    ASSERT_TRUE(f.state.enterBusyMark(Mark::Preparing, preparing.id));
    ASSERT_TRUE(f.state.enterBusyMark(Mark::ChatCopyMaking, makingChat));
    f.sendingCopies.insert(sending.id);

    bool done = false;
    f.tick->copySweepPass([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(f.release->asked, QList<QUuid>{free.id});
    EXPECT_EQ(f.released, QList<QUuid>{free.id});
    EXPECT_EQ(f.sweep->orphans, 0) << "copies are in the making";

    for (Mark mark : {Mark::CopyOperation, Mark::Preparing}) {
        f.state.removeBusyMark(mark, mark == Mark::CopyOperation ? operated.id : preparing.id);
        f.tick->copySweepPass([] {});
        EXPECT_EQ(f.sweep->orphans, 0);
    }
    f.state.removeBusyMark(Mark::ChatCopyMaking, makingChat);
    f.tick->copySweepPass([] {});
    EXPECT_EQ(f.sweep->orphans, 1);
    EXPECT_EQ(f.sweep->parked, 1);
    (void)removed, (void)ofPreparing, (void)ofMaking;
}

// A run killed in its first second could leave its copy (and its engine run) with no record
// of the run: the launch's sweep stops that engine run and lets the copy go as a failed run's,
// and sweeps again on the next tick, once the engine's listing no longer shows the run.
TEST(AutomationTick, TheLaunchSweepFailsWhatARunLeftWithoutItsRecord)
{
    for (const bool engineRun : {true, false}) {
        SCOPED_TRACE(engineRun ? "its engine run still there" : "no engine run left");
        RunTickFixture f("tick-unrecorded");
        f.stopsARun = engineRun;
        const AutomationRun stored = f.addRun(f.automation(), State::Running);
        const WorkCopy ofStored = f.addCopy({WorkCopy::Owner::Kind::Run, stored.id});
        const WorkCopy unrecorded = f.addCopy({WorkCopy::Owner::Kind::Run, QUuid::createUuid()});
        const WorkCopy gone = f.addCopy({WorkCopy::Owner::Kind::Run, QUuid::createUuid()}, WorkCopy::State::Removed);
        const WorkCopy ofChat = f.addCopy({WorkCopy::Owner::Kind::Chat, QUuid::createUuid()});

        f.runTick(kNow);
        EXPECT_EQ(f.stopped, QList<QUuid>{unrecorded.id}) << "only the copy whose run has no record";
        EXPECT_TRUE(f.release->asked.contains(unrecorded.id)) << "then decided as any other copy";
        EXPECT_TRUE(f.released.contains(unrecorded.id));
        EXPECT_TRUE(f.release->asked.contains(ofStored.id));
        EXPECT_FALSE(f.release->asked.contains(gone.id));
        f.runTick(kNow.addSecs(1));
        EXPECT_EQ(f.sweep->orphans, engineRun ? 2 : 1) << "swept again only after a stop";
        (void)ofChat;
    }
}

TEST(AutomationTick, RunsAdvanceByTheirState)
{
    RunTickFixture f("tick-advance");
    const Automation a = f.automation();
    auto add = [&](State state, qint64 age, std::optional<AutomationRun::Result> result = std::nullopt,
                   std::optional<AutomationRun::Handoff> handoff = std::nullopt) {
        AutomationRun run = f.addRun(a, state);
        f.store.store->updateRun(run.id, [&](AutomationRun& s) {
            s.createdAt = kNow.addSecs(-age);
            s.result = result;
            s.handoff = handoff;
        });
        return run.id;
    };
    const QUuid preparing300 = add(State::Preparing, 300);
    const QUuid preparing301 = add(State::Preparing, 301);
    const QUuid preparingMarked = add(State::Preparing, 1000);
    const QUuid away = add(State::AwaitingAway, 10);
    add(State::AwaitingApproval, 10);
    const QUuid running = add(State::Running, 10);
    const QUuid needsYou = add(State::Finished, 10, AutomationRun::Result::NeedsYou);
    const QUuid waiting = add(State::Finished, 10, AutomationRun::Result::Changes, AutomationRun::Handoff::Waiting);
    add(State::Finished, 10, AutomationRun::Result::Changes, AutomationRun::Handoff::Merged);
    add(State::Failed, 10);
    ASSERT_TRUE(f.state.enterBusyMark(Mark::Preparing, preparingMarked));

    // At launch a run left preparing by a process that was killed is taken up whatever its age.
    f.tick->advanceRuns(kNow);
    EXPECT_EQ(f.prepared, (QList<QUuid>{preparing300, preparing301}));
    f.prepared.clear();
    f.ending->absence.clear();
    f.ending->ends.clear();
    f.tick->advanceRuns(kNow);
    EXPECT_EQ(f.prepared, QList<QUuid>{preparing301});
    EXPECT_EQ(f.ending->absence, QList<QUuid>{away});
    EXPECT_EQ(QSet<QUuid>(f.ending->ends.begin(), f.ending->ends.end()), (QSet<QUuid>{running, needsYou, waiting}));
    bool done = false;
    f.tick->closeFinishedRunCopies([&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(f.handoff->outside, QList<QUuid>{waiting}) << "only changes that still wait";
}

TEST(AutomationTick, OnlyEnabledSchedulesAreChecked)
{
    RunTickFixture f("tick-schedules");
    Automation on = f.automation(dailyAt(9, 0));
    Automation off = f.automation(dailyAt(9, 0));
    Automation manual = f.automation();
    for (const Automation& a : {on, off, manual})
        f.store.store->updateAutomation(a.id, [&](Automation& s) {
            s.createdAt = kNow.addSecs(-7200);
            s.enabled = a.id != off.id;
        });
    f.tick->checkSchedules(kNow);
    EXPECT_EQ(f.store.store->runs(on.id).size(), 1u);
    EXPECT_TRUE(f.store.store->runs(off.id).empty());
    EXPECT_TRUE(f.store.store->runs(manual.id).empty());
    EXPECT_EQ(f.store.store->automation(on.id)->evaluatedThrough, kNow);
    EXPECT_FALSE(f.store.store->automation(off.id)->evaluatedThrough);
}

TEST(AutomationTick, AHandedMergeIsSettledOnceAfterFifteenQuietSeconds)
{
    RunTickFixture f("tick-handed");
    const QUuid chat = QUuid::createUuid();
    const WorkCopy exactly = f.addCopy({WorkCopy::Owner::Kind::Chat, QUuid::createUuid()}, WorkCopy::State::Active,
                                       kNow.addSecs(-15));
    const WorkCopy busyChat = f.addCopy({WorkCopy::Owner::Kind::Chat, chat}, WorkCopy::State::Waiting, kNow.addSecs(-60));
    const WorkCopy ready = f.addCopy({WorkCopy::Owner::Kind::Task, QUuid::createUuid()}, WorkCopy::State::Waiting,
                                     kNow.addSecs(-16));
    f.workingChats.insert(chat);

    f.tick->checkHandedMerges(kNow);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.handoff->settling, QList<QUuid>{ready.id});
    EXPECT_TRUE(f.state.isMarked(Mark::MergingHanded, ready.id));
    f.tick->checkHandedMerges(kNow);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.handoff->settling.size(), 1) << "no second task while the first runs";
    f.handoff->held();
    EXPECT_FALSE(f.state.isMarked(Mark::MergingHanded, ready.id));
    (void)exactly, (void)busyChat;
}
