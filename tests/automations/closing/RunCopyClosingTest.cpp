// Discarding, marking handled and closing a run's copy over a real repository, through the
// area's own release of copies.
#include "AfterRunTestSupport.h"

#include "model/common/Json.h"
#include "workcopies/WorkCopyGit.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace orvane;
using namespace orvane::test;
using Handoff = AutomationRun::Handoff;

namespace {

// An empty object comes back both when the file cannot be opened and when its text is not a JSON
// object. A check that a key is absent would pass on that, so the discard test also checks for
// entries that must still be there.
QJsonObject readJsonObject(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

TEST(RunCopyClosing, DiscardingRemovesTheCopyAndItsBranchKeepingItsReports)
{
    AfterRunFixture f("closing-discard");
    const auto [run, copy] = f.waitingRun(u("orvane/discard-me"));
    // The report lies inside the worktree, so it would go with it unless the discard first moves
    // or copies it out. The check on the kept folder below depends on that order.
    writeFile(copy.path + u("/artifacts/report.md"), "# Report\n");
    // The chat knows the report by its place in the copy; Claude Code knows the copy's folder.
    ChatSessionBinding binding;
    binding.projectPath = copy.path;
    // The second path lies outside the copy and must come through unchanged; only the first one
    // may be rewritten to the kept folder.
    binding.reportPaths = {copy.path + u("/artifacts/report.md"), f.home + u("/elsewhere.md")};
    f.conversations.setSession(binding, *run.chatID);
    writeFile(f.home + u("/.claude.json"),
              QJsonDocument(QJsonObject{{u("projects"), QJsonObject{{copy.checkoutRoot, QJsonObject{}},
                                                                    {u("/kept/project"), QJsonObject{}}}},
                                        {u("other"), 1}})
                  .toJson());

    // No value is the answer of a discard that went through; a refusal answers with the text to
    // show.
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->discardRunCopy(run.id, done); }), std::nullopt);

    EXPECT_FALSE(QFileInfo::exists(copy.checkoutRoot));
    EXPECT_FALSE(f.branchThere(u("orvane/discard-me"))) << "a discard deletes the branch in any case";
    // The record outlives the folder: it stays in the store as Removed, with the time it was let
    // go.
    EXPECT_EQ(f.store.store->workCopy(copy.id)->state, WorkCopy::State::Removed);
    EXPECT_EQ(f.store.store->workCopy(copy.id)->removedAt, f.store.now);
    const AutomationRun after = *f.store.store->run(run.id);
    EXPECT_EQ(after.handoff, Handoff::Discarded);
    EXPECT_TRUE(after.seen);
    // A mark left behind would have the next operation on this copy refused as busy, as the
    // refusals test shows.
    EXPECT_FALSE(f.area->state().isMarked(AutomationState::Mark::CopyOperation, copy.id));

    // The folder is found by the copy's ID alone, so the reports can still be reached once the
    // copy's own path is gone.
    const QString kept = WorkCopies::keptArtifactsFolder(copy.id);
    EXPECT_TRUE(QFileInfo::exists(kept + u("/report.md")));
    const auto paths = f.conversations.chat(*run.chatID)->session->reportPaths;
    EXPECT_EQ(paths, (std::vector<QString>{kept + u("/report.md"), f.home + u("/elsewhere.md")}));

    const QJsonObject config = readJsonObject(f.home + u("/.claude.json"));
    EXPECT_FALSE(config.value(u("projects")).toObject().contains(copy.checkoutRoot));
    EXPECT_TRUE(config.value(u("projects")).toObject().contains(u("/kept/project")));
    EXPECT_EQ(config.value(u("other")).toInt(), 1) << "Claude Code's other keys are kept";
}

// The refusals run one after another on the same run and copy, so each must leave everything as
// the next one needs it. The discard that succeeds at the end shows that only the conditions set
// up here stood in the way.
TEST(RunCopyClosing, RefusalsChangeNothing)
{
    AfterRunFixture f("closing-refusals");
    const auto [run, copy] = f.waitingRun(u("orvane/refused"));
    // Looks at the three things a discard changes: the folder on disk, the copy's record and the
    // run's handoff.
    const auto untouched = [&] {
        return QFileInfo::exists(copy.checkoutRoot) && f.store.store->workCopy(copy.id)->state == WorkCopy::State::Active
            && f.store.store->run(run.id)->handoff == Handoff::Waiting;
    };

    f.workingChats.insert(*run.chatID);
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->discardRunCopy(run.id, done); }),
              u("It is still working. Wait for it to finish."));
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->markRunHandled(run.id, done); }),
              u("It is still working. Wait for it to finish."));
    f.workingChats.clear();
    EXPECT_TRUE(untouched());

    // The mark is taken by hand, as another operation on the copy would hold it. The refused
    // discard must not clear a mark it did not set, so the test removes it itself.
    ASSERT_TRUE(f.area->state().enterBusyMark(AutomationState::Mark::CopyOperation, copy.id));
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->discardRunCopy(run.id, done); }),
              u("Something else is being done with this copy right now."));
    f.area->state().removeBusyMark(AutomationState::Mark::CopyOperation, copy.id);
    EXPECT_TRUE(untouched());

    // A reading whose listing failed may miss the agent in the copy, which it then keeps.
    f.instancesWhole = false;
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->discardRunCopy(run.id, done); }),
              u("The engine's agents could not all be read just now, so the copy was left as it is. Try again in a "
                "moment."));
    EXPECT_TRUE(untouched());
    f.instancesWhole = true;

    // An engine instance in the copy that will not stop keeps the copy.
    SupervisorInstance instance;
    // The trailing slash makes this path differ as text from the copy's path. The instance must
    // still be found, and the stop is recorded with the path without the slash.
    instance.projectPath = copy.path + u("/");
    instance.session = u("orv-run");
    f.instances = {instance};
    f.stopRefusal = u("The agent could not be stopped.");
    // The text of the failed stop is passed on unchanged as the answer to the discard.
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->discardRunCopy(run.id, done); }), f.stopRefusal);
    EXPECT_EQ(f.stoppedRuns, QStringList{copy.path + u(" orv-run")});
    EXPECT_TRUE(untouched());
    EXPECT_FALSE(f.area->state().isMarked(AutomationState::Mark::CopyOperation, copy.id)) << "left on every path";

    // Once it stops, the discard goes through.
    f.stopRefusal.reset();
    // The instance is still listed; only its refusal to stop is gone.
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->discardRunCopy(run.id, done); }), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(copy.checkoutRoot));
}

TEST(RunCopyClosing, ARunWithoutALiveCopyIsDiscardedAndItsBranchDeleted)
{
    AfterRunFixture f("closing-gone");
    const auto [run, copy] = f.waitingRun(u("orvane/gone-copy"));
    // Git removes the worktree directly and the record is then marked by hand, so the branch is
    // the only thing left for the discard to delete. The assertion below makes sure it was still
    // there.
    git::run(f.repo, {u("worktree"), u("remove"), u("--force"), copy.checkoutRoot});
    f.store.store->markCopyRemoved(copy.id);
    ASSERT_TRUE(f.branchThere(u("orvane/gone-copy")));
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->discardRunCopy(run.id, done); }), std::nullopt);
    EXPECT_FALSE(f.branchThere(u("orvane/gone-copy")));
    EXPECT_EQ(f.store.store->run(run.id)->handoff, Handoff::Discarded);

    // No copy at all: only the record.
    AutomationRun bare = f.addRun(f.automation(), AutomationRun::State::Finished);
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->discardRunCopy(bare.id, done); }), std::nullopt);
    EXPECT_EQ(f.store.store->run(bare.id)->handoff, Handoff::Discarded);
    // A run the store does not know is answered like a finished discard, not with an error.
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->discardRunCopy(QUuid::createUuid(), done); }), std::nullopt);
}

TEST(RunCopyClosing, HandledRecordsTheCopysBaseOrTheRunsBranchAndLeavesTheCopy)
{
    AfterRunFixture f("closing-handled");
    const auto [run, copy] = f.waitingRun(u("orvane/handled"));
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->markRunHandled(run.id, done); }), std::nullopt);
    const AutomationRun handled = *f.store.store->run(run.id);
    // Handled work is recorded as Merged into the copy's base branch, although the test itself
    // merges nothing.
    EXPECT_EQ(handled.handoff, Handoff::Merged);
    EXPECT_EQ(handled.mergedInto, u("main"));
    EXPECT_TRUE(handled.seen);
    EXPECT_TRUE(QFileInfo::exists(copy.checkoutRoot)) << "the sweep lets it go later";
    // As the release decision lets a handled copy go: without force, its branch kept.
    EXPECT_EQ(f.answerOf([&](auto done) {
        f.area->decisions().releaseRunCopy(copy, CopyRelease{false, WorkCopies::BranchRule::Keep}, done);
    }),
              std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(copy.checkoutRoot));
    EXPECT_TRUE(f.branchThere(u("orvane/handled"))) << "the handled work stays on its branch";
    EXPECT_EQ(f.store.store->workCopy(copy.id)->state, WorkCopy::State::Removed);

    AutomationRun bare = f.addRun(f.automation(), AutomationRun::State::Finished);
    // The workspace ID points at a copy the store does not hold, so there is no copy's base to
    // read and the run's own base branch, "develop", is recorded instead.
    f.store.store->updateRun(bare.id, [](AutomationRun& r) {
        r.baseBranch = u("develop");
        r.workspaceID = QUuid::createUuid(); // its record is gone
    });
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.closing->markRunHandled(bare.id, done); }), std::nullopt);
    EXPECT_EQ(f.store.store->run(bare.id)->mergedInto, u("develop"));
}

TEST(RunCopyClosing, AKeptFolderIsClosedInPlaceAndClaudeCodeKeepsIt)
{
    AfterRunFixture f("closing-kept");
    const Automation a = f.automation();
    AutomationRun run = f.addRun(a, AutomationRun::State::Finished);
    // This folder belongs to the automation, not to one run: it is worked out from the repository
    // and the automation's ID. Releasing the run's copy therefore closes the record but leaves the
    // folder.
    const QString kept = WorkCopies::automationCopyFolder(f.repo, a.id);
    WorkCopy copy = git::makeCopy(f.repo, kept, u("orvane/kept-run"));
    // The link goes both ways: the copy names the run as its owner, and the run's workspace ID,
    // set below, names the copy.
    copy.owner = {WorkCopy::Owner::Kind::Run, run.id};
    f.store.store->saveWorkCopy(copy);
    f.store.store->updateRun(run.id, [&](AutomationRun& r) { r.workspaceID = copy.id; });
    writeFile(f.home + u("/.claude.json"),
              QJsonDocument(QJsonObject{{u("projects"), QJsonObject{{kept, QJsonObject{}}}}}).toJson());

    EXPECT_EQ(f.answerOf([&](auto done) {
        f.area->decisions().releaseRunCopy(copy, CopyRelease{false, WorkCopies::BranchRule::IfMerged}, done);
    }),
              std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(kept)) << "parked for the automation's next run";
    // The mark in the folder names the automation, not the run that has just let it go.
    EXPECT_EQ(offMain([&] { return WorkCopies::readCopyMark(kept); }), a.id);
    EXPECT_EQ(f.store.store->workCopy(copy.id)->state, WorkCopy::State::Removed);
    // The folder stays in use, so its entry stays too; the discard test expects the opposite for a
    // removed checkout.
    EXPECT_TRUE(readJsonObject(f.home + u("/.claude.json")).value(u("projects")).toObject().contains(kept));
}

TEST(RunCopyClosing, StoppingARunsAnswerLetsItsChatsSessionGo)
{
    AfterRunFixture f("closing-stop");
    const auto [run, copy] = f.waitingRun(u("orvane/stop"));
    f.waitDone([&](auto done) { f.work.closing->stopRunAnswering(run.id, done); });
    EXPECT_EQ(f.stoppedChats, QList<QUuid>{*run.chatID});
    // An unknown run must still call back, or this wait would not end well, and it must stop no
    // further chat: the count stays at one.
    f.waitDone([&](auto done) { f.work.closing->stopRunAnswering(QUuid::createUuid(), done); });
    EXPECT_EQ(f.stoppedChats.size(), 1);
    (void)copy;
}
