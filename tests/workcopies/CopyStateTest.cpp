/*
 * Reads what a work copy contains and brings its work into the target branch. The state and diff
 * tests decide what counts as work: commits, changed and new files, but not reports, carried files
 * or repositories nested in the copy. The merge tests follow one path: commit what is uncommitted,
 * rebase if the target has moved on, then move the target, in the user's folder when that has it
 * checked out and by a guarded ref update when no folder does. After a refusal they check that the
 * target and the user's files stay as they were. Scripted git rules supply the failures, hangs and
 * races.
 */
#include "GitFixture.h"

#include "support/TestSupport.h"
#include "workcopies/CopyState.h"
#include "workcopies/WorkCopyGit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace orvane::WorkCopies;

TEST(PorcelainPaths, RenameSourcesAndShortEntriesLeftOut)
{
    // The length is given because the text contains NUL bytes, at which a plain C string would
    // end. In this format a rename or copy entry is followed by its source as a separate entry:
    // read as an entry of its own, old.txt would lose three characters and become .txt. abc is
    // dropped because two status letters, a space and a path need at least four characters.
    const QString output = QString::fromUtf8(QByteArray("R  new.txt\0old.txt\0 M a.txt\0?? b c.txt\0abc\0C  d\0e\0A  f\0", 55));
    EXPECT_EQ(porcelainPaths(output), (QStringList{u("new.txt"), u("a.txt"), u("b c.txt"), u("d"), u("f")}));
    EXPECT_EQ(porcelainPaths({}), QStringList());
}

// Puts the copy beside the repository rather than in the application's own folders, on branch
// orvane/chat-1.
class CopyStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        repo = git::makeRepository(u("state"));
        copy = git::makeCopy(repo, QFileInfo(repo).absolutePath() + u("/copy"), u("orvane/chat-1"));
    }
    QString repo;
    WorkCopy copy;
    git::Rules rules;
};

TEST_F(CopyStateTest, StateShapes)
{
    // One commit, one changed file, one new file and two ignored ones. They must be sorted into
    // separate fields: the ignored .env is a keepsake, while the ignored node_modules is not
    // reported at all.
    git::commitFile(copy.checkoutRoot, u("work.txt"), "work\n", u("work"));
    writeFile(copy.checkoutRoot + u("/app/main.txt"), "changed\n");
    writeFile(copy.checkoutRoot + u("/new.txt"), "new\n");
    writeFile(copy.checkoutRoot + u("/.env"), "A=1\n");
    writeFile(copy.checkoutRoot + u("/node_modules/x/index.js"), "x");
    WorkCopyStatus state = offMain([&] { return copyState(copy); });
    EXPECT_TRUE(state.exists && state.inspected);
    EXPECT_EQ(state.commitsAhead, 1);
    EXPECT_EQ(state.uncommitted, (std::vector<QString>{u("app/main.txt"), u("new.txt")}));
    EXPECT_EQ(state.keepsakes, std::vector<QString>{u(".env")});

    // The same .env, once listed as carried over from the source, is no longer something the user
    // could lose with the copy.
    copy.copiedFiles = {u(".env")};
    EXPECT_TRUE(offMain([&] { return copyState(copy); }).keepsakes.empty()) << "carried files are not keepsakes";

    // One failing git call voids the whole reading: commitsAhead is 0 although the commit is still
    // there. A caller has to look at inspected before trusting the empty fields.
    rules.add(u("ls-files *"), u("exit"), u("128"));
    state = offMain([&] { return copyState(copy); });
    EXPECT_TRUE(state.exists);
    EXPECT_FALSE(state.inspected);
    EXPECT_EQ(state.commitsAhead, 0);
    EXPECT_TRUE(state.uncommitted.empty());

    // Once HEAD is off the copy's branch, the copy counts as missing. Committing and merging
    // refuse with notOurs, the diff is empty and isMerged says false.
    git::run(copy.checkoutRoot, {u("checkout"), u("--quiet"), u("--detach")});
    EXPECT_EQ(offMain([&] { return copyState(copy); }), WorkCopyStatus::missing()) << "HEAD left its branch";
    EXPECT_EQ(offMain([&] { return commitCopyChanges(copy, u("m")); }), std::unexpected(Failure::notOurs()));
    EXPECT_EQ(offMain([&] { return merge(copy, u("m")); }), std::unexpected(Failure::notOurs()));
    EXPECT_EQ(offMain([&] { return diff(copy); }), CopyDiff{});
    EXPECT_FALSE(offMain([&] { return isMerged(copy); }));
}

TEST_F(CopyStateTest, NothingToMerge)
{
    const QString before = git::rev(repo, u("main"));
    // A copy without commits or changes of its own gives a distinct failure, not a success that
    // moved nothing.
    EXPECT_EQ(offMain([&] { return merge(copy, u("m")); }), std::unexpected(Failure::nothingToMerge()));
    EXPECT_EQ(git::rev(repo, u("main")), before);
}

TEST_F(CopyStateTest, UncommittedWorkIsCommittedAndFastForwardedInTheUsersFolder)
{
    // The change is left uncommitted, so merge has to commit it itself, with the given text as the
    // message.
    writeFile(copy.checkoutRoot + u("/added.txt"), "added\n");
    writeFile(repo + u("/untracked-in-user-folder.txt"), "does not block\n");
    const auto merged = offMain([&] { return merge(copy, u("Nightly fix")); });
    ASSERT_TRUE(merged.has_value()) << copyErrorText(merged.error()).toStdString();
    EXPECT_EQ(*merged, git::rev(repo, u("main")));
    EXPECT_EQ(readFile(repo + u("/added.txt")), QByteArray("added\n")) << "the user's folder moved with its branch";
    EXPECT_EQ(git::run(repo, {u("log"), u("-1"), u("--format=%s"), u("main")}), u("Nightly fix"));
    EXPECT_TRUE(offMain([&] { return isMerged(copy); }));
    // main had not moved, so no rebase was needed and the copy's head is the very commit main now
    // points at.
    EXPECT_EQ(offMain([&] { return headCommit(copy); }), *merged);
}

TEST_F(CopyStateTest, TargetDirtyTargetElsewhereAndANewTarget)
{
    git::commitFile(copy.checkoutRoot, u("work.txt"), "work\n", u("work"));
    // A changed tracked file in the user's folder blocks the merge, unlike the untracked one in
    // the test above. It is restored afterwards so that the next cases fail for their own reasons.
    writeFile(repo + u("/app/main.txt"), "dirty\n");
    EXPECT_EQ(offMain([&] { return merge(copy, u("m")); }), std::unexpected(Failure::targetDirty(u("main"))));
    git::run(repo, {u("checkout"), u("--"), u("app/main.txt")});

    const QString third = QFileInfo(repo).absolutePath() + u("/third");
    // develop is now checked out in a third worktree. Moving the branch from outside would leave
    // that folder behind its own branch, so merge refuses and names the folder.
    git::run(repo, {u("worktree"), u("add"), u("--quiet"), third, u("develop")});
    WorkCopy toDevelop = copy;
    toDevelop.baseRef = u("develop");
    EXPECT_EQ(offMain([&] { return merge(toDevelop, u("m")); }), std::unexpected(Failure::targetElsewhere(third)));

    WorkCopy toNew = copy;
    // This target does not exist yet, so there is nothing to rebase onto and the branch is simply
    // created.
    toNew.baseRef = u("fresh");
    const auto merged = offMain([&] { return merge(toNew, u("m")); });
    ASSERT_TRUE(merged.has_value());
    EXPECT_EQ(git::rev(repo, u("refs/heads/fresh")), *merged) << "made at the copy's head";
}

// git refuses to write over files of the user's folder that it does not track: the refusal
// names them in the application's words, and the user's files and the copy's work stay.
TEST_F(CopyStateTest, UntrackedFilesInTheWayAreNamedAndKept)
{
    // Two kinds of obstacle: work.txt exists on both sides, and docs is a file where the copy
    // needs a folder. For the second, the failure names the user's docs and not the copy's
    // docs/notes.txt.
    git::commitFile(copy.checkoutRoot, u("work.txt"), "the copy's\n", u("work"));
    git::commitFile(copy.checkoutRoot, u("docs/notes.txt"), "the copy's\n", u("notes"));
    writeFile(repo + u("/work.txt"), "the user's\n");
    writeFile(repo + u("/docs"), "a file where the copy has a folder\n");
    const QString before = git::rev(repo, u("main"));
    const QString copyHead = git::rev(copy.checkoutRoot, u("HEAD"));

    const auto refused = offMain([&] { return merge(copy, u("m")); });
    EXPECT_EQ(refused, std::unexpected(Failure::untrackedInTheWay({u("docs"), u("work.txt")})));
    EXPECT_EQ(git::rev(repo, u("main")), before);
    EXPECT_EQ(readFile(repo + u("/work.txt")), QByteArray("the user's\n"));
    EXPECT_EQ(git::rev(copy.checkoutRoot, u("HEAD")), copyHead) << "the copy keeps its work";
}

// Files git ignores (a user's .env, a build output) are the user's as much as untracked
// ones: the merge into the user's folder never writes over them, and names them the same way.
TEST_F(CopyStateTest, IgnoredFilesInTheWayAreNamedAndKept)
{
    writeFile(copy.checkoutRoot + u("/.env"), "the copy's\n");
    writeFile(copy.checkoutRoot + u("/node_modules/x/index.js"), "the copy's\n");
    // --force is needed because git add refuses ignored paths. Tracked in the copy and ignored in
    // the user's folder is the combination under test.
    git::run(copy.checkoutRoot, {u("add"), u("--force"), u(".env"), u("node_modules/x/index.js")});
    git::run(copy.checkoutRoot, {u("commit"), u("--quiet"), u("-m"), u("ignored files")});
    writeFile(repo + u("/.env"), "SECRET=the user's\n");
    writeFile(repo + u("/node_modules/x/index.js"), "the user's\n");
    const QString before = git::rev(repo, u("main"));

    // By default git merge overwrites ignored files without a word, so unlike for untracked files
    // the refusal cannot be left to git.
    const auto refused = offMain([&] { return merge(copy, u("m")); });
    EXPECT_EQ(refused, std::unexpected(Failure::untrackedInTheWay({u(".env"), u("node_modules/x/index.js")})));
    EXPECT_EQ(git::rev(repo, u("main")), before);
    EXPECT_EQ(readFile(repo + u("/.env")), QByteArray("SECRET=the user's\n"));
    EXPECT_EQ(readFile(repo + u("/node_modules/x/index.js")), QByteArray("the user's\n"));

    // Once they are moved aside the merge goes through.
    QFile::remove(repo + u("/.env"));
    QFile::remove(repo + u("/node_modules/x/index.js"));
    // The same call now succeeds, which shows that the refusal left the copy in a state that can
    // still be merged.
    const auto merged = offMain([&] { return merge(copy, u("m")); });
    ASSERT_TRUE(merged.has_value()) << copyErrorText(merged.error()).toStdString();
    EXPECT_EQ(readFile(repo + u("/.env")), QByteArray("the copy's\n"));
}

TEST(UntrackedInTheWay, ReadsTheFilesGitNames)
{
    // The names are the tab-indented lines below the heading. A space, a quote and a non-ASCII
    // letter in a name must come through unchanged, and the advice that follows has no tab and is
    // not a name.
    const QString said = u("Updating 1a2b..3c4d\n"
                           "error: The following untracked working tree files would be overwritten by merge:\n"
                           "\tdocs\n\twe ird\"\u00fc.txt\n"
                           "Please move or remove them before you merge.\nAborting\n");
    EXPECT_EQ(untrackedInTheWay(said), (QStringList{u("docs"), u("we ird\"\u00fc.txt")}));
    EXPECT_EQ(untrackedInTheWay(u("error: The following untracked working tree files would be removed by merge:\n\tx\n")),
              QStringList{u("x")});
    // This message has the same shape but lists tracked files with local changes, so its names
    // must not be reported as untracked.
    EXPECT_EQ(untrackedInTheWay(u("error: Your local changes to the following files would be overwritten by merge:\n\ta\n")),
              QStringList());
    EXPECT_EQ(untrackedInTheWay(u("fatal: Not possible to fast-forward, aborting.")), QStringList());
}

// git lists worktrees by their resolved paths. Unless sourceRoot is resolved too, the user's own
// folder would look like another worktree holding the branch, and the merge would be refused.
TEST_F(CopyStateTest, SymlinkedUserFolderCountsAsTheUsersFolder)
{
    const QString link = QFileInfo(repo).absolutePath() + u("/link");
    ASSERT_TRUE(QFile::link(repo, link));
    copy.sourceRoot = link;
    git::commitFile(copy.checkoutRoot, u("work.txt"), "work\n", u("work"));
    EXPECT_TRUE(offMain([&] { return merge(copy, u("m")); }).has_value());
}

TEST_F(CopyStateTest, TargetMovedWhileMerging)
{
    // No folder has develop checked out, so merge moves it with update-ref instead of a
    // fast-forward in a working folder.
    copy.baseRef = u("develop");
    git::commitFile(copy.checkoutRoot, u("work.txt"), "work\n", u("work"));
    const QString elsewhere = git::rev(repo, u("main~1"));
    // Moves develop just before the application's own update-ref runs. That update names the
    // commit it expects to replace, so it fails instead of dropping the other change.
    rules.add(u("update-ref *"), u("before"),
              u("\"$ORVANE_REAL_GIT\" update-ref refs/heads/develop ") + elsewhere);
    EXPECT_EQ(offMain([&] { return merge(copy, u("m")); }), std::unexpected(Failure::targetMoved()));
    EXPECT_EQ(git::rev(repo, u("develop")), elsewhere) << "the guarded update refused";
}

TEST_F(CopyStateTest, ConflictIsAbortedAndToolTroubleIsNotAConflict)
{
    // Both sides change the same file from the same base, so the rebase in the copy must stop with
    // a conflict.
    git::commitFile(copy.checkoutRoot, u("app/main.txt"), "copy\n", u("copy side"));
    git::commitFile(repo, u("app/main.txt"), "user\n", u("user side"));
    const QString copyHead = git::rev(copy.checkoutRoot, u("HEAD"));
    EXPECT_EQ(offMain([&] { return merge(copy, u("m")); }), std::unexpected(Failure::conflict({u("app/main.txt")})));
    EXPECT_EQ(git::rev(copy.checkoutRoot, u("HEAD")), copyHead) << "the rebase was aborted";
    // During a rebase HEAD is detached. A branch name here shows that the abort put the copy back
    // on its branch, which the other operations need before they will touch it.
    EXPECT_EQ(git::run(copy.checkoutRoot, {u("symbolic-ref"), u("--short"), u("HEAD")}), u("orvane/chat-1"));

    // The two sides still conflict, but now the rebase behaves as if git were not installed. A
    // failed rebase must therefore not be taken for a conflict without looking further.
    rules.add(u("rebase --quiet *"), u("missing"));
    const auto missing = offMain([&] { return merge(copy, u("m")); });
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().kind, Failure::Kind::GitFailed) << "git that never ran is no conflict";
    EXPECT_EQ(missing.error().text, u("zsh: command not found: git"));
}

TEST_F(CopyStateTest, RebaseThatRunsOutOfTimeIsGitTrouble)
{
    git::commitFile(copy.checkoutRoot, u("work.txt"), "work\n", u("work"));
    // The target needs a commit the copy lacks. Otherwise no rebase would be run and the hanging
    // rule would not be reached.
    git::commitFile(repo, u("other.txt"), "other\n", u("user side"));
    rules.add(u("rebase --quiet *"), u("hang"));
    rules.shortenTimeouts(2);
    const auto hung = offMain([&] { return merge(copy, u("m")); });
    ASSERT_FALSE(hung.has_value());
    EXPECT_EQ(hung.error(), Failure::gitFailed(u("git did not finish rebasing the copy, so nothing was merged.")));
}

TEST_F(CopyStateTest, RebasesOntoAMovedTarget)
{
    git::commitFile(copy.checkoutRoot, u("work.txt"), "work\n", u("work"));
    git::commitFile(repo, u("other.txt"), "other\n", u("user side"));
    const auto merged = offMain([&] { return merge(copy, u("m")); });
    ASSERT_TRUE(merged.has_value());
    // The repository starts with two commits, and the user's and the copy's add one each. A merge
    // commit would make five, so four shows a straight line.
    EXPECT_EQ(git::run(repo, {u("rev-list"), u("--count"), u("main")}), u("4"));
    EXPECT_TRUE(QFileInfo::exists(repo + u("/work.txt")));
}

TEST_F(CopyStateTest, WorktreeHoldingMatchesWholeNames)
{
    const QString parent = QFileInfo(repo).absolutePath();
    // A detached worktree has no branch entry in git's list, and reading the list must get past
    // it.
    git::run(repo, {u("worktree"), u("add"), u("--quiet"), u("--detach"), parent + u("/detached")});
    git::run(repo, {u("worktree"), u("add"), u("--quiet"), u("-b"), u("feature-long"), parent + u("/long")});
    offMain([&] {
        EXPECT_EQ(worktreeHolding(u("orvane/chat-1"), repo), copy.checkoutRoot);
        // feature is only the beginning of feature-long, so a prefix or substring comparison would
        // wrongly name the other folder.
        EXPECT_EQ(worktreeHolding(u("feature"), repo), std::nullopt);
        EXPECT_EQ(worktreeHolding(u("feature-long"), repo), parent + u("/long"));
        EXPECT_EQ(worktreeHolding(u("develop"), repo), std::nullopt);
    });
}

TEST_F(CopyStateTest, DiffShowsNewFilesAndIsReadBounded)
{
    writeFile(copy.checkoutRoot + u("/brand-new.txt"), "hello\n");
    const CopyDiff whole = offMain([&] { return diff(copy); });
    EXPECT_FALSE(whole.cut);
    // The file was never added to git, yet it must appear both in the summary of changed files
    // and, as the next check shows, with its content.
    EXPECT_TRUE(whole.text.contains(u("brand-new.txt | 1 +")));
    EXPECT_TRUE(whole.text.contains(u("+hello")));

    QByteArray big;
    // Builds about 209,000 bytes, far beyond the 4096 allowed below, so the diff is certain to be
    // cut.
    for (int i = 0; i < 20000; ++i)
        big += "line " + QByteArray::number(i) + "\n";
    writeFile(copy.checkoutRoot + u("/big.txt"), big);
    const CopyDiff cut = offMain([&] { return diff(copy, 4096); });
    EXPECT_TRUE(cut.cut);
    // The limit counts UTF-8 bytes, not characters, and the cut falls at the end of a line, so no
    // partial line is shown.
    EXPECT_LE(cut.text.toUtf8().size(), 4096);
    EXPECT_TRUE(cut.text.endsWith(QLatin1Char('\n')));
}

// A repository of its own inside the copy: git init'd by an agent at `folder`, with a filter of
// its own configuration that leaves `mark` when it runs, and its file's stat data then stale so
// that a git looking inside reads it again.
void nestedRepository(const QString& folder, const QString& mark)
{
    // The attribute names a filter that is not configured yet, so the add and commit below run
    // without it. The ASSERTs at the end leave this helper only, not the calling test.
    writeFile(folder + u("/.gitattributes"), "* filter=nested\n");
    writeFile(folder + u("/lib.txt"), "lib\n");
    git::run(folder, {u("init"), u("--quiet")});
    git::run(folder, {u("add"), u("-A")});
    git::run(folder, {u("-c"), u("user.name=t"), u("-c"), u("user.email=t@e"), u("commit"), u("--quiet"), u("-m"), u("lib")});
    // touch leaves the trace, and cat passes the content through, so the filter succeeds and
    // changes nothing in the file.
    git::run(folder, {u("config"), u("filter.nested.clean"), u("touch '") + mark + u("'; cat")});
    QFile file(folder + u("/lib.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // git skips reading a file whose stat data matches its index. An old modification time breaks
    // that match, so a status or diff inside would read the file again and run the filter.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-400), QFileDevice::FileModificationTime));
}

// What an agent made a repository of its own inside the copy is never committed, as a
// submodule nobody asked for, and git never looks inside one the copy records (whose git
// folder the agent made its own), where it would run that repository's own filter.
TEST_F(CopyStateTest, RepositoriesOfTheirOwnInsideTheCopyAreLeftOutAndNeverEntered)
{
    const QString marks = QDir(makeTempDir(u("copy-nested-marks"))).canonicalPath();
    nestedRepository(copy.checkoutRoot + u("/vendor/sub"), marks + u("/sub"));
    // ignore = none asks git to report changes inside the submodule, which makes it look there
    // unless the caller overrides the setting.
    writeFile(copy.checkoutRoot + u("/.gitmodules"), "[submodule \"sub\"]\n\tpath = vendor/sub\n\tignore = none\n");
    git::run(copy.checkoutRoot, {u("add"), u(".gitmodules"), u("vendor/sub")});
    git::run(copy.checkoutRoot, {u("commit"), u("--quiet"), u("-m"), u("sub")});
    // The set-up's own git calls may have run the filter. With the mark removed, one found later
    // comes from the calls under test.
    QFile::remove(marks + u("/sub"));
    QFile stale(copy.checkoutRoot + u("/vendor/sub/lib.txt"));
    ASSERT_TRUE(stale.open(QIODevice::ReadWrite));
    // Uses a different age from the helper's 400 days, so the file is stale again even if the add
    // above refreshed its index entry.
    ASSERT_TRUE(stale.setFileTime(QDateTime::currentDateTimeUtc().addDays(-300), QFileDevice::FileModificationTime));
    stale.close();
    // A second nested repository that is not recorded in the copy. It must stay untracked, while
    // vendor/sub is already part of the history.
    nestedRepository(copy.checkoutRoot + u("/vendor/made"), marks + u("/made"));
    writeFile(copy.checkoutRoot + u("/work.txt"), "work\n");
    const QString before = git::rev(copy.checkoutRoot, u("HEAD"));

    EXPECT_TRUE(offMain([&] { return diff(copy); }).text.contains(u("work.txt")));
    EXPECT_TRUE(offMain([&] { return commitCopyChanges(copy, u("m")); }).has_value());
    EXPECT_EQ(git::run(copy.checkoutRoot, {u("diff"), u("--name-only"), before, u("HEAD")}), u("work.txt"));
    // --ignore-submodules=all keeps this check from entering vendor/sub and leaving the very mark
    // it is there to rule out.
    EXPECT_EQ(git::run(copy.checkoutRoot, {u("status"), u("--porcelain"), u("--ignore-submodules=all")}), u("?? vendor/made/"));
    EXPECT_TRUE(QDir(marks).isEmpty()) << QDir(marks).entryList(QDir::Files).join(u' ').toStdString();
}

// Reports an agent leaves in artifacts/ (at the copy's top or in its working folder) are not its
// work: not changes, not committed or merged, not in the diff. A folder merely named so deeper
// down is work like any other.
TEST_F(CopyStateTest, ArtifactsAreNeverWork)
{
    // Gives the copy two report folders, one at its top and one in its working folder.
    copy.path = copy.checkoutRoot + u("/app");
    writeFile(copy.checkoutRoot + u("/artifacts/report.md"), "report\n");
    writeFile(copy.checkoutRoot + u("/app/artifacts/frame.png"), "png");
    WorkCopyStatus state = offMain([&] { return copyState(copy); });
    EXPECT_TRUE(state.inspected);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(state.uncommitted.empty()) << state.uncommitted.front().toStdString();
    // Reports alone do not make a merge: both files are there and untracked, and the answer is
    // still that there is nothing to merge.
    EXPECT_EQ(offMain([&] { return merge(copy, u("m")); }), std::unexpected(Failure::nothingToMerge()));
    EXPECT_TRUE(offMain([&] { return diff(copy); }).text.isEmpty());

    writeFile(copy.checkoutRoot + u("/app/fix.txt"), "fix\n");
    // Neither at the top nor in the working folder, so the name artifacts has no special meaning
    // here.
    writeFile(copy.checkoutRoot + u("/docs/artifacts/kept.txt"), "kept\n");
    state = offMain([&] { return copyState(copy); });
    EXPECT_EQ(state.uncommitted, (std::vector<QString>{u("app/fix.txt"), u("docs/artifacts/kept.txt")}));
    const CopyDiff shown = offMain([&] { return diff(copy); });
    EXPECT_TRUE(shown.text.contains(u("app/fix.txt")));
    EXPECT_FALSE(shown.text.contains(u("report.md")));
    const auto merged = offMain([&] { return merge(copy, u("Fix")); });
    ASSERT_TRUE(merged.has_value()) << copyErrorText(merged.error()).toStdString();
    // The empty format drops the commit header and leaves the file names, so the whole content of
    // the merged commit is compared.
    EXPECT_EQ(git::run(repo, {u("show"), u("--name-only"), u("--format="), u("main")}), u("app/fix.txt\ndocs/artifacts/kept.txt"));
    EXPECT_FALSE(QFile::exists(repo + u("/artifacts/report.md"))) << "the report was merged into the user's branch";
    EXPECT_TRUE(QFile::exists(copy.checkoutRoot + u("/artifacts/report.md"))) << "the report stays in the copy";
}

} // namespace
} // namespace orvane::test
