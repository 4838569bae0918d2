/*
 * Makes work copies from a chosen base branch and checks the result, the refusals and the clean-up
 * after a failed attempt. A request passes through resolving the base, finding a free branch name,
 * the disk check and git worktree add, and ends as a locked, marked copy with the listed files
 * carried over. The free space and the clock come in through MakingSeams, so the tests fix both.
 * The last test closes a copy first, because reuseParkedCopy takes a folder back only for the
 * owner it was parked for.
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

namespace orvane::test {
namespace {

using namespace orvane::WorkCopies;

// A 64-bit constant, because multiples such as 100 * kGiB do not fit in 32 bits.
constexpr qint64 kGiB = 1024LL * 1024 * 1024;

// Answers the same free space whatever path is asked about, and a fixed time. std::nullopt stands
// for a disk that gave no answer. The value is captured by copy, so the seams stay valid after
// this call returns.
MakingSeams seamsWith(std::optional<qint64> freeBytes)
{
    return MakingSeams{[freeBytes](const QString&) { return freeBytes; }, [] { return kNow; }};
}

class CopyMakingTest : public ::testing::Test {
protected:
    void SetUp() override { repo = git::makeRepository(u("making")); }
    bool branchExists(const QString& branch) const
    {
        return git::tryRun(repo, {u("show-ref"), u("--verify"), u("--quiet"), u("refs/heads/") + branch});
    }
    // Makes new ids on each call, so two requests do not share a copy, an owner or a folder
    // derived from the copy id.
    CopyRequest request(const QString& wanted = u("orvane/chat-1a2b3c4d")) const
    {
        CopyRequest r;
        // The project is a subfolder of the repository, so the copy's working folder and its
        // checkout root differ and a mix-up between them shows.
        r.projectFolder = repo + u("/app");
        r.projectID = QUuid::createUuid();
        r.copyID = QUuid::createUuid();
        r.owner = WorkCopy::Owner{WorkCopy::Owner::Kind::Chat, QUuid::createUuid()};
        // This is a wish: when the name is taken, checkBase answers with a numbered one instead.
        r.wantedBranch = wanted;
        return r;
    }
    QString repo;
    git::Rules rules;
    // Far above the limit, so the disk check stays out of the way of tests that are not about it.
    MakingSeams seams = seamsWith(100 * kGiB);
};

// No request gives main, and blanks around a name are dropped. A branch known only at origin keeps
// its short name but resolves to the remote ref. An unknown name gives nothing rather than falling
// back to main.
TEST_F(CopyMakingTest, ResolvingTheBase)
{
    git::addOrigin(repo);
    offMain([&] {
        EXPECT_EQ(resolveBase({}, repo), (ResolvedBase{u("main"), u("refs/heads/main")}));
        EXPECT_EQ(resolveBase(u(" develop "), repo), (ResolvedBase{u("develop"), u("refs/heads/develop")}));
        EXPECT_EQ(resolveBase(u("remote-only"), repo), (ResolvedBase{u("remote-only"), u("refs/remotes/origin/remote-only")}));
        EXPECT_EQ(resolveBase(u("nope"), repo), std::nullopt);
    });
}

TEST_F(CopyMakingTest, FreeBranchNamesAndTheDiskCheck)
{
    // With orvane/x and orvane/x-2 both taken, the first free name is orvane/x-3.
    git::run(repo, {u("branch"), u("orvane/x")});
    git::run(repo, {u("branch"), u("orvane/x-2")});
    const QString main = git::rev(repo, u("main"));
    offMain([&] {
        EXPECT_EQ(checkBase({}, u("orvane/x"), repo, seams), (BaseCheck{u("main"), main, u("orvane/x-3")}));
        EXPECT_EQ(checkBase(u("nope"), u("b"), repo, seams), std::unexpected(Failure::noBase(u("nope"))));
        // 6 GiB less a tenth is 5.9 GiB: below the limit, and reported as 5 because the figure is
        // rounded down. Exactly 6 GiB is enough.
        const qint64 almost = 6 * kGiB - kGiB / 10;
        EXPECT_EQ(checkBase({}, u("b"), repo, seamsWith(almost)), std::unexpected(Failure::lowDisk(5)));
        EXPECT_TRUE(checkBase({}, u("b"), repo, seamsWith(6 * kGiB)).has_value());
        EXPECT_TRUE(checkBase({}, u("b"), repo, seamsWith(std::nullopt)).has_value()) << "no answer: go on";
    });
    // The locale is fixed so that the number in the text does not depend on the machine's
    // settings.
    EXPECT_EQ(copyErrorText(Failure::lowDisk(5), QLocale::c()),
              u("Only 5 GB left on the disk — not enough for a separate copy and a build."));
}

// The copies folder that carried .env files land in, and the root above it, are made the
// user's only, also when an earlier version left them open.
TEST_F(CopyMakingTest, TheCopiesFolderAndItsRootAreTheUsersOnly)
{
    const QString root = WorkCopies::root();
    ASSERT_TRUE(QDir().mkpath(WorkCopies::copiesFolder()));
    // Qt's permission flags take one hex digit each for owner, user, group and others, which is
    // why this is 0x7755 and not octal 0755.
    QFile::setPermissions(root, QFileDevice::Permissions(0x7755)); // rwxr-xr-x
    QFile::setPermissions(WorkCopies::copiesFolder(), QFileDevice::Permissions(0x7755));
    // checkBase alone has to tighten both folders, before any copy has been made in them.
    ASSERT_TRUE(offMain([&] { return checkBase({}, u("b"), repo, seams); }).has_value());
    // The group and others digits together. The folders start with read and execute set in both,
    // and no bit of this mask may remain.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& folder : {root, WorkCopies::copiesFolder()})
        EXPECT_EQ(QFileInfo(folder).permissions() & others, QFileDevice::Permissions()) << folder.toStdString();
}

TEST_F(CopyMakingTest, NoBaseToStartFrom)
{
    // A repository without commits has no branch that points at anything, so there is nothing to
    // start from.
    const QString empty = git::makeEmptyRepository(u("empty"));
    EXPECT_EQ(offMain([&] { return checkBase({}, u("b"), empty, seams); }), std::unexpected(Failure::noBase({})));
    // Takes away main, master and develop, so that the base has to come from the branch that is
    // checked out, now called trunk.
    git::run(repo, {u("branch"), u("-m"), u("main"), u("trunk")});
    git::run(repo, {u("branch"), u("-D"), u("master"), u("develop")});
    EXPECT_EQ(offMain([&] { return checkBase({}, u("b"), repo, seams); })->baseRef, u("trunk")) << "the current branch";
    // trunk still exists, but with HEAD detached there is no current branch. The answer is then a
    // failure, not a guess at one of the remaining branches.
    git::run(repo, {u("checkout"), u("--quiet"), u("--detach")});
    const auto detached = offMain([&] { return checkBase({}, u("b"), repo, seams); });
    EXPECT_EQ(detached, std::unexpected(Failure::noBase({})));
    EXPECT_EQ(copyErrorText(detached.error()), u("Could not tell which branch to start from."));
}

// A branch git could not answer for may be an earlier task's kept work: never taken as free.
TEST_F(CopyMakingTest, BranchGitCannotAnswerForIsNotFree)
{
    git::run(repo, {u("branch"), u("corvathane/task-0A0B0C0D")});
    // Commits on main, points the task branch at that commit and then takes main back one step.
    // After that the branch is what holds the kept work, so deleting or moving it would lose the
    // commit.
    const QString kept = git::commitFile(repo, u("kept.txt"), "kept work", u("kept"));
    git::run(repo, {u("branch"), u("-f"), u("corvathane/task-0A0B0C0D"), kept});
    git::run(repo, {u("reset"), u("--quiet"), u("--hard"), u("HEAD~1")});
    // With --verify --quiet, show-ref exits with 1 for a branch that does not exist. 128 is a
    // fatal error, which says nothing about the branch and must not be read as free.
    rules.add(u("show-ref --verify --quiet refs/heads/corvathane/*"), u("exit"), u("128"));
    CopyRequest r = request(u("corvathane/task-0A0B0C0D"));
    const QString folder = chatCopyFolder(repo, r.copyID);
    const auto made = offMain([&] { return createCopy(r, folder, StaleFolder::Leave, seams); });
    EXPECT_EQ(made, std::unexpected(Failure::gitFailed(u("fatal: scripted failure of git show-ref"))));
    EXPECT_EQ(git::rev(repo, u("corvathane/task-0A0B0C0D")), kept) << "the kept branch and its commit stay";
    EXPECT_FALSE(QFileInfo::exists(folder));

    // A git that hangs leaves no message of its own, so the failure carries the program's wording,
    // while the case above passes on git's fatal line.
    rules.add(u("show-ref --verify --quiet refs/heads/orvane/*"), u("hang"));
    rules.shortenTimeouts(1);
    const auto hung = offMain([&] { return checkBase({}, u("orvane/y"), repo, seams); });
    EXPECT_EQ(hung, std::unexpected(Failure::gitFailed(u("git could not tell whether the branch “orvane/y” is free."))));
}

TEST_F(CopyMakingTest, MakesALockedMarkedCopyWithCarriedFiles)
{
    // .worktreeinclude names the files to carry over, here .env at the top of the repository.
    writeFile(repo + u("/.worktreeinclude"), ".env\n");
    writeFile(repo + u("/.env"), "TOKEN=1\n");
    const CopyRequest r = request();
    const QString folder = chatCopyFolder(repo, r.copyID);
    const auto made = offMain([&] { return createCopy(r, folder, StaleFolder::Leave, seams); });
    ASSERT_TRUE(made.has_value()) << copyErrorText(made.error()).toStdString();
    // The copy records the source with links resolved. The temporary folder may itself be reached
    // through a link, so the plain repo path might not compare equal.
    const QString canonicalRepo = QFileInfo(repo).canonicalFilePath();
    EXPECT_EQ(made->id, r.copyID);
    EXPECT_EQ(made->checkoutRoot, folder);
    // The project's place inside the repository is repeated inside the checkout: repo/app becomes
    // folder/app.
    EXPECT_EQ(made->path, folder + u("/app"));
    EXPECT_EQ(made->sourcePath, canonicalRepo + u("/app"));
    EXPECT_EQ(made->sourceRoot, canonicalRepo);
    EXPECT_EQ(made->projectID, r.projectID);
    EXPECT_EQ(made->owner, r.owner);
    EXPECT_EQ(made->branch, u("orvane/chat-1a2b3c4d"));
    EXPECT_EQ(made->baseRef, u("main"));
    EXPECT_EQ(made->baseSHA, git::rev(repo, u("main")));
    EXPECT_EQ(made->state, WorkCopy::State::Active);
    EXPECT_EQ(made->createdAt, kNow);
    // Recorded relative to the checkout root. copyState relies on this list to leave carried files
    // out of the keepsakes.
    EXPECT_EQ(made->copiedFiles, std::vector<QString>{u(".env")});
    EXPECT_EQ(readFile(folder + u("/.env")), QByteArray("TOKEN=1\n"));
    EXPECT_TRUE(git::run(repo, {u("worktree"), u("list"), u("--porcelain")}).contains(u("locked ") + lockReason(r.copyID)));
    EXPECT_TRUE(offMain([&] { return copyExistsOnBranch(*made); }));

    // The folder is occupied by the copy just made, and Leave forbids clearing it. The attempt
    // must fail without its undo touching that copy.
    const auto again = offMain([&] { return createCopy(request(), folder, StaleFolder::Leave, seams); });
    EXPECT_EQ(again, std::unexpected(Failure::createFailed(folder + u(" already exists"))));
    EXPECT_TRUE(offMain([&] { return copyExists(*made); })) << "nothing removed";
}

TEST_F(CopyMakingTest, UndoDeletesOnlyWhatThisAttemptMade)
{
    // A commit that main does not have, so the other branch can be told from one this attempt
    // would have created at main.
    const QString other = git::commitFile(repo, u("other.txt"), "o", u("other"));
    git::run(repo, {u("reset"), u("--quiet"), u("--hard"), u("HEAD~1")});
    const CopyRequest r = request(u("orvane/race"));
    const QString folder = chatCopyFolder(repo, r.copyID);
    // Another making takes the name between the check and the add.
    rules.add(u("worktree add *"), u("before"), u("\"$ORVANE_REAL_GIT\" branch orvane/race ") + other);
    // The name was free when checked, so git itself refuses the add. The undo must see that the
    // branch standing there now was not made by this attempt.
    const auto raced = offMain([&] { return createCopy(r, folder, StaleFolder::Leave, seams); });
    ASSERT_FALSE(raced.has_value());
    EXPECT_EQ(raced.error().kind, Failure::Kind::CreateFailed);
    EXPECT_TRUE(raced.error().text.contains(u("already exists"))) << raced.error().text.toStdString();
    EXPECT_EQ(git::rev(repo, u("orvane/race")), other) << "not this attempt's branch";
    EXPECT_FALSE(QFileInfo::exists(folder));

    // Here git worktree add does not run at all, so neither branch nor folder may be left. Clear
    // on a folder that does not exist is no error by itself.
    git::Rules clear;
    clear.add(u("worktree add *"), u("exit"), u("128"));
    const auto failed = offMain([&] { return createCopy(request(u("orvane/fresh")), folder, StaleFolder::Clear, seams); });
    EXPECT_EQ(failed, std::unexpected(Failure::createFailed(u("fatal: scripted failure of git worktree"))));
    EXPECT_FALSE(branchExists(u("orvane/fresh")));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(CopyMakingTest, NotARepository)
{
    CopyRequest r = request();
    r.projectFolder = makeTempDir(u("plain-project"));
    EXPECT_EQ(offMain([&] { return createCopy(r, chatCopyFolder(r.projectFolder, r.copyID), StaleFolder::Leave, seams); }),
              std::unexpected(Failure::notARepository()));
}

// Makes a copy, parks it, dirties the folder and takes it back for the next run. The folder is
// derived from the automation's id, not the copy's, so a later run finds the same one.
TEST_F(CopyMakingTest, TakingAParkedFolderBack)
{
    const QUuid automation = QUuid::createUuid();
    writeFile(repo + u("/.worktreeinclude"), ".env\n");
    writeFile(repo + u("/.env"), "V=1\n");
    CopyRequest first = request(u("orvane/nightly/20250301-1000"));
    const QString folder = automationCopyFolder(repo, automation);
    const auto made = offMain([&] { return createCopy(first, folder, StaleFolder::Clear, seams); });
    ASSERT_TRUE(made.has_value());
    ASSERT_TRUE(offMain([&] { return closeCopy(*made, automation, Leftovers::Discard, BranchRule::Keep); }).has_value());
    // Two leftovers with different fates: the plain untracked file is cleaned away on reuse, while
    // the ignored log stays.
    writeFile(folder + u("/untracked.txt"), "u");
    writeFile(folder + u("/keep.log"), "ignored stays");
    const QString cache = buildCacheFolder(QFileInfo(folder).fileName());
    // The build cache goes by the folder's name, which does not change on reuse, so it has to
    // outlive parking and a new copy id.
    writeFile(cache + u("/obj"), "o");

    // A wrong owner is turned away first. If the reset came before that check, the untracked file
    // would already be gone.
    EXPECT_EQ(offMain([&] { return reuseParkedCopy(request(u("orvane/other")), folder, QUuid::createUuid(), seams); }),
              std::unexpected(Failure::notOurs()));
    EXPECT_TRUE(QFileInfo::exists(folder + u("/untracked.txt"))) << "refused before any reset";

    // Changes the source file after the first carry, so V=2 in the copy proves that the files are
    // carried again on reuse.
    writeFile(repo + u("/.env"), "V=2\n");
    CopyRequest second = request(u("orvane/nightly/20250302-1000"));
    const auto reused = offMain([&] { return reuseParkedCopy(second, folder, automation, seams); });
    ASSERT_TRUE(reused.has_value()) << copyErrorText(reused.error()).toStdString();
    // Reuse gives the folder a new identity: the id and branch come from the second request, and
    // only the place stays.
    EXPECT_EQ(reused->id, second.copyID);
    EXPECT_EQ(reused->checkoutRoot, folder);
    EXPECT_EQ(reused->branch, u("orvane/nightly/20250302-1000"));
    EXPECT_EQ(reused->copiedFiles, std::vector<QString>{u(".env")});
    EXPECT_EQ(readFile(folder + u("/.env")), QByteArray("V=2\n"));
    EXPECT_FALSE(QFileInfo::exists(folder + u("/untracked.txt")));
    EXPECT_EQ(readFile(folder + u("/keep.log")), QByteArray("ignored stays"));
    EXPECT_TRUE(QFileInfo::exists(cache + u("/obj")));
    EXPECT_TRUE(offMain([&] { return copyExistsOnBranch(*reused); }));
}

} // namespace
} // namespace orvane::test
