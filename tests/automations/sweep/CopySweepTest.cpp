// The folder sweeps of the area's copy sweep pass over real worktrees in the copies folder.
#include "../closing/AfterRunTestSupport.h"

using namespace orvane;
using namespace orvane::test;
using Mark = AutomationState::Mark;

namespace {

struct SweepFixture : AfterRunFixture {
    explicit SweepFixture(const char* name)
        : AfterRunFixture(name)
    {
    }

    // A worktree in the copies folder with a marker of `mark` (a plain copy id when empty).
    QString folder(const QString& name, const QString& mark = {}, bool branch = true)
    {
        const QString path = WorkCopies::copiesFolder() + u("/") + name;
        if (branch)
            git::run(repo, {u("worktree"), u("add"), u("--quiet"), u("-b"), u("orvane/") + name, path, u("main")});
        else
            git::run(repo, {u("worktree"), u("add"), u("--quiet"), u("--detach"), path, u("main")});
        const QString gitFolder = git::run(path, {u("rev-parse"), u("--absolute-git-dir")});
        writeFile(gitFolder + u("/orvane-copy"),
                  (mark.isEmpty() ? WorkCopies::liveMark(QUuid::createUuid()) : mark).toUtf8() + "\n");
        return path;
    }

    void pass()
    {
        waitDone([&](auto done) { area->tick().copySweepPass(done); });
        EXPECT_FALSE(area->state().sweepingCopies());
    }
};

} // namespace

TEST(CopySweep, OrphansThatHoldNothingGoAndEveryOtherFolderStays)
{
    SweepFixture f("sweep-orphans");
    const QString clean = f.folder(u("clean"));
    const QString detached = f.folder(u("detached"), {}, false);
    const QString unpublished = f.folder(u("unpublished"));
    git::commitFile(unpublished, u("only-here.txt"), "x\n", u("not anywhere else"));
    const QString untracked = f.folder(u("untracked"));
    writeFile(untracked + u("/notes.txt"), "mine\n");
    const QString ignored = f.folder(u("ignored"));
    writeFile(ignored + u("/.env"), "SECRET=1\n");
    const QString built = f.folder(u("built"));
    writeFile(built + u("/build/out.o"), "obj\n");
    const QString known = f.folder(u("known"));
    WorkCopy removed;
    removed.id = QUuid::createUuid();
    removed.path = removed.checkoutRoot = known + u("/");
    removed.state = WorkCopy::State::Removed;
    removed.createdAt = f.store.now;
    f.store.store->saveWorkCopy(removed);
    const QString parked = f.folder(u("parked"), WorkCopies::parkedMark(QUuid::createUuid()));
    const QString notUuid = f.folder(u("not-a-uuid"), u("hello"));
    writeFile(WorkCopies::copiesFolder() + u("/.DS_Store"), "x");

    f.pass();

    EXPECT_FALSE(QFileInfo::exists(clean));
    EXPECT_FALSE(f.branchThere(u("orvane/clean"))) << "an orphan's branch goes with it";
    EXPECT_FALSE(QFileInfo::exists(built)) << "build folders are no one's work";
    // A detached orphan's state cannot be read on a branch, so it is kept rather than guessed at.
    for (const QString& stays : {detached, unpublished, untracked, ignored, known, parked, notUuid})
        EXPECT_TRUE(QFileInfo::exists(stays)) << stays.toStdString();
    EXPECT_TRUE(QFileInfo::exists(WorkCopies::copiesFolder() + u("/.DS_Store")));
    EXPECT_EQ(f.store.store->copies().size(), 1u) << "no record changes";

    // Once the commit is published, the next pass lets the folder go.
    git::run(unpublished, {u("push"), u("--quiet"), u("origin"), u("orvane/unpublished")});
    f.pass();
    EXPECT_FALSE(QFileInfo::exists(unpublished));
}

TEST(CopySweep, AnOrphanStaysWhileARunIsPreparedOrItsRecordAppears)
{
    SweepFixture f("sweep-recheck");
    const QString orphan = f.folder(u("orphan"));
    ASSERT_TRUE(f.area->state().enterBusyMark(Mark::ChatCopyMaking, QUuid::createUuid()));
    // The pass itself leaves the folder sweeps while copies are in the making…
    f.pass();
    EXPECT_TRUE(QFileInfo::exists(orphan));
    // …and the orphan sweep checks again right before it removes.
    f.waitDone([&](auto done) { f.work.sweep->removeOrphanCopies(done); });
    EXPECT_TRUE(QFileInfo::exists(orphan));
    f.area->state().removeBusyMark(Mark::ChatCopyMaking, f.area->state().marked(Mark::ChatCopyMaking).values().first());

    const QString gitFolder = git::run(orphan, {u("rev-parse"), u("--absolute-git-dir")});
    const QUuid id = QUuid::fromString(QString::fromUtf8(readFile(gitFolder + u("/orvane-copy"))).trimmed());
    WorkCopy appeared;
    appeared.id = id;
    appeared.path = appeared.checkoutRoot = u("/somewhere/else");
    appeared.state = WorkCopy::State::Preparing;
    appeared.createdAt = f.store.now;
    f.store.store->saveWorkCopy(appeared);
    f.waitDone([&](auto done) { f.work.sweep->removeOrphanCopies(done); });
    EXPECT_TRUE(QFileInfo::exists(orphan)) << "a record with the marker's id owns it";
}

TEST(CopySweep, ParkedFoldersOfDeletedAutomationsAreRetired)
{
    SweepFixture f("sweep-parked");
    const Automation kept = f.automation();
    const Automation deleted = f.automation();
    f.addRun(deleted, AutomationRun::State::Finished);
    f.store.store->removeAutomation(deleted.id);
    ASSERT_FALSE(f.store.store->runs(deleted.id).empty()) << "its runs are still stored";
    const QUuid neverKnown = QUuid::createUuid();

    const QString ofKept = f.folder(u("of-kept"), WorkCopies::parkedMark(kept.id), false);
    const QString ofDeleted = f.folder(u("of-deleted"), WorkCopies::parkedMark(deleted.id), false);
    writeFile(ofDeleted + u("/leftover.txt"), "the parked copy's changes are thrown away\n");
    const QString ofUnknown = f.folder(u("of-unknown"), WorkCopies::parkedMark(neverKnown), false);

    f.waitDone([&](auto done) { f.work.sweep->retireParkedCopies(done); });
    EXPECT_TRUE(QFileInfo::exists(ofKept));
    EXPECT_FALSE(QFileInfo::exists(ofDeleted));
    EXPECT_TRUE(QFileInfo::exists(ofUnknown)) << "an automation this store never ran";
}

// A run killed while its copy was being made left the record preparing and what git made so
// far, with no marker: once no run holds that record (the run prepared again on a copy of its
// own, or it is gone), the sweep settles it as a failed making settles its own.
TEST(CopySweep, ACopyWhoseMakingAKillCutShortAndThatNoRunHoldsIsSettled)
{
    SweepFixture f("sweep-cut");
    const Automation a = f.automation();
    struct Cut {
        const char* name;
        // How far the making had come: a worktree (still locked by git while it made it), or a
        // folder git never listed.
        bool listed;
        // The run the record names: none, one on another copy, one still preparing with it.
        enum class Run { None, OnAnother, PreparingWithIt } run;
        bool settled;
    };
    const Cut cuts[] = {
        {"cut-orphaned", true, Cut::Run::None, true},
        {"cut-replaced", true, Cut::Run::OnAnother, true},
        {"cut-taken-up", true, Cut::Run::PreparingWithIt, false},
        {"cut-unlisted", false, Cut::Run::None, false},
    };
    std::vector<WorkCopy> records;
    for (const Cut& c : cuts) {
        WorkCopy record;
        record.id = QUuid::createUuid();
        record.path = record.checkoutRoot = WorkCopies::copiesFolder() + u("/") + QString::fromLatin1(c.name);
        record.sourcePath = record.sourceRoot = f.repo;
        record.projectID = f.project.id;
        record.state = WorkCopy::State::Preparing;
        record.createdAt = f.store.now;
        QUuid runID = QUuid::createUuid();
        if (c.run != Cut::Run::None) {
            AutomationRun run = f.addRun(a, AutomationRun::State::Preparing);
            runID = run.id;
            f.store.store->updateRun(run.id, [&](AutomationRun& r) {
                r.workspaceID = c.run == Cut::Run::PreparingWithIt ? record.id : QUuid::createUuid();
            });
        }
        record.owner = {WorkCopy::Owner::Kind::Run, runID};
        f.store.store->saveWorkCopy(record);
        if (c.listed) {
            git::run(f.repo, {u("worktree"), u("add"), u("--quiet"), u("-b"), u("orvane/") + QString::fromLatin1(c.name),
                              record.path, u("main")});
            git::run(f.repo, {u("worktree"), u("lock"), u("--reason"), u("initializing"), record.path});
        } else {
            writeFile(record.path + u("/half.txt"), "half\n");
        }
        records.push_back(record);
    }

    f.pass();

    for (std::size_t i = 0; i < records.size(); ++i) {
        const Cut& c = cuts[i];
        SCOPED_TRACE(c.name);
        const std::optional<WorkCopy> now = f.store.store->workCopy(records[i].id);
        ASSERT_TRUE(now);
        EXPECT_EQ(QFileInfo::exists(records[i].path), !c.settled);
        EXPECT_EQ(now->state == WorkCopy::State::Removed, c.settled);
        if (c.listed)
            EXPECT_EQ(f.branchThere(u("orvane/") + QString::fromLatin1(c.name)), !c.settled);
    }
    EXPECT_FALSE(git::run(f.repo, {u("worktree"), u("list")}).contains(u("cut-replaced")));
}
