/*
 * Ends work copies in the ways the program offers (closing, removing, retiring, clearing stale)
 * and checks what is left on disk and in git afterwards. The fixture makes a repository and one
 * copy on branch orvane/nightly/1; the tests then call an ending through offMain and look at the
 * folder, the branch list, the worktree list and the marker file. Two facts decide most outcomes:
 * the id or owner written in the marker, and whether the copy holds changes. Closing turns the
 * live marker into a parked one, and retiring accepts a folder only after that step.
 */
#include "GitFixture.h"

#include "persistence/WorkCopies.h"
#include "support/TestSupport.h"
#include "workcopies/CopyClosing.h"
#include "workcopies/CopyMaking.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace orvane::test {
namespace {

using namespace orvane::WorkCopies;

// The owner that copies are parked for here. Tests that need a different owner pass a fresh random
// id, which must be refused wherever the parked marker names this one.
const QUuid kAutomation = QUuid::fromString(QStringLiteral("0A0A0A0A-1111-2222-3333-444455556666"));

class CopyClosingTest : public ::testing::Test {
protected:
    // The repository comes first because the copy is a worktree registered in it. googletest
    // builds a new fixture object for each TEST_F, so changes to copy or rules do not reach the
    // next test.
    void SetUp() override
    {
        repo = git::makeRepository(u("closing"));
        copy = git::makeCopy(repo, automationCopyFolder(repo, QUuid::createUuid()), u("orvane/nightly/1"));
    }
    bool branchExists(const QString& branch) const
    {
        // The full refs/heads/ name with --verify matches that exact local branch, so a tag, a
        // remote branch or a longer name does not count. --quiet leaves the exit status as the
        // whole answer.
        return git::tryRun(repo, {u("show-ref"), u("--verify"), u("--quiet"), u("refs/heads/") + branch});
    }
    QString mark() const
    {
        // For a linked worktree, git answers with its private folder under the repository's
        // .git/worktrees. The marker therefore lies outside the checkout, where status does not
        // list it and a clean does not delete it.
        return QString::fromUtf8(readFile(git::run(copy.checkoutRoot, {u("rev-parse"), u("--absolute-git-dir")}) + u("/orvane-copy")))
            .trimmed();
    }
    QString repo;
    WorkCopy copy;
    git::Rules rules;
};

TEST_F(CopyClosingTest, KeepsBothReportFoldersUnderFreeNames)
{
    // With the working folder one level below the checkout root there are two separate artifacts
    // folders, and both have to be kept.
    copy.path = copy.checkoutRoot + u("/app");
    writeFile(copy.path + u("/artifacts/report.md"), "project");
    writeFile(copy.checkoutRoot + u("/artifacts/root.md"), "root");
    const QString kept = keptArtifactsFolder(copy.id);
    // Occupies the name artifacts-root beside the kept folder. The root report must then land in
    // artifacts-2 instead of being mixed into a folder that already exists.
    writeFile(QFileInfo(kept).absolutePath() + u("/artifacts-root/taken"), "x");
    EXPECT_TRUE(offMain([&] { return keepReports(copy); }));
    EXPECT_EQ(readFile(kept + u("/report.md")), QByteArray("project"));
    EXPECT_EQ(readFile(QFileInfo(kept).absolutePath() + u("/artifacts-2/root.md")), QByteArray("root"));
    EXPECT_FALSE(QFileInfo::exists(copy.path + u("/artifacts"))) << "moved, not copied";
}

// An agent's "artifacts" link to the home folder must not bring the home folder along.
TEST_F(CopyClosingTest, ReportsThatAreALinkAreNotFollowed)
{
    const QString home = makeTempDir(u("pretend-home"));
    writeFile(home + u("/private.txt"), "private");
    ASSERT_TRUE(QFile::link(home, copy.path + u("/artifacts")));
    // A link in place of the reports is not an error: the call still answers true, it just keeps
    // nothing.
    EXPECT_TRUE(offMain([&] { return keepReports(copy); }));
    EXPECT_FALSE(QFileInfo::exists(keptArtifactsFolder(copy.id)));
    EXPECT_EQ(readFile(home + u("/private.txt")), QByteArray("private"));
}

// Covers a link to a folder and a link to a file, both pointing outside the source tree. Ordinary
// files, including the hidden one in a subfolder, must still arrive.
TEST(CopyTree, NeverFollowsLinks)
{
    const QString source = makeTempDir(u("tree-source"));
    const QString outside = makeTempDir(u("tree-outside"));
    writeFile(outside + u("/secret"), "s");
    writeFile(source + u("/a.txt"), "a");
    writeFile(source + u("/sub/.hidden"), "h");
    ASSERT_TRUE(QFile::link(outside, source + u("/sub/out")));
    ASSERT_TRUE(QFile::link(outside + u("/secret"), source + u("/secret-link")));
    const QString target = makeTempDir(u("tree-target")) + u("/kept");
    EXPECT_TRUE(copyTreeWithoutLinks(source, target));
    EXPECT_EQ(readFile(target + u("/a.txt")), QByteArray("a"));
    EXPECT_EQ(readFile(target + u("/sub/.hidden")), QByteArray("h"));
    // exists() looks through a link at its target and answers false for a dangling one, so
    // isSymLink() is asked as well to be sure the link itself was not recreated.
    EXPECT_FALSE(QFileInfo::exists(target + u("/sub/out")) || QFileInfo(target + u("/sub/out")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(target + u("/secret-link")) || QFileInfo(target + u("/secret-link")).isSymLink());
}

TEST_F(CopyClosingTest, ClosingParksTheCopy)
{
    writeFile(copy.checkoutRoot + u("/artifacts/r.md"), "r");
    writeFile(copy.checkoutRoot + u("/app/main.txt"), "uncommitted\n");
    // Refuse stops at the changed app/main.txt. The reports are moved before that decision, so
    // r.md is already kept although the close failed.
    EXPECT_EQ(offMain([&] { return closeCopy(copy, kAutomation, Leftovers::Refuse, BranchRule::Keep); }),
              std::unexpected(Failure::gitFailed(u("The copy has changes nobody has decided about, so it was left as it is."))));
    EXPECT_EQ(mark(), liveMark(copy.id)) << "nothing changed but the reports kept";

    // Moves HEAD one commit past the base. Without it, the later check that HEAD equals baseSHA
    // would hold even if closing had not moved anything.
    git::commitFile(copy.checkoutRoot, u("work.txt"), "w", u("work"));
    writeFile(copy.checkoutRoot + u("/scratch.txt"), "untracked");
    const auto closed = offMain([&] { return closeCopy(copy, kAutomation, Leftovers::Discard, BranchRule::Keep); });
    ASSERT_TRUE(closed.has_value()) << copyErrorText(closed.error()).toStdString();
    EXPECT_EQ(mark(), parkedMark(kAutomation));
    EXPECT_EQ(git::rev(copy.checkoutRoot, u("HEAD")), copy.baseSHA) << "detached at the base";
    // symbolic-ref fails on a detached HEAD. The commit comparison alone would also pass for a
    // branch that happens to point at the base.
    EXPECT_FALSE(git::tryRun(copy.checkoutRoot, {u("symbolic-ref"), u("-q"), u("HEAD")}));
    EXPECT_FALSE(QFileInfo::exists(copy.checkoutRoot + u("/scratch.txt")));
    EXPECT_EQ(readFile(keptArtifactsFolder(copy.id) + u("/r.md")), QByteArray("r"));
    EXPECT_TRUE(branchExists(u("orvane/nightly/1")));
    EXPECT_TRUE(offMain([&] { return isParkedCopy(copy.checkoutRoot, kAutomation, repo); }));
    // A parked folder belongs to one owner: the same folder and repository with another id is not
    // a match.
    EXPECT_FALSE(offMain([&] { return isParkedCopy(copy.checkoutRoot, QUuid::createUuid(), repo); }));

    // Closing it again for the same owner reads nothing and moves no reports.
    writeFile(copy.checkoutRoot + u("/artifacts/late.md"), "late");
    // git status now fails, so a close that still inspected the copy could not succeed under
    // Refuse. Success shows that the parked marker was enough.
    rules.add(u("status *"), u("exit"), u("128"));
    // The branch rule is applied even to a copy that is already parked: the first close kept the
    // branch, this one deletes it.
    EXPECT_TRUE(offMain([&] { return closeCopy(copy, kAutomation, Leftovers::Refuse, BranchRule::Delete); }).has_value());
    EXPECT_TRUE(QFileInfo::exists(copy.checkoutRoot + u("/artifacts/late.md")));
    EXPECT_FALSE(branchExists(u("orvane/nightly/1")));
}

TEST_F(CopyClosingTest, ClosingAFolderDeletedByHandOrNotOurs)
{
    // Same folder and branch, but an id that differs from the one in the marker. Even Discard and
    // Force must not get past that mismatch.
    WorkCopy foreign = copy;
    foreign.id = QUuid::createUuid();
    EXPECT_EQ(offMain([&] { return closeCopy(foreign, kAutomation, Leftovers::Discard, BranchRule::Delete); }),
              std::unexpected(Failure::notOurs()));
    EXPECT_EQ(offMain([&] { return removeCopy(foreign, Removal::Force, BranchRule::Delete); }),
              std::unexpected(Failure::notOurs()));
    EXPECT_TRUE(QFileInfo::exists(copy.checkoutRoot));

    // With the folder gone there is nothing left to inspect, so Refuse has no reason to stop. The
    // worktree entry has to go too, since git will not delete a branch that a registered worktree
    // still has checked out.
    orvane::test::removeTree(copy.checkoutRoot);
    EXPECT_TRUE(offMain([&] { return closeCopy(copy, kAutomation, Leftovers::Refuse, BranchRule::Delete); }).has_value());
    EXPECT_FALSE(branchExists(u("orvane/nightly/1")));
    EXPECT_FALSE(git::run(repo, {u("worktree"), u("list")}).contains(copy.checkoutRoot)) << "pruned";
}

// Copies are made locked, and git's prune passes over a locked worktree: every ending of a copy
// whose folder was deleted by hand must still free the folder and apply its branch rule.
TEST_F(CopyClosingTest, EndingALockedCopyWhoseFolderWasDeletedByHand)
{
    // One row for each way of ending a copy. The lambdas reduce the different return types to a
    // plain success flag, so that one loop can run them all.
    struct Ending {
        const char* name;
        std::function<bool(const WorkCopy&)> end;
        // clearStaleCopy takes no branch rule, and with the folder gone it leaves the branch. On a
        // folder still on its own branch it deletes the branch, as
        // ClearingAStaleCopyOnItsOwnBranch shows.
        bool branchGoes;
    };
    const std::vector<Ending> endings{
        {"close", [](const WorkCopy& c) { return closeCopy(c, kAutomation, Leftovers::Refuse, BranchRule::Delete).has_value(); },
         true},
        {"remove", [](const WorkCopy& c) { return removeCopy(c, Removal::OnlyClean, BranchRule::Delete).has_value(); }, true},
        {"clear stale", [](const WorkCopy& c) { return clearStaleCopy(c); }, false},
    };
    // An empty free space answer means unknown, which does not stop a copy from being made, so
    // these runs do not depend on the machine's disk.
    const MakingSeams seams{[](const QString&) { return std::optional<qint64>{}; }, [] { return kNow; }};
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        CopyRequest request;
        request.projectFolder = repo + u("/app");
        request.projectID = QUuid::createUuid();
        request.copyID = QUuid::createUuid();
        request.owner = WorkCopy::Owner{WorkCopy::Owner::Kind::Chat, QUuid::createUuid()};
        // Branch names may not contain spaces, so "clear stale" becomes
        // orvane/deleted-clear-stale.
        request.wantedBranch = u("orvane/deleted-") + QString::fromLatin1(ending.name).replace(u' ', u'-');
        const QString folder = chatCopyFolder(repo, request.copyID);
        const auto made = offMain([&] { return createCopy(request, folder, StaleFolder::Leave, seams); });
        ASSERT_TRUE(made.has_value()) << copyErrorText(made.error()).toStdString();
        // The lock is what makes this case hard. If the copy were not locked, a plain prune would
        // do and the loop would prove nothing.
        ASSERT_TRUE(git::run(repo, {u("worktree"), u("list"), u("--porcelain")}).contains(u("locked ") + lockReason(made->id)));

        ASSERT_TRUE(orvane::test::removeTree(folder));
        EXPECT_TRUE(offMain([&] { return ending.end(*made); }));
        EXPECT_FALSE(git::run(repo, {u("worktree"), u("list"), u("--porcelain")}).contains(folder)) << "still registered";
        EXPECT_EQ(branchExists(made->branch), !ending.branchGoes);

        // The folder stays the same while the id and branch are new, because "clear stale" leaves
        // the first branch behind. git refuses to add a worktree at a path that is still
        // registered, so success here shows that the folder was really freed.
        request.copyID = QUuid::createUuid();
        request.wantedBranch += u("-again");
        const auto again = offMain([&] { return createCopy(request, folder, StaleFolder::Leave, seams); });
        // Records the failure and goes on, so that the remaining endings still run and the empty
        // result is not dereferenced below.
        if (!again) {
            ADD_FAILURE() << "a new copy in the same folder: " << copyErrorText(again.error()).toStdString();
            continue;
        }
        EXPECT_TRUE(offMain([&] { return removeCopy(*again, Removal::Force, BranchRule::Delete); }).has_value());
    }
}

TEST_F(CopyClosingTest, RemovingKeepsReportsAndTheBuildCacheGoes)
{
    // The cache is found by the name of the checkout folder, not by the copy's id.
    const QString cache = buildCacheFolder(QFileInfo(copy.checkoutRoot).fileName());
    writeFile(cache + u("/obj.o"), "o");
    writeFile(copy.checkoutRoot + u("/artifacts/r.md"), "r");
    EXPECT_TRUE(offMain([&] { return removeCopy(copy, Removal::OnlyClean, BranchRule::Delete); }).has_value());
    EXPECT_FALSE(QFileInfo::exists(copy.checkoutRoot));
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_EQ(readFile(keptArtifactsFolder(copy.id) + u("/r.md")), QByteArray("r"));
    EXPECT_FALSE(branchExists(u("orvane/nightly/1")));
}

// The copy's builds write the cache: made a link to a folder of the user's, the link goes and
// the folder keeps every file.
TEST_F(CopyClosingTest, ABuildCacheTurnedIntoALinkGoesAsALink)
{
    const QString cache = buildCacheFolder(QFileInfo(copy.checkoutRoot).fileName());
    const QString users = makeTempDir(u("users-cache"));
    writeFile(users + u("/keep.txt"), "keep me");
    // Creating a link does not create its parent folder, so that has to exist first.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cache).path()));
    ASSERT_TRUE(QFile::link(users, cache));
    EXPECT_TRUE(offMain([&] { return removeCopy(copy, Removal::OnlyClean, BranchRule::Delete); }).has_value());
    // exists() would follow a leftover link to the user's folder, so the link itself is what gets
    // tested.
    EXPECT_FALSE(QFileInfo(cache).isSymLink());
    EXPECT_EQ(readFile(users + u("/keep.txt")), QByteArray("keep me"));
}

// git does not remove a locked worktree without doubled force. After git has refused because of
// the changed file, the lock must be there with the copy's own reason, and the branch must survive
// although Delete was asked for.
TEST_F(CopyClosingTest, AFailedRemovalLocksTheWorktreeAgain)
{
    writeFile(copy.checkoutRoot + u("/app/main.txt"), "changed\n");
    const auto removed = offMain([&] { return removeCopy(copy, Removal::OnlyClean, BranchRule::Delete); });
    ASSERT_FALSE(removed.has_value());
    EXPECT_EQ(removed.error().kind, Failure::Kind::GitFailed);
    EXPECT_TRUE(removed.error().text.contains(u("modified or untracked files"))) << removed.error().text.toStdString();
    EXPECT_TRUE(git::run(repo, {u("worktree"), u("list"), u("--porcelain")}).contains(u("locked ") + lockReason(copy.id)));
    EXPECT_TRUE(branchExists(u("orvane/nightly/1")));
}

// Retiring needs a folder parked for the same owner: it refuses the live copy, then a wrong owner,
// and then removes the folder. Closing with Keep leaves a branch whose survival can be checked.
TEST_F(CopyClosingTest, RetiringAParkedFolder)
{
    EXPECT_FALSE(offMain([&] { return retireCopy(copy.checkoutRoot, kAutomation, repo); })) << "live, not parked";
    ASSERT_TRUE(offMain([&] { return closeCopy(copy, kAutomation, Leftovers::Discard, BranchRule::Keep); }).has_value());
    EXPECT_FALSE(offMain([&] { return retireCopy(copy.checkoutRoot, QUuid::createUuid(), repo); }));
    EXPECT_TRUE(offMain([&] { return retireCopy(copy.checkoutRoot, kAutomation, repo); }));
    EXPECT_FALSE(QFileInfo::exists(copy.checkoutRoot));
    EXPECT_TRUE(branchExists(u("orvane/nightly/1"))) << "no branch is touched";
}

// An agent that checked out the user's branch in its copy must not cost the user that branch.
TEST_F(CopyClosingTest, ClearingAStaleCopyNeverDeletesAForeignBranch)
{
    // git lets a branch be checked out in one worktree at a time, and the copy can take develop
    // because no other folder has it. HEAD now differs from the branch recorded for the copy, so
    // clearing removes the folder and deletes neither branch.
    git::run(copy.checkoutRoot, {u("checkout"), u("--quiet"), u("develop")});
    EXPECT_TRUE(offMain([&] { return clearStaleCopy(copy); }));
    EXPECT_FALSE(QFileInfo::exists(copy.checkoutRoot));
    EXPECT_TRUE(branchExists(u("develop")));
    EXPECT_TRUE(branchExists(u("orvane/nightly/1")));
}

// Goes from refusal to success on one copy: wrong id, then detached HEAD, then its own branch. The
// last call finds neither folder nor branch and still answers true, so clearing may be repeated.
TEST_F(CopyClosingTest, ClearingAStaleCopyOnItsOwnBranch)
{
    WorkCopy foreign = copy;
    foreign.id = QUuid::createUuid();
    EXPECT_FALSE(offMain([&] { return clearStaleCopy(foreign); })) << "marker names another copy";
    git::run(copy.checkoutRoot, {u("checkout"), u("--quiet"), u("--detach")});
    EXPECT_FALSE(offMain([&] { return clearStaleCopy(copy); })) << "a detached stale copy stays";
    EXPECT_TRUE(QFileInfo::exists(copy.checkoutRoot));
    git::run(copy.checkoutRoot, {u("checkout"), u("--quiet"), u("orvane/nightly/1")});
    EXPECT_TRUE(offMain([&] { return clearStaleCopy(copy); }));
    EXPECT_FALSE(branchExists(u("orvane/nightly/1")));
    EXPECT_TRUE(offMain([&] { return clearStaleCopy(copy); })) << "nothing left";
}

} // namespace
} // namespace orvane::test
