/*
 * Runs checkCommits against real git repositories in temporary folders and checks the items,
 * cursor, warning and error of its answer. The cursor is the hash of the last commit reported: a
 * look without one returns the branch tip and no items, and a later look returns what came after
 * it and a new cursor to pass on. A failed look returns no cursor, which lets applyWatchCheck keep
 * the old one. commitItem, which turns one log line into an item, is tested directly.
 */
#include "automations/sources/local/CommitsCheck.h"
#include "automations/watches/WatchRules.h"

#include "WatchTestSupport.h"

#include <future>

using namespace orvane;
using namespace orvane::test;
using namespace orvane::watches;

namespace {

// The check blocks on git: run it on a thread of its own, as the watches do.
WatchCheck look(const QString& folder, const std::optional<QString>& branch, const std::optional<QString>& cursor)
{
    // get() waits for the thread, so a test still runs step by step: the git commands before a
    // look are done when it starts, and the look is done before the next command. The arguments
    // are copied into the task.
    return std::async(std::launch::async, [=] { return checkCommits(folder, branch, cursor); }).get();
}

// Arrives as a warning, not an error: the look still answers with items and a cursor from the
// local branch.
const QString kNoFetch = u("Could not fetch from the remote; read what is on this computer.");

TEST(CommitsCheck, FolderRepositoryAndBranchErrors)
{
    const QString missing = makeTempDir(u("commits-missing")) + u("/nothing");
    EXPECT_EQ(look(missing, {}, {}).error, u("The folder %1 is not there.").arg(missing));
    EXPECT_EQ(look(makeTempDir(u("commits-plain")), {}, {}).error, u("The folder is not a git repository."));
    const QString repo = makeRepository(u("commits-nobranch"));
    const WatchCheck none = look(repo, u("nowhere"), {});
    EXPECT_EQ(none.error, u("There is no branch “nowhere” to watch."));
    EXPECT_TRUE(none.items.empty());
    // No cursor comes with the error, so a watch has nothing to overwrite its own place with.
    EXPECT_EQ(none.cursor, std::nullopt);
}

TEST(CommitsCheck, ALocalBranchIsReadWithAWarningAndTheFirstLookTakesTheTip)
{
    const QString repo = makeRepository(u("commits-local"));
    gitOut(repo, {"checkout", "-q", "-b", "feature"});
    const QString tip = commitEmpty(repo, u("on feature"));
    gitOut(repo, {"checkout", "-q", "main"});

    // An empty cursor means a first look: the commits already on the branch are not reported, and
    // the tip becomes the starting point.
    const WatchCheck first = look(repo, u("feature"), {});
    EXPECT_EQ(first.error, std::nullopt);
    EXPECT_EQ(first.warning, kNoFetch) << "no origin to fetch from";
    EXPECT_TRUE(first.items.empty());
    EXPECT_EQ(first.cursor, tip);

    gitOut(repo, {"checkout", "-q", "feature"});
    // The literal is split after \x1f because a hex escape takes every hex digit that follows, and
    // the "a" of "after" is one. The character is also the field separator of the log line, so the
    // rest of the subject lands in a further field and is lost.
    const QString second = commitEmpty(repo, u("subject\x1f" "after the separator"));
    const QString third = commitEmpty(repo, u("third"));
    const WatchCheck next = look(repo, u("feature"), tip);
    ASSERT_EQ(next.items.size(), 2u);
    EXPECT_EQ(next.items[0].id, second) << "oldest first";
    EXPECT_EQ(next.items[0].title, second.left(8) + u(" subject")) << "the subject is cut at the separator";
    EXPECT_EQ(next.items[0].detail, u("Test"));
    EXPECT_TRUE(next.items[0].at.has_value());
    EXPECT_EQ(next.items[1].id, third);
    EXPECT_EQ(next.cursor, third);

    // With the cursor at the tip there is nothing to report, and the same cursor comes back
    // instead of an empty one.
    const WatchCheck same = look(repo, u("feature"), third);
    EXPECT_TRUE(same.items.empty());
    EXPECT_EQ(same.cursor, third);
}

TEST(CommitsCheck, TheRemoteBranchIsWatchedAndALookTakesAtMost200)
{
    const QString origin = QDir(makeTempDir(u("commits-origin"))).canonicalPath();
    gitOut(origin, {"init", "-q", "--bare", "-b", "main"});
    const QString work = makeRepository(u("commits-pusher"));
    gitOut(work, {"remote", "add", "origin", origin});
    gitOut(work, {"push", "-q", "origin", "main"});
    const QString clone = QDir(makeTempDir(u("commits-clone"))).canonicalPath();
    gitOut(clone, {"clone", "-q", origin, "."});

    // The clone is never pulled by the test, so the commits found below can only come from a fetch
    // made by the look itself.
    const WatchCheck first = look(clone, {}, {});
    EXPECT_EQ(first.warning, std::nullopt);
    const QString start = *first.cursor;
    // Commits pushed by someone else count once fetched.
    for (int i = 0; i < 250; ++i)
        gitOut(work, {"commit", "-q", "--allow-empty", "-m", QStringLiteral("c%1").arg(i)});
    gitOut(work, {"push", "-q", "origin", "main"});
    const WatchCheck many = look(clone, u("main"), start);
    // The oldest 200 of the 250 come first, c0 to c199, and the cursor stops at c199 and not at
    // the tip. The next look then takes the remaining 50, c200 to c249. A cursor set to the tip
    // here would lose those.
    ASSERT_EQ(many.items.size(), 200u);
    EXPECT_TRUE(many.items.front().title.endsWith(u(" c0")));
    EXPECT_EQ(many.cursor, many.items.back().id);
    const WatchCheck rest = look(clone, u("main"), many.cursor);
    ASSERT_EQ(rest.items.size(), 50u);
    EXPECT_EQ(rest.cursor, gitOut(work, {"rev-parse", "HEAD"}));
}

// A force-push and a clean-up take the cursor's commit away. Looking from it failed on every
// look for good; the watch takes stock again from the tip and says so.
TEST(CommitsCheck, AVanishedCursorFailsEachLookAndKeepsWhatTheWatchHolds)
{
    const QString repo = makeRepository(u("commits-vanished"));
    gitOut(repo, {"checkout", "-q", "-b", "side"});
    const QString doomed = commitEmpty(repo, u("rewritten away"));
    gitOut(repo, {"checkout", "-q", "main"});
    gitOut(repo, {"branch", "-q", "-D", "side"});
    commitEmpty(repo, u("new history"));
    // Deleting the branch is not enough: the reflog still refers to the commit, and gc would keep
    // it. The entries have to expire first, then the prune can remove the object.
    gitOut(repo, {"reflog", "expire", "--expire=now", "--all"});
    gitOut(repo, {"gc", "-q", "--prune=now"});
    ASSERT_NE(runGit(repo, {"cat-file", "-e", doomed + u("^{commit}")}), 0) << "the commit is gone";

    const QString failure = u("Could not read the new commits; the next look tries again from the same place.");
    const WatchCheck again = look(repo, u("main"), doomed);
    EXPECT_EQ(again.error, failure);
    EXPECT_TRUE(again.items.empty());
    EXPECT_EQ(again.cursor, std::nullopt);
    EXPECT_EQ(again.warning, std::nullopt);

    // Folded into the watch: the error is kept, the cursor, seen and pending items stay.
    Automation a = automationWith(commitsTrigger(repo, u("main")));
    // Gives the watch a past: it has had its first look and holds a cursor, a seen item and a
    // pending one, so that a loss of any of them would show.
    a.watch->baselined = true;
    a.watch->cursor = doomed;
    a.watch->seen = {u("seen-1")};
    a.watch->pending = watchItems({u("pending-1")});
    const WatchState before = *a.watch;
    watches::applyWatchCheck(a, a.trigger, kNow, again);
    EXPECT_EQ(a.watch->lastError, failure);
    EXPECT_EQ(a.watch->cursor, doomed);
    EXPECT_EQ(a.watch->seen, before.seen);
    EXPECT_EQ(a.watch->pending, before.pending);
}

TEST(CommitsCheck, ALogLineBecomesAnItem)
{
    // The fields are hash, author, date and subject, split at \x1f. A date that can't be read
    // leaves the item without one but doesn't drop it, and a fifth field is ignored. Three fields
    // are too few and give no item.
    const auto item = commitItem(u("0123456789abcdef\x1f" "Ann\x1f" "not a date\x1f" "Fix it\x1f" "extra"));
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->title, u("01234567 Fix it"));
    EXPECT_EQ(item->at, std::nullopt);
    EXPECT_EQ(item->link, std::nullopt);
    EXPECT_EQ(commitItem(u("a\x1f" "b\x1f" "c")), std::nullopt);
    // The offset is taken into account: 12:00 at +02:00 is 10:00 UTC. A hash shorter than eight
    // characters is accepted too.
    const auto dated = commitItem(u("h\x1f" "A\x1f" "2025-03-01T12:00:00+02:00\x1f" "s"));
    EXPECT_EQ(dated->at, utc("2025-03-01T10:00:00Z"));
}

} // namespace
