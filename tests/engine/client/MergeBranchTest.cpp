#include "GitRepo.h"
#include "EngineTestSupport.h"
#include "engine/client/EngineReview.h"
#include "engine/files/ReviewReadings.h"
#include "engine/client/SupervisorClient.h"
#include "model/work/ReviewPackage.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QObject>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <iostream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane {

void PrintTo(const MergeOutcome& outcome, std::ostream* os)
{
    *os << ReviewPackage::mergeOutcomeText(outcome).toStdString();
}

namespace {

using test::GitRepo;

// The repository as a merge's scratch folder records it.
QString repositoryOf(const GitRepo& repo)
{
    return repo.git({"rev-parse", "--path-format=absolute", "--git-common-dir"}).trimmed();
}

MergeOutcome failed(const QString& reason)
{
    return {MergeOutcome::Failed{reason}};
}

class MergeBranchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Scratch checkouts go to the application's private temporary folder, never TMPDIR:
        // both are folders of this test, so leftovers can be seen.
        m_savedTmp = qgetenv("TMPDIR");
        m_shared = QDir(test::makeTempDir(QStringLiteral("merge-tmp"))).canonicalPath();
        qputenv("TMPDIR", m_shared.toUtf8());
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QString runtime = QDir(test::makeTempDir(QStringLiteral("merge-runtime"))).canonicalPath();
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        m_tmp = runtime + QStringLiteral("/orvane/merges");
        ASSERT_TRUE(QDir().mkpath(m_tmp));
    }
    void TearDown() override
    {
        if (m_savedTmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_savedTmp);
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    }

    // A repository whose "feature" branch adds b.txt on top of "main".
    GitRepo repoWithFeature(const QString& name)
    {
        GitRepo repo(name);
        repo.git({"checkout", "-q", "-b", "feature"});
        repo.write("b.txt", "feature work\n");
        repo.commitAll("feature");
        repo.git({"checkout", "-q", "main"});
        return repo;
    }

    MergeOutcome merge(const QString& project, const std::optional<QString>& branch, const std::optional<QString>& target,
                       std::chrono::seconds timeout = EngineReview::kMergeTimeout)
    {
        std::optional<MergeOutcome> outcome;
        m_client.review().mergeBranch(project, branch, target, &m_context, [&](MergeOutcome o) { outcome = std::move(o); }, timeout);
        EXPECT_TRUE(test::waitFor([&] { return outcome.has_value(); }, std::chrono::seconds(120)));
        return outcome.value_or(failed(QStringLiteral("no answer")));
    }

    // Nothing of a merge is left behind: no scratch folder, no extra worktree, no merge in
    // progress, no lock.
    void expectNothingLeft(const GitRepo& repo, int worktrees = 1)
    {
        for (const QString& folder : {m_tmp, m_shared})
            EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
                << QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(u' ').toStdString();
        const QString list = repo.git({"worktree", "list", "--porcelain"});
        EXPECT_EQ(list.count(QStringLiteral("worktree ")), worktrees) << list.toStdString();
        EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral(".git/MERGE_HEAD"))));
        QStringList locks;
        for (QDirIterator it(repo.file(QStringLiteral(".git")), {QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            locks.append(it.next());
        EXPECT_TRUE(locks.isEmpty()) << locks.join(u' ').toStdString();
    }

    QObject m_context;
    SupervisorClient m_client{SupervisorPaths{test::makeTempDir(QStringLiteral("merge-state"))}, std::nullopt};
    QByteArray m_savedTmp;
    QByteArray m_savedRuntime;
    QString m_shared;
    QString m_tmp;
};

TEST_F(MergeBranchTest, NothingRunsWithoutABranchOrATargetOfItsOwn)
{
    const QString nowhere = QStringLiteral("/no/such/project");
    EXPECT_EQ(merge(nowhere, std::nullopt, QStringLiteral("main")), MergeOutcome{MergeOutcome::NoBranch{}});
    EXPECT_EQ(merge(nowhere, QString(), QStringLiteral("main")), MergeOutcome{MergeOutcome::NoBranch{}});
    EXPECT_EQ(merge(nowhere, QStringLiteral("x"), std::nullopt), MergeOutcome{MergeOutcome::SameBranch{}});
    EXPECT_EQ(merge(nowhere, QStringLiteral("x"), QString()), MergeOutcome{MergeOutcome::SameBranch{}});
    EXPECT_EQ(merge(nowhere, QStringLiteral("x"), QStringLiteral("x")), MergeOutcome{MergeOutcome::SameBranch{}});
}

TEST_F(MergeBranchTest, MergesInTheProjectCheckoutWithAMergeCommit)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-in-place"));
    const QString before = repo.head();
    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Merged{}});
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s"}), QStringLiteral("Merge feature (approved via Corvathane)"));
    EXPECT_EQ(repo.git({"rev-parse", "HEAD^1"}), before) << "never a fast-forward";
    EXPECT_TRUE(QFileInfo::exists(repo.file(QStringLiteral("b.txt"))));
    expectNothingLeft(repo);
}

TEST_F(MergeBranchTest, TheRepositorysFileSystemMonitorNeverRuns)
{
    GitRepo repo = repoWithFeature(QStringLiteral("merge-fsmonitor"));
    repo.git({"branch", "-q", "other", "main"});
    repo.git({"checkout", "-q", "-b", "more", "feature"});
    repo.write("c.txt", "more\n");
    repo.commitAll("more");
    repo.git({"checkout", "-q", "main"});
    const QString marker = repo.path() + QStringLiteral("/../fsmonitor-ran");
    const QString monitor = repo.path() + QStringLiteral("/../monitor.sh");
    test::writeFile(monitor, ("#!/bin/sh\necho ran >> '" + marker + "'\n").toUtf8());
    QFile::setPermissions(monitor, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    repo.git({"config", "core.fsmonitor", monitor});
    // In place, and in a scratch checkout.
    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Merged{}});
    EXPECT_EQ(merge(repo.path(), QStringLiteral("more"), QStringLiteral("other")), MergeOutcome{MergeOutcome::Merged{}});
    EXPECT_FALSE(QFileInfo::exists(marker)) << test::readFile(marker).toStdString();
}

TEST_F(MergeBranchTest, RefusesADirtyCheckoutOfTheTarget)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-dirty"));
    const QString before = repo.head();
    repo.write(QStringLiteral("a.txt"), "changed by hand\n");
    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::TargetDirty{}});
    EXPECT_EQ(repo.head(), before);
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("a.txt"))), QByteArray("changed by hand\n"));
}

TEST_F(MergeBranchTest, AConflictIsAbortedInEitherCheckout)
{
    GitRepo repo(QStringLiteral("merge-conflict"));
    repo.git({"checkout", "-q", "-b", "feature"});
    repo.write(QStringLiteral("a.txt"), "feature line\n");
    repo.commitAll(QStringLiteral("feature"));
    repo.git({"checkout", "-q", "main"});
    repo.write(QStringLiteral("a.txt"), "main line\n");
    repo.commitAll(QStringLiteral("main"));
    const QString before = repo.head();

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Conflicts{}});
    EXPECT_EQ(repo.head(), before);
    EXPECT_EQ(repo.git({"status", "--porcelain"}), QString());
    expectNothingLeft(repo);

    // The same from another branch: the scratch checkout is aborted and removed.
    repo.git({"checkout", "-q", "-b", "elsewhere"});
    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Conflicts{}});
    EXPECT_EQ(repo.head(QStringLiteral("main")), before);
    expectNothingLeft(repo);
}

TEST_F(MergeBranchTest, MergesInAScratchCheckoutWhenTheTargetIsNotCheckedOut)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-scratch"));
    repo.git({"checkout", "-q", "-b", "elsewhere"});
    repo.write(QStringLiteral("notes.txt"), "uncommitted, untouched\n");
    const QString before = repo.head(QStringLiteral("main"));

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Merged{}});
    EXPECT_EQ(repo.git({"rev-parse", "main^1"}), before);
    EXPECT_EQ(repo.git({"log", "-1", "--format=%s", "main"}), QStringLiteral("Merge feature (approved via Corvathane)"));
    EXPECT_EQ(repo.git({"symbolic-ref", "--short", "HEAD"}), QStringLiteral("elsewhere"));
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("notes.txt"))), QByteArray("uncommitted, untouched\n"));
    expectNothingLeft(repo);
}

TEST_F(MergeBranchTest, NeverMovesATargetOpenInAnotherWorkCopy)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-held"));
    repo.git({"checkout", "-q", "-b", "elsewhere"});
    const QString copy = QDir(test::makeTempDir(QStringLiteral("merge-held-copies"))).canonicalPath() + QStringLiteral("/copy");
    repo.git({"worktree", "add", "-q", copy, "main"});
    const QString before = repo.head(QStringLiteral("main"));

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")),
              failed(QStringLiteral("main is open in %1, so it was not moved under it").arg(copy)));
    EXPECT_EQ(repo.head(QStringLiteral("main")), before);
    expectNothingLeft(repo, 2);
}

TEST_F(MergeBranchTest, ATargetMovedDuringTheMergeIsLeftWhereTheOtherWriterPutIt)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-cas"));
    repo.git({"checkout", "-q", "-b", "elsewhere"});
    repo.write(QStringLiteral("c.txt"), "moved meanwhile\n");
    repo.commitAll(QStringLiteral("other writer"));
    const QString otherCommit = repo.head();
    // Another writer moves main while the scratch merge is being committed.
    repo.hook(QStringLiteral("prepare-commit-msg"), "git update-ref refs/heads/main " + otherCommit.toUtf8() + "\n");

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")),
              failed(QStringLiteral("main moved during the merge — nothing was changed, merge again")));
    EXPECT_EQ(repo.head(QStringLiteral("main")), otherCommit);
    expectNothingLeft(repo);
}

// A machine where git knows no committer: the merge commit cannot be made. That is said in
// git's words, in either checkout, and never taken for a conflict; nothing moves.
TEST_F(MergeBranchTest, AMergeWithoutACommitterIdentitySaysSoRatherThanConflicts)
{
    GitRepo repo = repoWithFeature(QStringLiteral("merge-identity"));
    repo.git({"config", "--unset", "user.email"});
    repo.git({"config", "--unset", "user.name"});
    const QString home = test::makeTempDir(QStringLiteral("merge-identity-home"));
    const test::ScopedEnv noHome("HOME", home);
    const test::ScopedEnv noSystem("GIT_CONFIG_NOSYSTEM", QStringLiteral("1"));
    // Without this git may make up an address from the host's name.
    const test::ScopedEnv count("GIT_CONFIG_COUNT", QStringLiteral("1"));
    const test::ScopedEnv key("GIT_CONFIG_KEY_0", QStringLiteral("user.useConfigOnly"));
    const test::ScopedEnv value("GIT_CONFIG_VALUE_0", QStringLiteral("true"));
    const QString before = repo.head(QStringLiteral("main"));

    for (const bool onTarget : {true, false}) {
        SCOPED_TRACE(onTarget ? "the target checked out" : "a scratch checkout");
        if (!onTarget)
            repo.git({"checkout", "-q", "feature"});
        const MergeOutcome outcome = merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main"));
        const auto* failure = std::get_if<MergeOutcome::Failed>(&outcome.value);
        ASSERT_NE(failure, nullptr) << "not a failure with its reason";
        EXPECT_TRUE(failure->text.contains(QStringLiteral("identity"), Qt::CaseInsensitive)
                    || failure->text.contains(QStringLiteral("email"), Qt::CaseInsensitive))
            << failure->text.toStdString();
        EXPECT_EQ(repo.head(QStringLiteral("main")), before);
        expectNothingLeft(repo);
    }
}

TEST_F(MergeBranchTest, MissingBranchesAreNamed)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-missing"));
    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("release")),
              failed(QStringLiteral("target release not found")));
    EXPECT_EQ(merge(repo.path(), QStringLiteral("nope"), QStringLiteral("main")), failed(QStringLiteral("branch nope not found")));
    // A leading "-" would be read by git as an option.
    EXPECT_EQ(merge(repo.path(), QStringLiteral("--no-verify"), QStringLiteral("main")),
              failed(QStringLiteral("branch --no-verify not found")));
    expectNothingLeft(repo);
}

TEST_F(MergeBranchTest, AMergeStoppedAtItsLimitLeavesTheCheckoutAsItWas)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-killed-in-place"));
    const QString before = repo.head();
    repo.hook(QStringLiteral("prepare-commit-msg"), "sleep 60\n");

    // The stop must come while git waits in the hook, after it recorded the merge: a limit
    // of two seconds could end git on a loaded machine while it was still writing files,
    // before there was a merge to abort.
    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main"), std::chrono::seconds(10)), failed(QStringLiteral("merge failed")));
    EXPECT_EQ(repo.head(), before);
    EXPECT_EQ(repo.git({"status", "--porcelain"}), QString());
    expectNothingLeft(repo);
}

TEST_F(MergeBranchTest, AMergeStoppedAtItsLimitLeavesNoScratchCheckout)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-killed-scratch"));
    repo.git({"checkout", "-q", "-b", "elsewhere"});
    const QString before = repo.head(QStringLiteral("main"));
    repo.hook(QStringLiteral("prepare-commit-msg"), "sleep 60\n");

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main"), std::chrono::seconds(2)), failed(QStringLiteral("merge failed")));
    EXPECT_EQ(repo.head(QStringLiteral("main")), before);
    expectNothingLeft(repo);
}

// The merge's own clean-up, without the recovery run that follows a stopped merge: the script
// gets TERM while git is inside the merge (from the commit-message hook, so no time limit
// is involved), and its trap must leave nothing behind by itself.
TEST_F(MergeBranchTest, AStoppedMergeCleansUpAfterItselfWithoutRecovery)
{
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "in the project's checkout" : "in a scratch checkout");
        const GitRepo repo = repoWithFeature(inPlace ? QStringLiteral("merge-trap-here") : QStringLiteral("merge-trap-scratch"));
        if (!inPlace)
            repo.git({"checkout", "-q", "-b", "elsewhere"});
        const QString before = repo.head(QStringLiteral("main"));
        // The hook's parent is git; git's parent is the merge script, or the subshell of the
        // command substitution git runs in, whose parent is the script: the topmost bash.
        repo.hook(QStringLiteral("prepare-commit-msg"),
                  "p=$(awk '{print $4}' /proc/$PPID/stat)\n"
                  "while q=$(awk '{print $4}' /proc/$p/stat) && [ \"$(cat /proc/$q/comm)\" = bash ]; do p=$q; done\n"
                  "kill -TERM \"$p\"\nexit 1\n");
        RunRequest request = EngineReview::mergeRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main"), std::chrono::seconds(60));
        request.processTree = ProcessTree::Shared; // the signal goes to the script alone
        const CommandResult result = test::runOffMain(request);
        EXPECT_EQ(result.exitCode, 143);
        EXPECT_EQ(result.stdout, QString());
        EXPECT_EQ(repo.head(QStringLiteral("main")), before);
        if (inPlace) {
            EXPECT_EQ(repo.git({"status", "--porcelain"}), QString());
        }
        expectNothingLeft(repo);
    }
}

TEST_F(MergeBranchTest, RecoveryAbortsOnlyTheMergeItStartedAndToldWhenItLanded)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-recovery"));
    // A merge of the user's own, stopped by its hook: recovery must leave it alone.
    repo.hook(QStringLiteral("prepare-commit-msg"), "exit 1\n");
    EXPECT_NE(repo.run({"merge", "--no-ff", "-m", "my own merge", "feature"}).exitCode, 0);
    ASSERT_TRUE(QFileInfo::exists(repo.file(QStringLiteral(".git/MERGE_HEAD"))));
    const CommandResult left = test::runOffMain(
        EngineReview::mergeRecoveryRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main")));
    EXPECT_EQ(left.stdout, QString());
    EXPECT_TRUE(QFileInfo::exists(repo.file(QStringLiteral(".git/MERGE_HEAD"))));
    repo.git({"merge", "--abort"});

    // One of ours is aborted.
    EXPECT_NE(repo.run({"merge", "--no-ff", "-m", "Merge feature (approved via Corvathane)", "feature"}).exitCode, 0);
    ASSERT_TRUE(QFileInfo::exists(repo.file(QStringLiteral(".git/MERGE_HEAD"))));
    const CommandResult aborted = test::runOffMain(
        EngineReview::mergeRecoveryRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main")));
    EXPECT_EQ(aborted.stdout, QString());
    EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral(".git/MERGE_HEAD"))));
    EXPECT_EQ(repo.git({"status", "--porcelain"}), QString());

    // A merge that landed before it was stopped is told as merged.
    repo.hook(QStringLiteral("prepare-commit-msg"), "exit 0\n");
    repo.git({"merge", "-q", "--no-ff", "-m", "landed", "feature"});
    const CommandResult landed = test::runOffMain(
        EngineReview::mergeRecoveryRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main")));
    EXPECT_EQ(ReviewReadings::mergeOutcome(landed.stdout), MergeOutcome{MergeOutcome::Merged{}});
}

TEST_F(MergeBranchTest, StaleScratchCheckoutsOfEndedMergesAreRemovedFirst)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-stale"));
    const auto scratch = [&](const QString& name) {
        const QString folder = m_tmp + QStringLiteral("/orvane-merge.") + name;
        QDir().mkpath(folder);
        test::writeFile(folder + QStringLiteral("/repository"), repositoryOf(repo).toUtf8() + "\n");
        repo.git({"worktree", "add", "-q", "--detach", folder + QStringLiteral("/checkout"), "main"});
        return folder;
    };
    const QString dead = scratch(QStringLiteral("2147483646.dead01"));
    const QString live = scratch(QStringLiteral("%1.live01").arg(::getpid()));

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Merged{}});
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(live)) << "a merge still running keeps its checkout";
    const QString list = repo.git({"worktree", "list", "--porcelain"});
    EXPECT_FALSE(list.contains(dead));
    EXPECT_TRUE(list.contains(live));
    repo.git({"worktree", "remove", "--force", live + QStringLiteral("/checkout")});
    orvane::test::removeTree(live);
}

// A merge killed during its own clean-up may already have unregistered its checkout, or not
// yet written its repository: the process id in the folder's name still tells whether it runs.
TEST_F(MergeBranchTest, UnregisteredScratchFoldersOfEndedMergesAreRemovedToo)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-unregistered"));
    const QString dead = m_tmp + QStringLiteral("/orvane-merge.2147483646.0a1b2c");
    const QString live = m_tmp + QStringLiteral("/orvane-merge.%1.0a1b2c").arg(::getpid());
    const QString other = m_tmp + QStringLiteral("/orvane-merge-notes");
    for (const QString& folder : {dead, live, other})
        QDir().mkpath(folder + QStringLiteral("/checkout"));

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Merged{}});
    EXPECT_FALSE(QFileInfo::exists(dead));
    EXPECT_TRUE(QFileInfo::exists(live)) << "a merge still running keeps its folder";
    EXPECT_TRUE(QFileInfo::exists(other)) << "only scratch folders are touched";
    orvane::test::removeTree(live);
    orvane::test::removeTree(other);
}

// A link where a merge's scratch checkout would be, to another work tree of the user's, never
// takes that work tree: neither one planted in the shared temporary folder, where any agent
// writes, nor one in the application's own scratch folder. The merge itself works apart from
// both, and the user's uncommitted files there survive.
TEST_F(MergeBranchTest, ALinkAtAScratchCheckoutNeverRemovesTheWorkTreeItLeadsTo)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-linked-scratch"));
    const QString second = QDir(test::makeTempDir(QStringLiteral("merge-second-tree"))).canonicalPath() + QStringLiteral("/second");
    repo.git({"worktree", "add", "-q", "-b", "other", second, "main"});
    test::writeFile(second + QStringLiteral("/uncommitted.txt"), "the user's unsaved work\n");
    const QString name = QStringLiteral("/orvane-merge.2147483646.0a1b2c");
    for (const QString& place : {m_shared, m_tmp}) {
        ASSERT_TRUE(QDir().mkpath(place + name));
        test::writeFile(place + name + QStringLiteral("/repository"), repositoryOf(repo).toUtf8() + "\n");
        ASSERT_TRUE(QFile::link(second, place + name + QStringLiteral("/checkout")));
    }
    const QString where = m_shared + QStringLiteral("/merged-in");
    repo.hook(QStringLiteral("prepare-commit-msg"), "pwd -P > '" + where.toUtf8() + "'\n");

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Merged{}});
    EXPECT_EQ(test::readFile(second + QStringLiteral("/uncommitted.txt")), QByteArray("the user's unsaved work\n"));
    EXPECT_TRUE(repo.git({"worktree", "list", "--porcelain"}).contains(QStringLiteral("worktree ") + second + u'\n'));
    EXPECT_TRUE(QFileInfo(m_shared + name + QStringLiteral("/checkout")).isSymLink()) << "not the application's";
    EXPECT_FALSE(QFileInfo::exists(m_tmp + name)) << "the application's own, of a merge that ended";
    EXPECT_TRUE(QString::fromUtf8(test::readFile(where)).startsWith(m_tmp + QStringLiteral("/orvane-merge.")))
        << test::readFile(where).toStdString();
    orvane::test::removeTree(m_shared);
    QDir().mkpath(m_shared);
    repo.git({"worktree", "remove", "--force", second});
    expectNothingLeft(repo);
}

// A merge killed before it wrote its record (inside "git worktree add", where git locks the
// new work tree "initializing", or while it made the merge commit) leaves its scratch checkout
// registered: the application's start takes it away with no record to go by, and leaves that
// of a merge that still runs.
TEST_F(MergeBranchTest, TheStartRemovesScratchCheckoutsOfMergesCutBeforeTheirRecord)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-cut-early"));
    const auto scratch = [&](const QString& name) {
        const QString folder = m_tmp + QStringLiteral("/orvane-merge.") + name;
        QDir().mkpath(folder);
        test::writeFile(folder + QStringLiteral("/repository"), repositoryOf(repo).toUtf8() + "\n");
        repo.git({"worktree", "add", "-q", "--detach", folder + QStringLiteral("/checkout"), "main"});
        return folder;
    };
    const QString whole = scratch(QStringLiteral("2147483646.0a0a0a"));
    const QString adding = scratch(QStringLiteral("2147483645.0b0b0b"));
    repo.git({"worktree", "lock", "--reason", "initializing", adding + QStringLiteral("/checkout")});
    QFile::remove(adding + QStringLiteral("/checkout/.git"));
    const QString live = scratch(QStringLiteral("%1.0c0c0c").arg(::getpid()));
    ASSERT_FALSE(QFileInfo::exists(repo.file(QStringLiteral(".git/orvane-merge"))));

    std::optional<int> settled;
    EngineReview::settleCutMerges({repo.path()}, &m_context, [&](int n) { settled = n; });
    ASSERT_TRUE(test::waitFor("the start-up settle", [&] { return settled.has_value(); }, std::chrono::seconds(120)));
    const QString list = repo.git({"worktree", "list", "--porcelain"});
    for (const QString& gone : {whole, adding}) {
        EXPECT_FALSE(list.contains(gone)) << list.toStdString();
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
    }
    EXPECT_TRUE(list.contains(live)) << "a merge still running keeps its checkout";
    EXPECT_TRUE(QFileInfo::exists(live + QStringLiteral("/checkout/a.txt")));
    repo.git({"worktree", "remove", "--force", live + QStringLiteral("/checkout")});
    orvane::test::removeTree(live);
    expectNothingLeft(repo);
}

// A project whose "feature" changes, removes and adds enough files that a cut at a random
// moment lands inside the writing of them, while "main" moved on by a file of its own.
GitRepo manyFilesRepo(const QString& name)
{
    GitRepo repo(name);
    for (int i = 0; i < 400; ++i)
        repo.write(QStringLiteral("old/%1/f%2.txt").arg(i % 8).arg(i), "base " + QByteArray::number(i) + "\n");
    repo.commitAll(QStringLiteral("base"));
    repo.git({"checkout", "-q", "-b", "feature"});
    for (int i = 0; i < 300; ++i)
        repo.write(QStringLiteral("old/%1/f%2.txt").arg(i % 8).arg(i), "feature " + QByteArray::number(i) + "\n");
    for (int i = 300; i < 350; ++i)
        QFile::remove(repo.file(QStringLiteral("old/%1/f%2.txt").arg(i % 8).arg(i)));
    for (int i = 0; i < 600; ++i)
        repo.write(QStringLiteral("new/%1/g%2.txt").arg(i % 12).arg(i), "added " + QByteArray::number(i) + "\n");
    repo.commitAll(QStringLiteral("feature"));
    repo.git({"checkout", "-q", "main"});
    repo.write(QStringLiteral("main.txt"), "main moved on\n");
    repo.commitAll(QStringLiteral("main"));
    return repo;
}

enum class Cut { Kill, Term };

bool sameFile(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    return ::lstat(QFile::encodeName(a).constData(), &sa) == 0 && ::lstat(QFile::encodeName(b).constData(), &sb) == 0
           && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The merge stopped after `delay`: KILL to its whole process group as a crash or the system
// would, or the runner's TERM at the merge's time limit followed by the recovery the client
// runs after a merge that answered nothing.
void cutMerge(const GitRepo& repo, Cut cut, double delay)
{
    RunRequest merge = EngineReview::mergeRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main"));
    if (cut == Cut::Term) {
        merge.timeout = delay;
        if (test::runOffMain(merge).stdout.trimmed().isEmpty())
            (void)test::runOffMain(
                EngineReview::mergeRecoveryRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main")));
        return;
    }
    // setsid starts the merge in place (a job of a shell without job control leads no
    // group), so its process id names the session's group.
    (void)test::runOffMain(
        {.script = QStringLiteral("setsid /bin/bash -c \"$1\" qv feature main &\n"
                                  "p=$!; sleep \"$2\"; kill -KILL -- -\"$p\" 2>/dev/null; wait \"$p\""),
         .args = {merge.script, QString::number(delay, 'f', 3)},
         .cwd = repo.path(),
         .timeout = 120});
}

// Wherever a merge in the project's checkout is cut, it never leaves the checkout half
// merged: what the client does next either finishes the merge or finds the checkout as it
// was, and the next merge goes through.
TEST_F(MergeBranchTest, AMergeCutAnywhereInTheProjectCheckoutIsUndoneOrFinished)
{
    const GitRepo repo = manyFilesRepo(QStringLiteral("merge-cut"));
    const QString before = repo.head();
    const QString mergedTree = repo.git({"merge-tree", "--write-tree", "main", "feature"}).trimmed();
    const auto exactly = [&](const QString& commit) {
        return repo.head() == commit && repo.git({"status", "--porcelain", "--untracked-files=all"}).isEmpty();
    };
    const auto expectMerged = [&] {
        EXPECT_EQ(repo.git({"rev-parse", "HEAD^{tree}"}), mergedTree);
        EXPECT_EQ(repo.git({"rev-parse", "HEAD^1"}), before);
        EXPECT_EQ(repo.git({"rev-parse", "HEAD^2"}), repo.head(QStringLiteral("feature")));
        EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QString());
    };

    // One whole merge tells how long a merge takes here; cuts fall anywhere in that time.
    QElapsedTimer whole;
    whole.start();
    ASSERT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Merged{}});
    const double span = double(whole.elapsed()) / 1000.0;
    expectMerged();

    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("cut times from seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    QElapsedTimer budget;
    budget.start();
    // The first try always runs; the rest while the time lasts.
    for (int tries = 0; tries < 20 && (tries == 0 || budget.elapsed() < 120'000) && !HasFailure(); ++tries) {
        const Cut cut = tries % 2 == 0 ? Cut::Kill : Cut::Term;
        const double delay = span * random.generateDouble();
        SCOPED_TRACE((cut == Cut::Kill ? "KILL after " : "TERM after ") + std::to_string(delay) + " s");
        repo.git({"reset", "-q", "--hard", before});
        ASSERT_TRUE(exactly(before));

        cutMerge(repo, cut, delay);
        // A stop lets the merge put its lock on the index down; a KILL leaves it, as it would
        // a git's, but as a link to the merge's record, so the next merge knows it for its own.
        const QString lock = repo.file(QStringLiteral(".git/index.lock"));
        if (cut == Cut::Term) {
            EXPECT_FALSE(QFileInfo::exists(lock));
        } else if (QFileInfo::exists(lock)) {
            EXPECT_TRUE(sameFile(lock, repo.file(QStringLiteral(".git/orvane-merge"))));
        }
        if (cut == Cut::Term && !exactly(before))
            expectMerged();

        EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Merged{}});
        expectMerged();
        expectNothingLeft(repo);
    }
}

// A merge killed with its whole process group (a logout, a shutdown) gets no trap, no
// recovery and maybe no next merge: the application's start settles the checkout it left, so
// the user's own git works there again and nothing of the merge is left half done.
TEST_F(MergeBranchTest, AMergeKilledWithItsProcessGroupIsSettledAtTheApplicationsStart)
{
    const GitRepo repo = manyFilesRepo(QStringLiteral("merge-killed-start"));
    const QString before = repo.head();
    const QString mergedTree = repo.git({"merge-tree", "--write-tree", "main", "feature"}).trimmed();
    const auto clean = [&] { return repo.git({"status", "--porcelain", "--untracked-files=all"}).isEmpty(); };

    QElapsedTimer whole;
    whole.start();
    ASSERT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Merged{}});
    const double span = double(whole.elapsed()) / 1000.0;

    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("cut times from seed " + std::to_string(seed));
    QRandomGenerator random(seed);
    QElapsedTimer budget;
    budget.start();
    int locked = 0;
    for (int tries = 0; tries < 30 && (tries == 0 || budget.elapsed() < 150'000) && !HasFailure(); ++tries) {
        // The checkout is moved in the merge's later part: most cuts fall there.
        const double delay = span * (0.3 + 0.7 * random.generateDouble());
        SCOPED_TRACE("KILL after " + std::to_string(delay) + " s");
        repo.git({"reset", "-q", "--hard", before});
        ASSERT_TRUE(repo.head() == before && clean());

        cutMerge(repo, Cut::Kill, delay);
        if (QFileInfo::exists(repo.file(QStringLiteral(".git/index.lock"))))
            ++locked;

        std::optional<int> settled;
        EngineReview::settleCutMerges({repo.path(), test::makeTempDir(QStringLiteral("merge-killed-no-git"))}, &m_context,
                                      [&](int n) { settled = n; });
        ASSERT_TRUE(test::waitFor("the start-up settle", [&] { return settled.has_value(); }, std::chrono::seconds(120)));
        EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral(".git/index.lock"))));
        EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral(".git/orvane-merge"))));
        // Cut before it wrote a record or after, its scratch checkout is gone too.
        const QString list = repo.git({"worktree", "list", "--porcelain"});
        EXPECT_EQ(list.count(QStringLiteral("worktree ")), 1) << list.toStdString();
        EXPECT_TRUE(QDir(m_tmp).isEmpty()) << QDir(m_tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
        // Put back or finished, never half: the old commit or the merge, with no file changed.
        const bool merged = repo.head() != before;
        if (merged) {
            EXPECT_EQ(repo.git({"rev-parse", "HEAD^{tree}"}), mergedTree);
            EXPECT_EQ(repo.git({"rev-parse", "HEAD^1"}), before);
        }
        EXPECT_TRUE(clean()) << repo.git({"status", "--porcelain", "--untracked-files=all"}).left(2000).toStdString();

        // The user's own git works in the checkout again.
        repo.write(QStringLiteral("mine.txt"), "the user's own\n");
        const CommandResult add = test::runOffMain({.script = QStringLiteral("git add mine.txt && git -c user.email=u@example.org "
                                                                             "-c user.name=u commit -q -m mine"),
                                                    .cwd = repo.path(),
                                                    .timeout = 60});
        EXPECT_EQ(add.exitCode, 0) << add.stderr.toStdString();
    }
    std::cout << locked << " cuts left the checkout locked\n";
}

// What a merge cut while it moved the project's checkout leaves: its record in the git
// folder, naming the commit it started from, the merge commit, the branch and its process.
struct CutMerge {
    QString old;
    QString merged;
};
CutMerge leaveCutRecord(const GitRepo& repo, const QByteArray& owner)
{
    CutMerge cut;
    cut.old = repo.head(QStringLiteral("main"));
    const QString tree = repo.git({"merge-tree", "--write-tree", "main", "feature"}).trimmed();
    cut.merged = repo.git({"commit-tree", tree, "-p", "main", "-p", "feature", "-m", "Merge feature (approved via Corvathane)"})
                     .trimmed();
    test::writeFile(repo.file(QStringLiteral(".git/orvane-merge")),
                    cut.old.toUtf8() + '\n' + cut.merged.toUtf8() + "\nrefs/heads/main\n" + owner + '\n');
    return cut;
}

// Killed while it wrote the merge's files: what it wrote goes, what it removed or began to
// put back comes back, the locks its git left go, and a file that holds the user's work
// since is kept, so the next merge finds the checkout as it was but for that file.
TEST_F(MergeBranchTest, ACheckoutLeftHalfMovedIsPutBackAroundTheUsersOwnWork)
{
    GitRepo repo(QStringLiteral("merge-put-back"));
    for (const char* name : {"c.txt", "d.txt", "f.txt", "g.txt"})
        repo.write(QString::fromUtf8(name), QByteArray(name) + "\n");
    repo.commitAll(QStringLiteral("base"));
    repo.git({"checkout", "-q", "-b", "feature"});
    repo.write(QStringLiteral("a.txt"), "feature a\n");
    QFile::remove(repo.file(QStringLiteral("d.txt")));
    repo.write(QStringLiteral("dir/b.txt"), "b\n");
    repo.write(QStringLiteral("e.txt"), "e\n");
    repo.write(QStringLiteral("f.txt"), "feature f\n");
    repo.write(QStringLiteral("g.txt"), "feature g\n");
    repo.commitAll(QStringLiteral("feature"));
    repo.git({"checkout", "-q", "main"});
    repo.write(QStringLiteral("h.txt"), "h\n");
    repo.commitAll(QStringLiteral("main"));
    const CutMerge cut = leaveCutRecord(repo, "2147483646 1");
    repo.write(QStringLiteral("a.txt"), "feature a\n");
    QFile::remove(repo.file(QStringLiteral("d.txt")));
    repo.write(QStringLiteral("dir/b.txt"), "b\n");
    repo.write(QStringLiteral("e.txt"), ""); // created, killed before its content
    repo.write(QStringLiteral("f.txt"), "the user's own\n");
    repo.write(QStringLiteral("g.txt"), "g.t"); // an earlier put-back cut short
    test::writeFile(repo.file(QStringLiteral(".git/orvane-merge.index.lock")), "");
    test::writeFile(repo.file(QStringLiteral(".git/refs/heads/main.lock")), cut.merged.toUtf8() + '\n');
    test::writeFile(repo.file(QStringLiteral(".git/HEAD.lock")), "");

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::TargetDirty{}});
    EXPECT_EQ(repo.head(), cut.old);
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QStringLiteral(" M f.txt"));
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("a.txt"))), QByteArray("one\ntwo\nthree\n"));
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("d.txt"))), QByteArray("d.txt\n"));
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("g.txt"))), QByteArray("g.txt\n"));
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("f.txt"))), QByteArray("the user's own\n"));
    EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral("dir"))));
    for (const char* left : {".git/orvane-merge", ".git/orvane-merge.index", ".git/orvane-merge.index.lock",
                             ".git/refs/heads/main.lock", ".git/HEAD.lock"})
        EXPECT_FALSE(QFileInfo::exists(repo.file(QString::fromUtf8(left)))) << left;

    repo.write(QStringLiteral("f.txt"), "f.txt\n");
    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Merged{}});
    EXPECT_EQ(repo.git({"rev-parse", "HEAD^{tree}"}), repo.git({"rev-parse", cut.merged + QStringLiteral("^{tree}")}));
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QString());
    expectNothingLeft(repo);
}

// Killed after the branch moved, before the checkout's index did: the files were all
// written by then, so the recovery finishes the move and the merge counts as done.
TEST_F(MergeBranchTest, ACheckoutCutAfterItsBranchMovedIsFinished)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-finish"));
    const CutMerge cut = leaveCutRecord(repo, "2147483646 1");
    repo.write(QStringLiteral("b.txt"), "feature work\n");
    repo.git({"update-ref", "refs/heads/main", cut.merged, cut.old});
    test::writeFile(repo.file(QStringLiteral(".git/HEAD.lock")), ""); // moving the branch takes HEAD's lock too

    const CommandResult recovery =
        test::runOffMain(EngineReview::mergeRecoveryRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main")));
    EXPECT_EQ(ReviewReadings::mergeOutcome(recovery.stdout), MergeOutcome{MergeOutcome::Merged{}});
    EXPECT_EQ(repo.head(), cut.merged);
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QString());
    EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral(".git/orvane-merge"))));
    expectNothingLeft(repo);
}

// The record of a merge that still runs is that merge's: nothing of the checkout is touched
// and the second merge says why it did not go.
TEST_F(MergeBranchTest, AMergeStillMovingTheCheckoutIsLeftToFinish)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-busy"));
    // A process is its id and its start time (the 22nd field of its stat line).
    const QByteArray stat = test::readFile(QStringLiteral("/proc/self/stat"));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    ASSERT_GT(fields.size(), 19);
    const CutMerge cut = leaveCutRecord(repo, QByteArray::number(::getpid()) + ' ' + fields.at(19));
    repo.write(QStringLiteral("b.txt"), "feature work\n");

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")),
              failed(QStringLiteral("another merge into main is still running — merge again once it ends")));
    EXPECT_EQ(repo.head(), cut.old);
    EXPECT_TRUE(QFileInfo::exists(repo.file(QStringLiteral(".git/orvane-merge"))));
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("b.txt"))), QByteArray("feature work\n"));
    QFile::remove(repo.file(QStringLiteral(".git/orvane-merge")));
}

// Where nothing reaps an ended merge (a container whose first process reaps no orphans), its
// process stays a zombie: that is no merge still running. Its cut record is settled at the
// start, and its scratch checkout goes.
TEST_F(MergeBranchTest, AZombieMergeIsNoMergeStillRunning)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-zombie"));
    const pid_t zombie = ::fork();
    if (zombie == 0)
        ::_exit(0);
    ASSERT_GT(zombie, 0);
    QByteArray stat;
    ASSERT_TRUE(test::waitFor("the child to end unreaped", [&] {
        stat = test::readFile(QStringLiteral("/proc/%1/stat").arg(zombie));
        return stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
    }));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    ASSERT_GT(fields.size(), 19);
    const CutMerge cut = leaveCutRecord(repo, QByteArray::number(zombie) + ' ' + fields.at(19));
    repo.write(QStringLiteral("b.txt"), "feature work\n");
    const QString folder = m_tmp + QStringLiteral("/orvane-merge.%1.0d0d0d").arg(zombie);
    QDir().mkpath(folder);
    test::writeFile(folder + QStringLiteral("/repository"), repositoryOf(repo).toUtf8() + "\n");
    repo.git({"worktree", "add", "-q", "--detach", folder + QStringLiteral("/checkout"), "main"});

    std::optional<int> settled;
    EngineReview::settleCutMerges({repo.path()}, &m_context, [&](int n) { settled = n; });
    ASSERT_TRUE(test::waitFor("the start-up settle", [&] { return settled.has_value(); }, std::chrono::seconds(120)));
    EXPECT_EQ(settled, 1);
    EXPECT_EQ(repo.head(), cut.old);
    EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral("b.txt"))));
    EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral(".git/orvane-merge"))));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(::waitpid(zombie, nullptr, 0), zombie);
    expectNothingLeft(repo);
}

// The user edits a file while the merge commit is being made: the checkout is not moved
// over the edit, and the merge says the checkout is dirty, as it would have at the start.
TEST_F(MergeBranchTest, AFileEditedDuringTheMergeIsNeverWrittenOver)
{
    GitRepo repo = repoWithFeature(QStringLiteral("merge-edited-meanwhile"));
    repo.git({"checkout", "-q", "feature"});
    repo.write(QStringLiteral("a.txt"), "feature a\n");
    repo.commitAll(QStringLiteral("feature changes a"));
    repo.git({"checkout", "-q", "main"});
    const QString before = repo.head();
    repo.hook(QStringLiteral("prepare-commit-msg"), "printf 'edited meanwhile\\n' > '" + repo.file(QStringLiteral("a.txt")).toUtf8() + "'\n");

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::TargetDirty{}});
    EXPECT_EQ(repo.head(), before);
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("a.txt"))), QByteArray("edited meanwhile\n"));
    EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral("b.txt"))));
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QStringLiteral(" M a.txt"));
    expectNothingLeft(repo);
}

// A file git ignores where the merge adds a file or a folder of its own is the user's: the
// merge refuses, names it and keeps it.
TEST_F(MergeBranchTest, AnIgnoredFileInTheMergesWayIsNamedAndKept)
{
    GitRepo repo(QStringLiteral("merge-in-the-way"));
    repo.write(QStringLiteral(".gitignore"), "*.log\nbuild\n");
    repo.commitAll(QStringLiteral("ignore logs"));
    repo.git({"checkout", "-q", "-b", "feature"});
    repo.write(QStringLiteral("notes.log"), "the feature's\n");
    repo.write(QStringLiteral("build/keep.txt"), "the feature's\n");
    repo.git({"add", "-f", "notes.log", "build/keep.txt"});
    repo.commitAll(QStringLiteral("feature"));
    repo.git({"checkout", "-q", "main"});
    repo.write(QStringLiteral("notes.log"), "the user's own\n");
    repo.write(QStringLiteral("build"), "the user's build\n");
    const QString before = repo.head();

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")),
              failed(QStringLiteral("files that git does not track are where the merge puts its own (build, notes.log) — "
                                    "move them aside, then merge again")));
    EXPECT_EQ(repo.head(), before);
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("notes.log"))), QByteArray("the user's own\n"));
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("build"))), QByteArray("the user's build\n"));
    EXPECT_EQ(repo.git({"status", "--porcelain"}), QString());
    expectNothingLeft(repo);
}

// The user empties a file the merge changes, or cuts its last lines off, while the merge
// commit is made or just before git writes the checkout: git refuses to move the checkout
// over it, and nothing of the merge's own putting back takes the edit for a file the merge
// began to write.
TEST_F(MergeBranchTest, AFileEmptiedOrCutShortDuringTheMergeKeepsTheUsersEdit)
{
    const QString side = test::makeTempDir(QStringLiteral("merge-emptied-side"));
    // Edits the file named by EDIT_FILE as the merge starts writing the checkout: the git
    // the script's guarded calls run.
    const QString realGit = QStandardPaths::findExecutable(QStringLiteral("git"));
    ASSERT_FALSE(realGit.isEmpty());
    const QString editingGit = side + QStringLiteral("/git");
    test::writeFile(editingGit, "#!/bin/bash\n"
                                "if [ \"$1\" = read-tree ] && [ \"$2\" = -m ] && [ -n \"${EDIT_FILE-}\" ]; then\n"
                                "  printf '%s' \"$EDIT_TEXT\" > \"$EDIT_FILE\"\n"
                                "fi\n"
                                "exec '" + realGit.toUtf8() + "' \"$@\"\n");
    ASSERT_TRUE(QFile::setPermissions(editingGit, QFile::permissions(editingGit) | QFileDevice::ExeOwner));
    const QString env = side + QStringLiteral("/bash-env");
    test::writeFile(env, "ORVANE_GIT_PROGRAM='" + editingGit.toUtf8() + "'\n");
    for (const bool atCheckout : {false, true}) {
        for (const QByteArray& edit : {QByteArray(), QByteArray("one\n"), QByteArray("feature")}) {
            SCOPED_TRACE(std::string(atCheckout ? "as the checkout is written" : "as the merge commit is made")
                         + ", the user leaves \"" + edit.toStdString() + "\"");
            GitRepo repo = repoWithFeature(QStringLiteral("merge-emptied-meanwhile"));
            repo.git({"checkout", "-q", "feature"});
            repo.write(QStringLiteral("a.txt"), "feature a\n");
            repo.commitAll(QStringLiteral("feature changes a"));
            repo.git({"checkout", "-q", "main"});
            const QString before = repo.head();
            std::optional<test::ScopedEnv> bashEnv, file, text;
            if (atCheckout) {
                bashEnv.emplace("BASH_ENV", env);
                file.emplace("EDIT_FILE", repo.file(QStringLiteral("a.txt")));
                text.emplace("EDIT_TEXT", QString::fromUtf8(edit));
            } else {
                repo.hook(QStringLiteral("prepare-commit-msg"),
                          "printf '%s' '" + edit + "' > '" + repo.file(QStringLiteral("a.txt")).toUtf8() + "'\n");
            }

            EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::TargetDirty{}});
            EXPECT_EQ(repo.head(), before);
            EXPECT_EQ(test::readFile(repo.file(QStringLiteral("a.txt"))), edit);
            EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QStringLiteral(" M a.txt"));
            expectNothingLeft(repo);
        }
    }
}

// A merge cut while it wrote the checkout, where a file was emptied or cut short by the user
// before the merge began to write: only a file written since then can be the merge's own.
TEST_F(MergeBranchTest, AFileTheUserCutShortBeforeACutMergeIsKept)
{
    GitRepo repo(QStringLiteral("merge-cut-short-before"));
    repo.write(QStringLiteral("e.txt"), "e1\ne2\n");
    repo.commitAll(QStringLiteral("base"));
    repo.git({"checkout", "-q", "-b", "feature"});
    repo.write(QStringLiteral("a.txt"), "feature a\n");
    repo.write(QStringLiteral("e.txt"), "feature e\n");
    repo.commitAll(QStringLiteral("feature"));
    repo.git({"checkout", "-q", "main"});
    repo.write(QStringLiteral("a.txt"), "one\n");
    repo.write(QStringLiteral("e.txt"), "");
    const QDateTime earlier = QDateTime::currentDateTime().addSecs(-3600);
    for (const char* name : {"a.txt", "e.txt"}) {
        QFile file(repo.file(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(earlier, QFileDevice::FileModificationTime));
    }
    const CutMerge cut = leaveCutRecord(repo, "2147483646 1");

    const CommandResult recovery =
        test::runOffMain(EngineReview::mergeRecoveryRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main")));
    EXPECT_EQ(recovery.stdout, QString());
    EXPECT_EQ(repo.head(), cut.old);
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("a.txt"))), QByteArray("one\n"));
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("e.txt"))), QByteArray());
    EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral(".git/orvane-merge"))));
}

// Another git (an "add", an editor's status) holds the checkout's index while the merge is
// made: the merge does not write the index under it, so that git cannot put an index of the
// old commit back over the merge's.
TEST_F(MergeBranchTest, AnIndexHeldByAnotherGitIsNeverReplacedUnderIt)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-index-held"));
    const QString before = repo.head();
    const QString lock = repo.file(QStringLiteral(".git/index.lock"));
    repo.hook(QStringLiteral("prepare-commit-msg"),
              "cp '" + repo.file(QStringLiteral(".git/index")).toUtf8() + "' '" + lock.toUtf8() + "'\n");

    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")),
              failed(QStringLiteral("another git process is using the checkout (its index.lock exists) — "
                                    "merge again once it ends")));
    EXPECT_EQ(repo.head(), before);
    ASSERT_TRUE(QFileInfo::exists(lock)) << "the other git's lock is its own";
    EXPECT_EQ(test::readFile(lock), test::readFile(repo.file(QStringLiteral(".git/index"))));
    // The other git ends, writing its index.
    ASSERT_TRUE(QFile::remove(repo.file(QStringLiteral(".git/index"))) && QFile::rename(lock, repo.file(QStringLiteral(".git/index"))));
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QString());
    EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral("b.txt"))));

    repo.hook(QStringLiteral("prepare-commit-msg"), "exit 0\n");
    EXPECT_EQ(merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main")), MergeOutcome{MergeOutcome::Merged{}});
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QString());
    expectNothingLeft(repo);
}

// A branch that turns a tracked folder into a file merges in place; a file git ignores left
// in that folder stops it and is named.
TEST_F(MergeBranchTest, AFolderTheMergeTurnsIntoAFileGivesWayUnlessItHoldsTheUsersFiles)
{
    for (const char* users : {"", "x/mine.log", "x/z/deep.log"}) {
        SCOPED_TRACE(std::string("the user's file: ") + users);
        GitRepo repo(QStringLiteral("merge-folder-to-file"));
        repo.write(QStringLiteral(".gitignore"), "*.log\n");
        repo.write(QStringLiteral("x/y.txt"), "y\n");
        repo.write(QStringLiteral("x/z/w.txt"), "w\n");
        repo.commitAll(QStringLiteral("a folder"));
        repo.git({"checkout", "-q", "-b", "feature"});
        repo.git({"rm", "-q", "-r", "x"});
        repo.write(QStringLiteral("x"), "now a file\n");
        repo.commitAll(QStringLiteral("the folder becomes a file"));
        repo.git({"checkout", "-q", "main"});
        const QString before = repo.head();
        if (*users)
            repo.write(QString::fromUtf8(users), "the user's own\n");

        const MergeOutcome outcome = merge(repo.path(), QStringLiteral("feature"), QStringLiteral("main"));
        if (!*users) {
            EXPECT_EQ(outcome, MergeOutcome{MergeOutcome::Merged{}});
            EXPECT_EQ(repo.git({"rev-parse", "HEAD^{tree}"}), repo.git({"merge-tree", "--write-tree", before, "feature"}).trimmed());
            EXPECT_EQ(test::readFile(repo.file(QStringLiteral("x"))), QByteArray("now a file\n"));
            EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all", "--ignored"}), QString());
        } else {
            EXPECT_EQ(outcome, failed(QStringLiteral("files that git does not track are where the merge puts its own (x) — "
                                                     "move them aside, then merge again")));
            EXPECT_EQ(repo.head(), before);
            EXPECT_EQ(test::readFile(repo.file(QString::fromUtf8(users))), QByteArray("the user's own\n"));
            EXPECT_EQ(test::readFile(repo.file(QStringLiteral("x/y.txt"))), QByteArray("y\n"));
        }
        expectNothingLeft(repo);
    }
}

// Killed while it turned a file into a folder: the folder's files go and the file comes back.
TEST_F(MergeBranchTest, AFileTheCutMergeTurnedIntoAFolderIsPutBack)
{
    GitRepo repo(QStringLiteral("merge-file-to-folder"));
    repo.write(QStringLiteral("x"), "a file\n");
    repo.commitAll(QStringLiteral("a file"));
    repo.git({"checkout", "-q", "-b", "feature"});
    repo.git({"rm", "-q", "x"});
    repo.write(QStringLiteral("x/y.txt"), "y\n");
    repo.commitAll(QStringLiteral("the file becomes a folder"));
    repo.git({"checkout", "-q", "main"});
    const CutMerge cut = leaveCutRecord(repo, "2147483646 1");
    ASSERT_TRUE(QFile::remove(repo.file(QStringLiteral("x"))));
    repo.write(QStringLiteral("x/y.txt"), "y\n");

    const CommandResult recovery =
        test::runOffMain(EngineReview::mergeRecoveryRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main")));
    EXPECT_EQ(recovery.stdout, QString());
    EXPECT_EQ(repo.head(), cut.old);
    EXPECT_EQ(test::readFile(repo.file(QStringLiteral("x"))), QByteArray("a file\n"));
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QString());
    expectNothingLeft(repo);
}

// Names git would read otherwise when handed them one a line (a leading quote, a line
// break, a carriage return) are put back like any other, and so are the rest.
TEST_F(MergeBranchTest, OddFileNamesArePutBackWithTheRest)
{
    const QStringList names{QStringLiteral("\"bad"), QStringLiteral("\"q\" x"), QStringLiteral("two\nlines"),
                            QStringLiteral("ends\r"), QStringLiteral("plain.txt")};
    GitRepo repo(QStringLiteral("merge-odd-names"));
    for (const QString& name : names)
        repo.write(name, "old " + name.toUtf8() + "\n");
    repo.commitAll(QStringLiteral("odd names"));
    repo.git({"checkout", "-q", "-b", "feature"});
    for (const QString& name : names)
        repo.write(name, "new " + name.toUtf8() + "\n");
    repo.commitAll(QStringLiteral("feature"));
    repo.git({"checkout", "-q", "main"});
    const CutMerge cut = leaveCutRecord(repo, "2147483646 1");
    for (const QString& name : names)
        repo.write(name, "new " + name.toUtf8() + "\n");

    const CommandResult recovery =
        test::runOffMain(EngineReview::mergeRecoveryRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main")));
    EXPECT_EQ(recovery.stdout, QString());
    EXPECT_EQ(repo.head(), cut.old);
    for (const QString& name : names)
        EXPECT_EQ(test::readFile(repo.file(name)), "old " + name.toUtf8() + "\n") << name.toStdString();
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QString());
    expectNothingLeft(repo);
}

// Cut after the branch moved, with a change the user staged since (once the merge's lock was
// gone): the index is brought to the merge commit and keeps what was staged, on a path of the
// merge too, so committing never undoes the merge.
TEST_F(MergeBranchTest, AFinishedCutBringsTheIndexToTheMergeAndKeepsWhatWasStaged)
{
    const struct {
        const char* name;
        QString path;
        bool removed;
        QString status;
    } cases[] = {
        {"a change elsewhere", QStringLiteral("a.txt"), false, QStringLiteral("M  a.txt")},
        {"a change on a path of the merge", QStringLiteral("b.txt"), false, QStringLiteral("M  b.txt")},
        {"a removal", QStringLiteral("a.txt"), true, QStringLiteral("D  a.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GitRepo repo = repoWithFeature(QStringLiteral("merge-finish-staged"));
        const CutMerge cut = leaveCutRecord(repo, "2147483646 1");
        repo.write(QStringLiteral("b.txt"), "feature work\n");
        repo.git({"update-ref", "refs/heads/main", cut.merged, cut.old});
        if (c.removed) {
            repo.git({"rm", "-q", "--", c.path});
        } else {
            repo.write(c.path, "staged by the user\n");
            repo.git({"add", "--", c.path});
        }

        const CommandResult recovery =
            test::runOffMain(EngineReview::mergeRecoveryRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main")));
        EXPECT_EQ(ReviewReadings::mergeOutcome(recovery.stdout), MergeOutcome{MergeOutcome::Merged{}});
        EXPECT_EQ(repo.head(), cut.merged);
        EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), c.status);
        if (!c.removed) {
            EXPECT_EQ(repo.git({"show", ":" + c.path}), QStringLiteral("staged by the user"));
        }
        EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral(".git/orvane-merge"))));
        expectNothingLeft(repo);
    }
}

// The finish writes the checkout's index too: while another git holds it, the finish waits
// for a later run, says why, and keeps its record for it.
TEST_F(MergeBranchTest, AFinishLeavesAnIndexHeldByAnotherGitForLater)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-finish-held"));
    const CutMerge cut = leaveCutRecord(repo, "2147483646 1");
    repo.write(QStringLiteral("b.txt"), "feature work\n");
    repo.git({"update-ref", "refs/heads/main", cut.merged, cut.old});
    const QString index = repo.file(QStringLiteral(".git/index"));
    const QString lock = repo.file(QStringLiteral(".git/index.lock"));
    ASSERT_TRUE(QFile::copy(index, lock));
    const QByteArray held = test::readFile(index);

    const CommandResult waiting =
        test::runOffMain(EngineReview::mergeRecoveryRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main")));
    EXPECT_EQ(ReviewReadings::mergeOutcome(waiting.stdout),
              failed(QStringLiteral("another git process is using the checkout (its index.lock exists) — merge again once it ends")));
    EXPECT_EQ(test::readFile(index), held);
    EXPECT_EQ(test::readFile(lock), held) << "the other git's lock is its own";
    EXPECT_TRUE(QFileInfo::exists(repo.file(QStringLiteral(".git/orvane-merge"))));

    ASSERT_TRUE(QFile::remove(lock));
    const CommandResult finished =
        test::runOffMain(EngineReview::mergeRecoveryRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main")));
    EXPECT_EQ(ReviewReadings::mergeOutcome(finished.stdout), MergeOutcome{MergeOutcome::Merged{}});
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QString());
    EXPECT_FALSE(QFileInfo::exists(repo.file(QStringLiteral(".git/orvane-merge"))));
    expectNothingLeft(repo);
}

// Another merge looking at the checkout while a merge writes its record finds the record
// whole or not at all, and so never takes it for one whose merge is gone.
TEST_F(MergeBranchTest, AMergesRecordIsNeverSeenHalfWritten)
{
    const GitRepo repo = repoWithFeature(QStringLiteral("merge-record-whole"));
    const QString side = test::makeTempDir(QStringLiteral("merge-record-side"));
    const QString hold = side + QStringLiteral("/hold");
    test::writeFile(hold, "");
    // Holds the merge in the writing of its record, until the test lets it go.
    const QString env = side + QStringLiteral("/bash-env");
    test::writeFile(env, "printf() {\n"
                         "  case \"$*\" in *refs/heads/main*)\n"
                         "    if [ -e \"$HOLD\" ]; then : > \"$HOLD.reached\"\n"
                         "      n=0; while [ -e \"$HOLD\" ] && [ $n -lt 1200 ]; do sleep 0.05; n=$((n + 1)); done\n"
                         "    fi ;;\n"
                         "  esac\n"
                         "  builtin printf \"$@\"\n"
                         "}\n");
    const test::ScopedEnv bashEnv("BASH_ENV", env);
    const test::ScopedEnv holdEnv("HOLD", hold);

    std::optional<MergeOutcome> outcome;
    m_client.review().mergeBranch(repo.path(), QStringLiteral("feature"), QStringLiteral("main"), &m_context,
                                  [&](MergeOutcome o) { outcome = std::move(o); });
    ASSERT_TRUE(test::waitFor([&] { return QFileInfo::exists(hold + QStringLiteral(".reached")); }, std::chrono::seconds(60)));
    const QString record = repo.file(QStringLiteral(".git/orvane-merge"));
    if (QFileInfo::exists(record)) {
        EXPECT_EQ(test::readFile(record).count('\n'), 4) << test::readFile(record).toStdString();
    }
    const CommandResult other =
        test::runOffMain(EngineReview::mergeRecoveryRequest(repo.path(), QStringLiteral("feature"), QStringLiteral("main")));
    EXPECT_EQ(other.stdout, QString());
    QFile::remove(hold);

    ASSERT_TRUE(test::waitFor([&] { return outcome.has_value(); }, std::chrono::seconds(120)));
    EXPECT_EQ(*outcome, MergeOutcome{MergeOutcome::Merged{}});
    EXPECT_EQ(repo.git({"status", "--porcelain", "--untracked-files=all"}), QString());
    expectNothingLeft(repo);
}

TEST(MergeOutcomeTest, ReadsTheAnswerByItsPrefixInOrder)
{
    const struct {
        const char* answer;
        MergeOutcome outcome;
    } cases[] = {
        {"MERGED\n", {MergeOutcome::Merged{}}},
        {"  SAME", {MergeOutcome::SameBranch{}}},
        {"NOTREACHED", {MergeOutcome::NotReached{}}},
        {"DIRTY", {MergeOutcome::TargetDirty{}}},
        {"CONFLICT", {MergeOutcome::Conflicts{}}},
        {"FAIL:", {MergeOutcome::Failed{QString()}}},
        {"FAIL:target x not found", {MergeOutcome::Failed{QStringLiteral("target x not found")}}},
        {"Merged", {MergeOutcome::Failed{QStringLiteral("Merged")}}},
        {"", {MergeOutcome::Failed{QStringLiteral("merge failed")}}},
        {" \n\t", {MergeOutcome::Failed{QStringLiteral("merge failed")}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReviewReadings::mergeOutcome(QString::fromUtf8(c.answer)), c.outcome) << c.answer;
}

} // namespace
} // namespace orvane
