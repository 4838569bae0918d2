#include "GitFixture.h"

#include "support/TestSupport.h"
#include "workcopies/BranchUpkeep.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace orvane::WorkCopies;
using Kind = BranchReturn::Kind;

class BranchUpkeepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        repo = git::makeRepository(u("upkeep"));
        copy = git::makeCopy(repo, QFileInfo(repo).absolutePath() + u("/copy"), u("orvane/run-1"));
    }
    void detach() { git::run(copy.checkoutRoot, {u("checkout"), u("--quiet"), u("--detach")}); }
    QString repo;
    WorkCopy copy;
    git::Rules rules;
};

TEST_F(BranchUpkeepTest, ReturnToBranch)
{
    EXPECT_EQ(offMain([&] { return returnToBranch(copy); }).kind, Kind::OnBranch);

    detach();
    const QString tip = git::rev(copy.checkoutRoot, u("HEAD"));
    EXPECT_EQ(offMain([&] { return returnToBranch(copy); }), (BranchReturn{Kind::Returned, tip, 0, {}}));
    EXPECT_EQ(git::run(copy.checkoutRoot, {u("symbolic-ref"), u("--short"), u("HEAD")}), u("orvane/run-1"));

    detach();
    writeFile(copy.checkoutRoot + u("/stray.txt"), "x");
    EXPECT_EQ(offMain([&] { return returnToBranch(copy); }), (BranchReturn{Kind::StrayWork, tip, 0, {u("stray.txt")}}));
    QFile::remove(copy.checkoutRoot + u("/stray.txt"));

    const QString stray = git::commitFile(copy.checkoutRoot, u("stray.txt"), "x", u("stray"));
    EXPECT_EQ(offMain([&] { return returnToBranch(copy); }), (BranchReturn{Kind::StrayWork, stray, 1, {}}));
    EXPECT_EQ(git::rev(copy.checkoutRoot, u("HEAD")), stray) << "HEAD stays where it was";

    git::run(repo, {u("branch"), u("-D"), u("orvane/run-1")});
    EXPECT_EQ(offMain([&] { return returnToBranch(copy); }).kind, Kind::Inconclusive) << "the branch is gone";

    WorkCopy gone = copy;
    gone.checkoutRoot = repo + u("/nowhere");
    EXPECT_EQ(offMain([&] { return returnToBranch(gone); }).kind, Kind::Inconclusive);
}

TEST_F(BranchUpkeepTest, DeletingBranches)
{
    git::run(repo, {u("branch"), u("free")});
    offMain([&] {
        EXPECT_FALSE(deleteBranch(u("orvane/run-1"), repo)) << "checked out in a worktree";
        EXPECT_FALSE(deleteBranch({}, repo));
        EXPECT_FALSE(deleteBranch(u("missing"), repo));
        EXPECT_TRUE(deleteBranch(u("free"), repo));
    });
    EXPECT_FALSE(git::tryRun(repo, {u("show-ref"), u("--verify"), u("--quiet"), u("refs/heads/free")}));
    EXPECT_TRUE(git::tryRun(repo, {u("show-ref"), u("--verify"), u("--quiet"), u("refs/heads/orvane/run-1")}));
}

TEST_F(BranchUpkeepTest, BranchRules)
{
    const auto exists = [&](const QString& branch) {
        return git::tryRun(repo, {u("show-ref"), u("--verify"), u("--quiet"), u("refs/heads/") + branch});
    };
    git::run(repo, {u("branch"), u("merged"), u("main")});
    git::run(repo, {u("branch"), u("ahead"), u("main")});
    git::run(repo, {u("branch"), u("kept"), u("main")});
    git::run(repo, {u("branch"), u("doomed"), u("main")});
    const QString scratch = QFileInfo(repo).absolutePath() + u("/scratch");
    git::run(repo, {u("worktree"), u("add"), u("--quiet"), scratch, u("ahead")});
    git::commitFile(scratch, u("ahead.txt"), "x", u("ahead"));
    git::run(repo, {u("worktree"), u("remove"), scratch});
    offMain([&] {
        dropCopyBranch(u("merged"), copy, BranchRule::IfMerged);
        dropCopyBranch(u("ahead"), copy, BranchRule::IfMerged);
        dropCopyBranch(u("kept"), copy, BranchRule::Keep);
        dropCopyBranch(u("doomed"), copy, BranchRule::Delete);
        dropCopyBranch({}, copy, BranchRule::Delete);
    });
    EXPECT_FALSE(exists(u("merged")));
    EXPECT_TRUE(exists(u("ahead"))) << "commits not in the base stay";
    EXPECT_TRUE(exists(u("kept")));
    EXPECT_FALSE(exists(u("doomed")));
}

TEST_F(BranchUpkeepTest, RepositoryProbes)
{
    const QString canonical = QFileInfo(repo).canonicalFilePath();
    const QString empty = git::makeEmptyRepository(u("no-commits"));
    const QString plain = makeTempDir(u("plain"));
    offMain([&] {
        EXPECT_EQ(gitCommonDir(copy.checkoutRoot), canonical);
        EXPECT_EQ(gitCommonDir(repo + u("/app")), canonical);
        EXPECT_EQ(gitCommonDir(plain), std::nullopt);
        EXPECT_TRUE(hasCommits(repo));
        EXPECT_FALSE(hasCommits(empty));
        EXPECT_FALSE(hasCommits(plain));
        EXPECT_TRUE(hasCommits(repo + u("/.git"))) << "inside the git folder: unclear, so true";
    });
    rules.add(u("rev-parse --is-inside-work-tree"), u("missing"));
    EXPECT_TRUE(offMain([&] { return hasCommits(plain); })) << "git missing: unclear, so true";
}

} // namespace
} // namespace orvane::test
