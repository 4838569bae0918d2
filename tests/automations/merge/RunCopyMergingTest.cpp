// Merging a run's copy, handing the merge back to its chat and settling it, and noticing a
// merge made outside, over a real repository and the area's tick.
#include "../closing/AfterRunTestSupport.h"

using namespace orvane;
using namespace orvane::test;
using Handoff = AutomationRun::Handoff;
using Mark = AutomationState::Mark;

namespace {

// Asks git whether the file is in the commit main points to. The working folder is not consulted,
// so a file merely lying there uncommitted does not count as merged.
bool fileOnMain(const QString& repo, const QString& file)
{
    return git::tryRun(repo, {u("cat-file"), u("-e"), u("main:") + file});
}

} // namespace

TEST(RunCopyMerging, AMergeBringsTheWorkOntoItsBaseAndLetsTheCopyGo)
{
    AfterRunFixture f("merge-plain");
    const auto [run, copy] = f.waitingRun(u("orvane/merge-me"));
    // The instance is tied to the copy by its project path, and the session name is what the stop
    // is expected to carry: stoppedRuns records the two joined by a space.
    SupervisorInstance instance;
    instance.projectPath = copy.path;
    instance.session = u("orv-merge");
    f.instances = {instance};

    // The callback carries an optional refusal text, so nullopt means the merge was accepted. The
    // same reading holds for the other calls through answerOf.
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.merging->mergeRunCopy(run.id, done); }), std::nullopt);

    EXPECT_TRUE(fileOnMain(f.repo, u("work.txt")));
    EXPECT_EQ(f.stoppedRuns, QStringList{copy.path + u(" orv-merge")}) << "its session is stopped first";
    const AutomationRun merged = *f.store.store->run(run.id);
    EXPECT_EQ(merged.handoff, Handoff::Merged);
    EXPECT_EQ(merged.mergedInto, u("main"));
    EXPECT_TRUE(merged.seen);
    const WorkCopy after = *f.store.store->workCopy(copy.id);
    EXPECT_EQ(after.state, WorkCopy::State::Removed) << "released once merged";
    EXPECT_FALSE(QFileInfo::exists(copy.checkoutRoot));
    EXPECT_FALSE(f.branchThere(u("orvane/merge-me"))) << "merged, so its branch goes";
    EXPECT_EQ(f.branchRefreshes, 1);
    // The busy mark taken for the merge must be gone by the time the answer arrives, or the next
    // operation on this copy would be refused as in RefusalsAndTheLabel.
    EXPECT_FALSE(f.area->state().isMarked(Mark::CopyOperation, copy.id));
}

TEST(RunCopyMerging, NothingToMergeStillCountsAsMerged)
{
    AfterRunFixture f("merge-nothing");
    const auto [run, copy] = f.waitingRun(u("orvane/empty"), false);
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.merging->mergeRunCopy(run.id, done); }), std::nullopt);
    EXPECT_EQ(f.store.store->run(run.id)->handoff, Handoff::Merged);
    EXPECT_EQ(f.store.store->workCopy(copy.id)->state, WorkCopy::State::Removed);
}

TEST(RunCopyMerging, RefusalsAndTheLabel)
{
    AfterRunFixture f("merge-refusals");
    const auto [run, copy] = f.waitingRun(u("orvane/refuse"));
    // An id that matches no run gets the same answer as a run whose copy has been removed, which
    // is tried at the end of this test.
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.merging->mergeRunCopy(QUuid::createUuid(), done); }),
              u("This run has no copy to merge."));
    // Each obstacle is taken away before the next is set up, so every refusal can be told from the
    // one before it: first a chat that is sending, then a busy mark held by someone else.
    f.sendingChats.insert(*run.chatID);
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.merging->mergeRunCopy(run.id, done); }),
              u("It is still working. Wait for it to finish."));
    f.sendingChats.clear();
    ASSERT_TRUE(f.area->state().enterBusyMark(Mark::CopyOperation, copy.id));
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.merging->mergeRunCopy(run.id, done); }),
              u("Something else is being done with this copy right now."));
    f.area->state().removeBusyMark(Mark::CopyOperation, copy.id);
    // Looked at after the refusals: none of them may have brought the work onto main.
    EXPECT_FALSE(fileOnMain(f.repo, u("work.txt")));

    EXPECT_EQ(f.work.merging->mergeMessage(run), u("Nightly: Fixed the build"));
    AutomationRun orphaned = run;
    // An automation id the store does not know makes the label fall back to the application's
    // name.
    orphaned.automationID = QUuid::createUuid();
    // The leading line breaks are skipped and U+2028 ends a line like a newline does, so the label
    // is taken from the 200 x's alone. They hold no space to cut at and are cut at 120 characters;
    // the prefix is not counted in that limit, which makes 128 in all.
    orphaned.summary = u("\n\r\n") + QString(200, u'x') + u("\u2028second");
    EXPECT_EQ(f.work.merging->mergeMessage(orphaned), u("Orvane: ") + QString(120, u'x'));
    // Cut at a word, never inside one: a path that does not fit is left out whole.
    orphaned.summary = u("The tool answered: File created successfully at: ") + u("/home/u/.local/share/Orvane/") + QString(60, u'c')
        + u("/note.txt");
    // The words up to "at:" take 48 characters and the path would run from the 50th to the 146th,
    // past the limit of 120. The cut therefore falls back to the space before the path, and that
    // space is dropped too.
    EXPECT_EQ(f.work.merging->mergeMessage(orphaned), u("Orvane: The tool answered: File created successfully at:"));
    // Without a summary the label is the bare name, with no colon left hanging.
    orphaned.summary.reset();
    EXPECT_EQ(f.work.merging->mergeMessage(orphaned), u("Orvane"));

    f.store.store->markCopyRemoved(copy.id);
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.merging->mergeRunCopy(run.id, done); }),
              u("This run has no copy to merge."));
}

TEST(RunCopyMerging, AMergeGitCannotDoIsHandedToTheChatAndSettledOnceQuiet)
{
    AfterRunFixture f("merge-handback");
    const auto [run, copy] = f.waitingRun(u("orvane/hand-back"));
    // The user's folder holds uncommitted changes.
    writeFile(f.repo + u("/app/main.txt"), "edited by the user\n");

    // Handing the merge to the chat counts as accepted, so the answer is nullopt although nothing
    // has been merged yet. What tells the two outcomes apart is the run, still Waiting, and the
    // copy's integrating time.
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.merging->mergeRunCopy(run.id, done); }), std::nullopt);
    ASSERT_EQ(f.sent.size(), 1);
    EXPECT_EQ(f.sent.first().first, *run.chatID);
    EXPECT_TRUE(f.sent.first().second.startsWith(u("Merge this copy into main. Orvane could not do it by itself")));
    EXPECT_EQ(f.store.store->workCopy(copy.id)->integrating, f.store.now);
    EXPECT_EQ(f.store.store->run(run.id)->handoff, Handoff::Waiting);
    // The copy is not kept busy while the chat works on the merge; integrating is what records
    // that it was handed over.
    EXPECT_FALSE(f.area->state().isMarked(Mark::CopyOperation, copy.id));

    // Settled before the agent merged: the copy waits for the user again.
    f.store.now = f.store.now.addSecs(16);
    f.area->tick().checkHandedMerges(f.store.now);
    // The check finishes after checkHandedMerges returns, so its results are waited for. The mark
    // is waited for separately, so that the second hand-back below starts with the first check
    // fully over.
    ASSERT_TRUE(waitFor("the settle", [&] { return !f.store.store->workCopy(copy.id)->integrating; }));
    EXPECT_TRUE(waitFor("the mark to leave", [&] { return f.area->state().marked(Mark::MergingHanded).isEmpty(); }));
    EXPECT_EQ(f.store.store->run(run.id)->handoff, Handoff::Waiting);
    EXPECT_EQ(f.store.store->workCopy(copy.id)->state, WorkCopy::State::Active);

    // Handed back again, and this time the agent merges.
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.merging->mergeRunCopy(run.id, done); }), std::nullopt);
    git::run(f.repo, {u("stash"), u("--quiet")}); // the agent keeps the user's changes aside, merges,
    git::run(f.repo, {u("merge"), u("--no-edit"), u("orvane/hand-back")});
    // The user's edit is uncommitted again when the check runs, so the settling has to recognise
    // the finished merge in a folder that is still not tidy.
    git::run(f.repo, {u("stash"), u("pop"), u("--quiet")}); // and puts them back
    f.store.now = f.store.now.addSecs(16);
    f.area->tick().checkHandedMerges(f.store.now);
    ASSERT_TRUE(waitFor("the settled merge", [&] {
        return f.store.store->workCopy(copy.id)->state == WorkCopy::State::Removed;
    }));
    const AutomationRun merged = *f.store.store->run(run.id);
    EXPECT_EQ(merged.handoff, Handoff::Merged);
    EXPECT_EQ(merged.mergedInto, u("main"));
    // The integrating time is cleared whichever way the settling goes: here after a merge, above
    // after none.
    EXPECT_FALSE(f.store.store->workCopy(copy.id)->integrating);
    EXPECT_FALSE(f.branchThere(u("orvane/hand-back")));
}

TEST(RunCopyMerging, AHandBackThatCannotBeSentLeavesTheCopyAsItWas)
{
    AfterRunFixture f("merge-unsent");
    const auto [run, copy] = f.waitingRun(u("orvane/unsent"));
    writeFile(f.repo + u("/app/main.txt"), "edited by the user\n");
    f.sendWorks = false;
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.merging->mergeRunCopy(run.id, done); }),
              u("This copy has no chat to finish the merge."));
    // A failed send must leave no integrating time behind, or the copy would look handed over with
    // nobody working on the merge.
    EXPECT_FALSE(f.store.store->workCopy(copy.id)->integrating);

    // A task's copy has no chat at all.
    WorkCopy task = copy;
    // Only this local value gets the new owner; the stored copy still belongs to the run.
    // handBackMerge is called directly because mergeRunCopy starts from a run id, which a task's
    // copy does not have.
    task.owner = {WorkCopy::Owner::Kind::Task, QUuid::createUuid()};
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.merging->handBackMerge(task, done); }),
              u("This copy has no chat to finish the merge."));
}

TEST(RunCopyMerging, AMergeMadeOutsideIsNoticedAtMostOnceAMinuteByTheTick)
{
    AfterRunFixture f("merge-outside");
    const auto [run, copy] = f.waitingRun(u("orvane/outside"));
    // Waits for the tick's callback, so the lines after it read the finished result.
    const auto tickOnce = [&] { f.waitDone([&](auto done) { f.area->tick().closeFinishedRunCopies(done); }); };

    // Merged outside while the copy is still on its branch: the work counts as in its copy.
    git::run(f.repo, {u("merge"), u("--no-edit"), u("orvane/outside")});
    tickOnce();
    EXPECT_EQ(f.store.store->run(run.id)->handoff, Handoff::Waiting);

    // The copy leaves its branch; within the minute the tick does not look again.
    git::run(copy.path, {u("checkout"), u("--quiet"), u("--detach")});
    // The clock moves only by hand: this tick comes 30 seconds after the first look and must
    // change nothing, although the merge could now be noticed. The next comes at 30 + 31 = 61
    // seconds, just past the minute.
    f.store.now = f.store.now.addSecs(30);
    tickOnce();
    EXPECT_EQ(f.store.store->run(run.id)->handoff, Handoff::Waiting);
    f.store.now = f.store.now.addSecs(31);
    tickOnce();
    const AutomationRun merged = *f.store.store->run(run.id);
    EXPECT_EQ(merged.handoff, Handoff::Merged);
    EXPECT_EQ(merged.mergedInto, u("main"));
}

TEST(RunCopyMerging, TheSettledTipOrTheBranchTellsAMergeOutside)
{
    AfterRunFixture f("merge-tip");
    const auto [run, copy] = f.waitingRun(u("orvane/tip"));
    // Read while the copy still exists, since its folder and its branch are both deleted further
    // down.
    const QString tip = git::rev(copy.path, u("HEAD"));
    const auto now = [&] {
        // A separate flag tells that the callback has run, because false is itself a valid answer.
        bool answer = false, answered = false;
        f.work.merging->noticeOutsideMergeNow(run.id, [&](bool merged) {
            answer = merged;
            answered = true;
        });
        EXPECT_TRUE(waitFor("the check", [&] { return answered; }));
        return answer;
    };
    f.store.store->updateRun(run.id, [&](AutomationRun& r) { r.settledTip = tip; });
    EXPECT_FALSE(now()) << "nothing reached main";
    // The copy is gone by hand and its branch deleted; the settled tip still tells.
    git::run(f.repo, {u("merge"), u("--no-edit"), u("orvane/tip")});
    git::run(f.repo, {u("worktree"), u("remove"), u("--force"), copy.checkoutRoot});
    // Must follow the removal of the worktree: git refuses to delete a branch that is checked out
    // in one.
    git::run(f.repo, {u("branch"), u("-D"), u("orvane/tip")});
    EXPECT_TRUE(now());
    EXPECT_EQ(f.store.store->run(run.id)->handoff, Handoff::Merged);
    // False means that nothing new was noticed, not that the work is unmerged: the call before has
    // already moved the run to Merged.
    EXPECT_FALSE(now()) << "no longer waiting";
}
