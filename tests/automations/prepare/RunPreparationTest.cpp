// Preparing a run over a real repository: the copy made off the GUI thread, the records read
// again after each wait, the preparing mark held from start to end.
#include "automations/AutomationState.h"
#include "automations/copy/RunCopyMaking.h"
#include "automations/prepare/RunPreparation.h"
#include "persistence/WorkCopies.h"
#include "workcopies/WorkCopyGit.h"

#include "../begin/BeginTestSupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <future>
#include <mutex>

using namespace orvane;
using namespace orvane::test;
using State = AutomationRun::State;
using Mark = AutomationState::Mark;

namespace {

struct PrepareFixture : BeginFixture {
    explicit PrepareFixture(const char* name, bool git = true)
        : BeginFixture(name)
    {
        if (git) {
            gitOut(project.path, {"init", "-q", "-b", "main"});
            gitOut(project.path, {"config", "user.email", "test@example.com"});
            gitOut(project.path, {"config", "user.name", "Test"});
            gitOut(project.path, {"commit", "-q", "--allow-empty", "-m", "first"});
        }
        copies = std::make_unique<RunCopyMaking>(*store.store, WorkCopies::MakingSeams{
                                                                   .freeBytes = [this](const QString&) {
                                                                       if (beforeCopy)
                                                                           beforeCopy();
                                                                       return 1LL << 40;
                                                                   },
                                                               });
        preparation = std::make_unique<RunPreparation>(
            *store.store, state, *copies,
            RunPreparation::Neighbours{
                .project = [this](const QUuid& id) { return id == project.id && projectThere ? std::optional(project) : std::nullopt; },
                .product = [this](const QUuid& id) { return id == product.id ? std::optional(product) : std::nullopt; },
                .prepareJobRun = [this](const AutomationRun& run, const Automation&, const QUuid&, const QString&,
                                        std::function<void()> done) {
                    jobs.append(run.id);
                    done();
                },
                .briefRun = [this](const AutomationRun& run, const WorkCopy& copy, const Automation&, const QUuid&,
                                   const QString& brief, std::function<void()> done) {
                    briefed.append({run.id, copy, brief});
                    done();
                },
                .failRun = [this](const QUuid& id, const QString& note) { failed.append({id, note}); },
                .releaseRunCopy = [this](const WorkCopy& copy, const CopyRelease& release, std::function<void()> done) {
                    released.append({copy, release});
                    done();
                },
            });
    }

    AutomationRun preparingRun(std::function<void(AutomationRun&)> change = {})
    {
        const Automation a = automation(dailyAt(10, 0));
        AutomationRun run = addRun(a, State::Preparing);
        if (change)
            store.store->updateRun(run.id, change);
        return *store.store->run(run.id);
    }

    bool ended(const QUuid& id) { return waitFor("the preparation ended", [&] { return !state.isMarked(Mark::Preparing, id); }); }

    struct Briefed {
        QUuid run;
        WorkCopy copy;
        QString brief;
    };
    // Runs as the copy is about to be made (off the GUI thread).
    std::function<void()> beforeCopy;
    AutomationState state;
    std::unique_ptr<RunCopyMaking> copies;
    std::unique_ptr<RunPreparation> preparation;
    QList<QUuid> jobs;
    QList<Briefed> briefed;
    QList<std::pair<QUuid, QString>> failed;
    QList<std::pair<WorkCopy, CopyRelease>> released;
};

} // namespace

TEST(RunPreparation, ARunGetsAFreshCopyOnItsOwnBranchAndIsBriefedOnce)
{
    PrepareFixture f("prepare-fresh");
    const AutomationRun run = f.preparingRun([](AutomationRun& r) { r.brief = u("Tidy the readme."); });
    f.preparation->prepareRun(run.id);
    EXPECT_TRUE(f.state.isMarked(Mark::Preparing, run.id)) << "marked while git works";
    f.preparation->prepareRun(run.id); // a second start while the first runs does nothing
    ASSERT_TRUE(f.ended(run.id));
    EXPECT_TRUE(f.failed.isEmpty()) << (f.failed.isEmpty() ? "" : f.failed[0].second.toStdString());
    ASSERT_EQ(f.briefed.size(), 1);

    const AutomationRun after = *f.store.store->run(run.id);
    ASSERT_TRUE(after.chatID && after.workspaceID);
    const WorkCopy& copy = f.briefed[0].copy;
    EXPECT_EQ(copy.id, *after.workspaceID);
    EXPECT_EQ(f.briefed[0].brief, u("Tidy the readme."));
    EXPECT_EQ(copy.state, WorkCopy::State::Active);
    EXPECT_EQ(copy.owner, (WorkCopy::Owner{WorkCopy::Owner::Kind::Run, run.id}));
    EXPECT_TRUE(copy.branch.startsWith(u("orvane/nightly/"))) << copy.branch.toStdString();
    EXPECT_EQ(f.store.store->workCopy(copy.id), copy) << "saved as made";
    EXPECT_EQ(gitOut(copy.path, {"branch", "--show-current"}), copy.branch);
    EXPECT_TRUE(std::async(std::launch::async, [copy] { return WorkCopies::copyExists(copy); }).get()) << "git off the GUI thread";

    // Prepared again (say after a restart) with its copy still a worktree: kept as it is.
    f.preparation->prepareRun(run.id);
    ASSERT_TRUE(f.ended(run.id));
    ASSERT_TRUE(waitFor("briefed again", [&] { return f.briefed.size() == 2; }));
    EXPECT_EQ(f.briefed[1].copy, copy);
    EXPECT_EQ(f.store.store->copies().size(), 1u);
}

// A disk slow to sync holds up the write of the run's record: its copy waits for it, or the job's
// preparation does, and this thread does not.
TEST(RunPreparation, ARunsRecordWrittenSlowlyHoldsUpItsCopyButNotThisThread)
{
    for (const bool job : {false, true}) {
        SCOPED_TRACE(job ? "a job" : "a copy");
        PrepareFixture f(job ? "prepare-slow-job" : "prepare-slow");
        std::atomic<bool> copyMade = false;
        f.beforeCopy = [&copyMade] { copyMade = true; };
        const AutomationRun run = f.preparingRun([job](AutomationRun& r) { r.job = job; });
        HeldWrites held(f.store.folder + u("/automation-runs.json"));
        f.preparation->prepareRun(run.id);
        QCoreApplication::processEvents();
        EXPECT_FALSE(copyMade.load()) << "the copy was made before the run was on disk";
        EXPECT_TRUE(f.jobs.isEmpty()) << "the job was prepared before the run was on disk";
        EXPECT_TRUE(held.release()) << "this thread waited for the disk";
        ASSERT_TRUE(f.ended(run.id));
        EXPECT_TRUE(f.failed.isEmpty());
        if (job) {
            EXPECT_EQ(f.jobs, QList<QUuid>{run.id});
        } else {
            EXPECT_TRUE(copyMade.load());
            EXPECT_EQ(f.briefed.size(), 1);
        }
    }
}

// A crash (a kill in the run's first second) must not lose a run whose copy and engine
// session may already be there: the run, with its chat and copy, is on disk before the copy
// is made, and so before the engine is asked to start it.
TEST(RunPreparation, TheRunIsOnDiskBeforeItsCopyIsMadeOrTheEngineAskedToStartIt)
{
    PrepareFixture f("prepare-stored-first");
    const QString runsFile = f.store.folder + u("/automation-runs.json");
    std::mutex lock;
    QByteArray atCopy;
    f.beforeCopy = [&] {
        const std::lock_guard hold(lock);
        atCopy = readFile(runsFile);
    };
    const AutomationRun run = f.preparingRun();
    f.preparation->prepareRun(run.id);
    ASSERT_TRUE(f.ended(run.id));
    ASSERT_EQ(f.briefed.size(), 1);
    const AutomationRun after = *f.store.store->run(run.id);
    ASSERT_TRUE(after.chatID && after.workspaceID);

    const std::lock_guard hold(lock);
    const QString stored = QString::fromUtf8(atCopy).toLower();
    EXPECT_TRUE(stored.contains(run.id.toString(QUuid::WithoutBraces).toLower())) << "the run itself";
    EXPECT_TRUE(stored.contains(after.workspaceID->toString(QUuid::WithoutBraces).toLower())) << "with the copy it makes";
}

TEST(RunPreparation, RefusalsFailTheRunWithANoteAndLeaveTheMark)
{
    struct Case {
        const char* name;
        bool git;
        std::function<void(PrepareFixture&)> setUp;
        std::function<void(AutomationRun&)> change;
        QString note;
    };
    const Case cases[] = {
        {"no repository", false, {}, {}, RunPreparation::notARepositoryNote()},
        {"project left the product", true, [](PrepareFixture& f) { f.product.resources.clear(); }, {},
         RunPreparation::notConnectedNote()},
        {"project gone", true, [](PrepareFixture& f) { f.projectThere = false; }, {}, RunPreparation::notConnectedNote()},
        {"the repository moved away", true,
         [](PrepareFixture& f) { ASSERT_TRUE(QDir().rename(f.project.path, f.project.path + u("-moved"))); }, {},
         RunPreparation::notARepositoryNote()},
        {"a base that is not there", true, {}, [](AutomationRun& r) { r.baseBranch = u("nowhere"); },
         WorkCopies::copyErrorText(WorkCopies::Failure::noBase(u("nowhere")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrepareFixture f("prepare-refused", c.git);
        if (c.setUp)
            c.setUp(f);
        const AutomationRun run = f.preparingRun(c.change);
        f.preparation->prepareRun(run.id);
        ASSERT_TRUE(f.ended(run.id));
        ASSERT_TRUE(waitFor("failed", [&] { return !f.failed.isEmpty(); }));
        EXPECT_EQ(f.failed[0], (std::pair{run.id, c.note}));
        EXPECT_TRUE(f.briefed.isEmpty());
        for (const WorkCopy& copy : f.store.store->copies()) {
            EXPECT_EQ(copy.state, WorkCopy::State::Removed) << "a failed copy's record is removed";
            EXPECT_TRUE(copy.removedAt.has_value());
        }
    }
}

TEST(RunPreparation, ARunStoppedWhileItsCopyIsMadeGivesTheCopyUp)
{
    PrepareFixture f("prepare-stopped");
    const AutomationRun run = f.preparingRun();
    f.preparation->prepareRun(run.id);
    // The user stops it before git has answered.
    f.store.store->updateRun(run.id, [](AutomationRun& r) {
        r.state = State::Failed;
        r.stoppedByHand = true;
    });
    ASSERT_TRUE(f.ended(run.id));
    EXPECT_TRUE(f.briefed.isEmpty());
    EXPECT_TRUE(f.failed.isEmpty()) << "no note from the preparation";
    // Either the copy was made and given up, or the stop was seen before it was asked for.
    for (const auto& [copy, release] : f.released) {
        EXPECT_FALSE(release.force);
        EXPECT_EQ(release.branch, WorkCopies::BranchRule::Delete);
    }
    EXPECT_EQ(f.store.store->run(run.id)->state, State::Failed);
}

TEST(RunPreparation, AJobRunGoesToItsFolderWithoutGit)
{
    PrepareFixture f("prepare-job", false);
    const AutomationRun run = f.preparingRun([](AutomationRun& r) { r.job = true; });
    f.preparation->prepareRun(run.id);
    ASSERT_TRUE(f.ended(run.id));
    EXPECT_EQ(f.jobs, QList<QUuid>{run.id});
    EXPECT_TRUE(f.failed.isEmpty());
    EXPECT_TRUE(f.store.store->copies().empty());
}

// A kill while the run's copy was being made leaves its record preparing and what git made so
// far, without the copy's marker; prepared again after the restart, the run settles that
// attempt (its worktree and the branch it was made on) and makes its copy where the first
// one would have been, so nothing is left beside it.
TEST(RunPreparation, ACopyWhoseMakingAKillCutShortIsSettledWhenTheRunIsPreparedAgain)
{
    const struct {
        const char* name;
        // How far git had come: inside `worktree add` (locked while it makes it), or done and
        // locked by the making, without the marker.
        const char* lockReason;
    } cuts[] = {{"prepare-cut-adding", "initializing"}, {"prepare-cut-locked", nullptr}};
    for (const auto& cut : cuts) {
        SCOPED_TRACE(cut.name);
        PrepareFixture f(cut.name);
        const QUuid cutCopy = QUuid::createUuid();
        const AutomationRun run = f.preparingRun([&](AutomationRun& r) {
            r.chatID = QUuid::createUuid();
            r.workspaceID = cutCopy;
        });
        const Automation owner = *f.store.store->automation(run.automationID);
        const QString folder = WorkCopies::automationCopyFolder(f.project.path, owner.id);
        WorkCopy record;
        record.id = cutCopy;
        record.path = record.checkoutRoot = folder;
        record.sourcePath = record.sourceRoot = f.project.path;
        record.projectID = f.project.id;
        record.owner = {WorkCopy::Owner::Kind::Run, run.id};
        record.state = WorkCopy::State::Preparing;
        record.createdAt = f.store.now;
        f.store.store->saveWorkCopy(record);
        gitOut(f.project.path, {"worktree", "add", "-q", "-b", "orvane/nightly/cut", folder, "main"});
        gitOut(f.project.path, {"worktree", "lock", "--reason",
                                cut.lockReason ? QString::fromLatin1(cut.lockReason) : WorkCopies::lockReason(cutCopy), folder});

        f.preparation->prepareRun(run.id);
        ASSERT_TRUE(f.ended(run.id));
        EXPECT_TRUE(f.failed.isEmpty()) << (f.failed.isEmpty() ? "" : f.failed[0].second.toStdString());
        ASSERT_EQ(f.briefed.size(), 1);
        const WorkCopy made = f.briefed[0].copy;
        EXPECT_NE(made.id, cutCopy);
        EXPECT_EQ(f.store.store->workCopy(cutCopy)->state, WorkCopy::State::Removed) << "the cut attempt's record stays preparing";
        EXPECT_EQ(QDir::cleanPath(made.checkoutRoot), QDir::cleanPath(folder)) << "made beside the cut attempt";
        EXPECT_FALSE(gitOut(f.project.path, {"branch", "--list", "orvane/nightly/cut"}).contains(u("cut")))
            << "the cut attempt's branch stays";
        const QString worktrees = gitOut(f.project.path, {"worktree", "list", "--porcelain"});
        EXPECT_EQ(worktrees.count(u("worktree ")), 2) << worktrees.toStdString();
        std::size_t live = 0;
        for (const WorkCopy& copy : f.store.store->copies())
            live += copy.state != WorkCopy::State::Removed;
        EXPECT_EQ(live, 1u);
    }
}
