/*
 * Checks the rules that decide when a work copy may be removed, using plain values with no folder
 * or repository behind them. A test fills in Facts, calls decide() and compares the Decision. That
 * answer may release the copy, record something about it, or ask for a missing fact; the caller
 * then adds the fact and calls decide() again. An empty Decision means the copy stays as it is.
 */
#include "automations/release/CopyRelease.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::copy_release_test {
namespace {

using namespace CopyReleaseRules;
using test::u;
using Kind = WorkCopy::Owner::Kind;
using State = WorkCopy::State;
using Result = AutomationRun::Result;
using Handoff = AutomationRun::Handoff;
using Needs = Decision::Needs;
using Record = Decision::Record;

// A fixed present, so the age limits below can be tested to the second.
const QDateTime kReleaseNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);

// Marks the copy as present and inspected. Without the second flag, zero commits and empty lists
// prove nothing, as the unreadable case further down shows.
WorkCopyStatus status(int ahead, std::vector<QString> uncommitted = {}, std::vector<QString> keepsakes = {})
{
    WorkCopyStatus s;
    s.exists = s.inspected = true;
    s.commitsAhead = ahead;
    s.uncommitted = std::move(uncommitted);
    s.keepsakes = std::move(keepsakes);
    return s;
}

// The common starting point: a run that has ended, with nothing holding its copy. Tests then
// change the one fact they are about.
Facts endedRun(Result result, std::optional<Handoff> handoff = std::nullopt)
{
    Facts f;
    f.owner = Kind::Run;
    f.run = RunFacts{.ended = true, .result = result, .handoff = handoff};
    f.now = kReleaseNow;
    return f;
}

// Supplies the status in advance, which skips the round where decide() would answer
// Needs::CopyStatus.
Decision with(Facts f, WorkCopyStatus s)
{
    f.status = std::move(s);
    return decide(f);
}

// Removal without force, taking the branch along: the answer when the copy holds no work.
const Release kClean{false, BranchChoice::Delete};

TEST(CopyRelease, WhoStillHoldsTheCopyKeepsIt)
{
    Facts held = endedRun(Result::NoChange);
    held.engineHoldsCopy = true;
    EXPECT_EQ(with(held, status(0)), Decision{}) << "an engine instance still at work in it";

    Facts report = endedRun(Result::NoChange);
    report.run->reportBeingMade = true;
    EXPECT_EQ(with(report, status(0)), Decision{});

    // Nothing is at work in these two copies; they stay because the user still has to answer or to
    // deal with the changes.
    EXPECT_EQ(with(endedRun(Result::NeedsYou), status(1)), Decision{});
    EXPECT_EQ(with(endedRun(Result::Changes, Handoff::Waiting), status(1)), Decision{});

    Facts running = endedRun(Result::NoChange);
    running.run->ended = false;
    running.state = State::Preparing;
    EXPECT_EQ(decide(running), Decision{}) << "a copy its run is still preparing";
}

TEST(CopyRelease, ByTheCopysState)
{
    // No status is given here: a merged or discarded state settles the matter alone. Only the
    // discarded copy is removed by force, since its contents were given up.
    Facts merged = endedRun(Result::Changes, Handoff::Merged);
    merged.state = State::Merged;
    EXPECT_EQ(decide(merged).release, (Release{false, BranchChoice::DeleteWhenMerged}));
    Facts discarded = endedRun(Result::Changes, Handoff::Discarded);
    discarded.state = State::Discarded;
    EXPECT_EQ(decide(discarded).release, (Release{true, BranchChoice::Delete}));
    Facts removed = endedRun(Result::NoChange);
    removed.state = State::Removed;
    EXPECT_EQ(decide(removed), Decision{});
}

TEST(CopyRelease, TheKeptFolderIsAskedForAndClosedInPlace)
{
    Facts kept = endedRun(Result::NoChange);
    kept.inKeptFolder = true;
    // Whose the folder is must be known first. The same Facts are passed again with the answer
    // filled in, and only then comes a release.
    EXPECT_EQ(decide(kept).needs, Needs::KeptFolderOwnership);
    kept.keptFolderOwned = true;
    EXPECT_EQ(decide(kept).release, (Release{false, BranchChoice::DeleteWhenMerged}));
    kept.state = State::Discarded;
    EXPECT_EQ(decide(kept).release, (Release{true, BranchChoice::Delete}));

    Facts keepsakes = endedRun(Result::NoChange);
    keepsakes.inKeptFolder = true;
    keepsakes.keptFolderOwned = false;
    EXPECT_EQ(with(keepsakes, status(0, {}, {u(".env")})).release, kClean) << "a kept-folder copy goes whatever its keepsakes";
    keepsakes.inKeptFolder = false;
    EXPECT_EQ(with(keepsakes, status(0, {}, {u(".env")})), Decision{}) << "elsewhere keepsakes keep it";
}

TEST(CopyRelease, AFolderDeletedByHandIsMarkedRemoved)
{
    Facts run = endedRun(Result::Changes, Handoff::Waiting);
    run.folderExists = false;
    // The Waiting handoff would normally keep the copy, but there is no folder left to keep. A
    // run's changes may have been merged elsewhere, so that is checked before marking; a chat is
    // marked directly.
    EXPECT_EQ(decide(run), (Decision{.record = Record::CheckOutsideMergeThenMarkRemoved}));
    Facts chat;
    chat.owner = Kind::Chat;
    chat.folderExists = false;
    chat.now = kReleaseNow;
    EXPECT_EQ(decide(chat), (Decision{.record = Record::MarkRemoved}));
}

TEST(CopyRelease, ChatsAndTasks)
{
    Facts chat;
    chat.owner = Kind::Chat;
    chat.now = kReleaseNow;
    chat.chat = ChatFacts{.archived = false, .updatedAt = kReleaseNow.addSecs(-kChatCopyKeepSeconds)};
    EXPECT_EQ(with(chat, status(0)), Decision{}) << "24 hours after the chat's last update it is still kept";
    // One second past the limit releases the copy, so the limit itself still belongs to the
    // keeping time.
    chat.chat->updatedAt = kReleaseNow.addSecs(-kChatCopyKeepSeconds - 1);
    EXPECT_EQ(with(chat, status(0)).release, kClean);
    chat.chat->updatedAt = kReleaseNow;
    // Archiving overrides the age: this chat was updated at this very moment and its copy still
    // goes.
    chat.chat->archived = true;
    EXPECT_EQ(with(chat, status(0)).release, kClean);
    EXPECT_EQ(with(chat, status(2)), Decision{}) << "a chat copy with work stays";

    Facts task;
    task.owner = Kind::Task;
    task.now = kReleaseNow;
    task.task = TaskFacts{.finished = false, .worktreeIsThisCopy = true};
    EXPECT_EQ(decide(task), Decision{});
    // An unfinished task keeps its copy without a status being asked for. Once finished, two
    // commits ahead release the copy but keep the branch, while one uncommitted file keeps the
    // copy itself.
    task.task->finished = true;
    EXPECT_EQ(decide(task).needs, Needs::CopyStatus);
    EXPECT_EQ(with(task, status(2)).release, (Release{false, BranchChoice::Keep}));
    EXPECT_EQ(with(task, status(0)).release, (Release{false, BranchChoice::DeleteWhenMerged}));
    EXPECT_EQ(with(task, status(0, {u("a.txt")})), Decision{});
}

TEST(CopyRelease, EndedRunsByWhatTheirCopyHolds)
{
    Facts checkOnly = endedRun(Result::Report);
    checkOnly.run->checkOnly = true;
    // A run that only checks has no work worth keeping, so a commit and a changed file do not stop
    // a forced removal.
    EXPECT_EQ(with(checkOnly, status(1, {u("x")})).release, (Release{true, BranchChoice::Delete}));

    EXPECT_EQ(with(endedRun(Result::Failed), status(1)), (Decision{.record = Record::MarkWaiting}))
        << "a failed run's work is kept for the user";
    EXPECT_EQ(with(endedRun(Result::NoChange), status(0)).release, kClean);

    WorkCopyStatus unreadable;
    // inspected is left unset, so the status says the copy exists but not what it holds.
    unreadable.exists = true;
    EXPECT_EQ(with(endedRun(Result::NoChange), unreadable), Decision{}) << "nothing is removed on a guess";
}

// Changes marked handled (or merged) no longer keep a copy that holds commits: it goes without
// force and its branch stays.
TEST(CopyRelease, HandledChangesReleaseTheCopyKeepingItsBranch)
{
    Facts handled = endedRun(Result::Changes, Handoff::Merged);
    // The copy's state still says Waiting, but the run's handoff decides. With Handoff::Waiting
    // the same result would keep the copy.
    handled.state = State::Waiting;
    EXPECT_EQ(with(handled, status(3)).release, (Release{false, BranchChoice::Keep}));
    EXPECT_EQ(with(handled, status(0, {u("left.txt")})).release, (Release{false, BranchChoice::Keep}));
}

} // namespace
} // namespace orvane::copy_release_test
