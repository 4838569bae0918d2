/*
 * Most tests build a small git repository, describe a finished task on it, load the review package
 * and compare it with what git itself says. The run folder tests also lay out the files of a run
 * under a temporary state folder: evidence, reports, review notes and the scope record. Several of
 * them change those files or the task and load again, so the order of writes and loads within a
 * test matters. One test stops at the query made for the branch script and needs no repository.
 */
#include "ReviewTestSupport.h"

#include "dispatch/review/ReviewBranchScript.h"
#include "dispatch/review/ReviewPackageLoader.h"
#include "model/work/MergeReadiness.h"

#include <QDir>
#include <QFile>

using namespace orvane;
using namespace orvane::test;
using namespace orvane::test::review;

namespace {

// Loads on a thread of its own and waits in get(), so the references the lambda captures outlive
// its run. The default paths are made anew for each call: an empty state folder, in which no run
// can be found.
std::optional<ReviewPackage> loadOff(const BacklogTask& task, const std::vector<SupervisorInstance>& instances = {},
                                     const SupervisorPaths& paths = SupervisorPaths{makeTempDir(u("no-engine"))})
{
    return std::async(std::launch::async, [&] { return ReviewPackageLoader::loadNow(task, instances, paths); }).get();
}

} // namespace

TEST(ReviewPackageLoader, ABoundBranchIsReviewedAgainstItsBaseIntoItsBaseBranch)
{
    // develop is one commit ahead of main and the feature starts from develop. A diff against main
    // would also list d.txt, so the single changed file below shows that the right base was used.
    Repo repo(u("review-develop"));
    repo.git({u("branch"), u("develop")});
    repo.git({u("checkout"), u("-q"), u("develop")});
    repo.commit(u("d.txt"), "on develop only\n", u("develop work"));
    repo.git({u("checkout"), u("-q"), u("main")});
    // Read before the feature branch is made: this commit is the expected base.
    const QString base = repo.head(u("develop"));
    const QString head = repo.branchWith(u("corvathane/feature"), u("hello.txt"), "hello\nworld\n", u("develop"));
    // A newer branch of another task is never taken instead.
    repo.branchWith(u("corvathane/task-OTHER000"), u("other.txt"), "other\n");

    BacklogTask task = finishedTask(repo.path(), u("corvathane/feature"));
    task.boundBaseBranch = u("develop");
    const auto package = loadOff(task);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->branch, u("corvathane/feature"));
    EXPECT_EQ(package->baseBranch, u("develop"));
    EXPECT_EQ(package->mergeTarget, u("develop")) << "merging into main would bring develop's unreviewed commit";
    EXPECT_EQ(package->baseRef, base);
    EXPECT_EQ(package->headSHA, head);
    ASSERT_EQ(package->changedFiles.size(), 1u);
    // Two lines added and none removed, as the file is new on the branch.
    EXPECT_EQ(package->changedFiles[0], (DiffFile{u("hello.txt"), 2, 0}));
    EXPECT_EQ(package->insertions, 2);
    ASSERT_EQ(package->commits.size(), 1u);
    EXPECT_TRUE(package->commits[0].endsWith(u("work on corvathane/feature")));
    EXPECT_TRUE(package->diffText.contains(u("+hello")));
    EXPECT_FALSE(package->truncatedDiff);
    EXPECT_FALSE(package->mismatch);
}

// A task that worked in a copy of its own is based on the copy's branch, an engine branch:
// its work is merged into the default branch, not into the copy's branch, and still diffed
// against the base it started from.
TEST(ReviewPackageLoader, ATaskBasedOnAnEngineBranchIsMergedIntoTheDefaultBranch)
{
    // Three levels: main, then the copy's branch with copy.txt, then the run's branch with
    // work.txt. Diffed against main the package would hold two files; against the copy's branch it
    // holds one.
    Repo repo(u("review-copy-base"));
    repo.branchWith(u("corvathane/task-ABCD1234"), u("copy.txt"), "copy\n");
    const QString base = repo.head(u("corvathane/task-ABCD1234"));
    repo.branchWith(u("corvathane/run-1"), u("work.txt"), "work\n", u("corvathane/task-ABCD1234"));

    BacklogTask task = finishedTask(repo.path(), u("corvathane/run-1"));
    task.boundBaseBranch = u("corvathane/task-ABCD1234");
    const auto package = loadOff(task);
    ASSERT_TRUE(package);
    EXPECT_EQ(package->mergeTarget, u("main"));
    EXPECT_EQ(package->baseRef, base);
    ASSERT_EQ(package->changedFiles.size(), 1u);
    EXPECT_EQ(package->changedFiles[0].path, u("work.txt"));
}

TEST(ReviewPackageLoader, WhichBranchIsReviewed)
{
    // The task's own branch name is known only once the task is made, so the table writes "own"
    // and the loop puts the real name in.
    struct Case {
        const char* name;
        std::optional<QString> bound;
        bool ownExists;
        std::optional<QString> branch;   // reviewed; "own" stands for the task's own name
        bool missing;
    };
    // A bound name is taken literally: when it is gone, the package reports it missing even though
    // the task's own branch exists. The option-like name comes back unchanged and missing, as any
    // other unknown branch would.
    const std::vector<Case> cases{
        {"bound outside the prefix, exactly as given", u("feature/x"), true, u("feature/x"), false},
        {"bound and deleted", u("corvathane/gone"), true, u("corvathane/gone"), true},
        {"none bound: the task's own branch", std::nullopt, true, u("own"), false},
        {"none bound and no own branch: missing, not another task's", std::nullopt, false, u("own"), true},
        {"an empty bound value counts as none given", u(""), true, u("own"), false},
        {"a name that reads as an option", u("--output=/tmp/x"), true, u("--output=/tmp/x"), true},
    };
    // One repository serves all the cases, so the branches of earlier rounds stay in it.
    Repo repo(u("review-which"));
    repo.branchWith(u("feature/x"), u("x.txt"), "x\n");
    for (const Case& c : cases) {
        BacklogTask task = finishedTask(repo.path(), c.bound);
        const QString own = ownBranch(task);
        // The case without an own branch relies on ownBranch giving this task a name no earlier
        // round has created.
        if (c.ownExists)
            repo.branchWith(own, u("own.txt"), "own\n");
        // The newest "corvathane/" branch belongs to some other task.
        repo.branchWith(u("corvathane/task-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper(),
                        u("other.txt"), "other\n");
        const auto package = loadOff(task);
        ASSERT_TRUE(package) << c.name;
        const QString expected = *c.branch == u("own") ? own : *c.branch;
        EXPECT_EQ(package->branch, expected) << c.name;
        if (c.missing) {
            // A missing branch still yields a package that names it, with the mismatch sentence in
            // place of a head and files.
            EXPECT_EQ(package->mismatch, u("The bound branch ‘") + expected + u("’ no longer exists in the repo.")) << c.name;
            EXPECT_FALSE(package->headSHA) << c.name;
            EXPECT_TRUE(package->changedFiles.empty()) << c.name;
        } else {
            EXPECT_FALSE(package->mismatch) << c.name;
            EXPECT_EQ(package->headSHA, repo.head(expected)) << c.name;
            EXPECT_EQ(package->mergeTarget, u("main")) << c.name;
        }
    }
}

TEST(ReviewPackageLoader, TargetsAndBasesOfOtherLayouts)
{
    // The reviewed branch is the only default branch: no target.
    Repo lone(u("review-lone"));
    // The second commit gives main a parent, which `main^` needs when master is created further
    // down.
    lone.commit(u("b.txt"), "b\n", u("second"));
    auto package = loadOff(finishedTask(lone.path(), u("main")));
    ASSERT_TRUE(package);
    EXPECT_EQ(package->mergeTarget, std::nullopt);
    // With no other branch to compare with, the base is main's own head.
    EXPECT_EQ(package->baseRef, lone.head(u("main")));

    // main reviewed beside master: master is the target.
    lone.git({u("branch"), u("master"), u("main^")});
    package = loadOff(finishedTask(lone.path(), u("main")));
    ASSERT_TRUE(package);
    EXPECT_EQ(package->mergeTarget, u("master"));

    // No main, master or develop and a root commit: the base is the branch itself.
    Repo root(u("review-root"), u("corvathane/solo"));
    package = loadOff(finishedTask(root.path(), u("corvathane/solo")));
    // The package exists, but with base and head on the same commit it has nothing to show.
    ASSERT_TRUE(package);
    EXPECT_EQ(package->baseBranch, std::nullopt);
    EXPECT_EQ(package->baseRef, root.head());
    EXPECT_TRUE(package->changedFiles.empty());
}

TEST(ReviewPackageLoader, ABaseCommitThatIsNoObjectNameIsLeftOut)
{
    // Only queryFor is called, so neither "/p" nor the branch has to exist. In turn the texts are
    // a revision expression, a shell substitution, hex that is too short, hex in capitals and an
    // option. Each leaves the base commit unset; seven lower-case hex digits, as in "0123abc"
    // below, are kept.
    for (const char* text : {"HEAD~1", "$(touch pwned)", "abc", "ABCDEF1", "--all"}) {
        BacklogTask task = finishedTask(u("/p"), u("b"));
        task.boundBaseSHA = u(text);
        EXPECT_EQ(ReviewBranchScript::queryFor(task, nullptr).baseCommit, std::nullopt) << text;
    }
    BacklogTask task = finishedTask(u("/p"), u("b"));
    task.boundBaseSHA = u("0123abc");
    EXPECT_EQ(ReviewBranchScript::queryFor(task, nullptr).baseCommit, u("0123abc"));
}

TEST(ReviewPackageLoader, ALargeBranchIsCutAtItsLimits)
{
    Repo repo(u("review-large"));
    repo.git({u("checkout"), u("-q"), u("-b"), u("corvathane/large")});
    // Each commit adds a file of its own with 2,001 bytes. That makes 51 commits, one over the 50
    // the package lists, and about 102,000 bytes of content, well over the 80,000 at which the
    // diff is cut. The file list has no such limit at 51 and stays whole.
    for (int i = 0; i < 51; ++i)
        repo.commit(u("f%1.txt").arg(i), QByteArray(2000, 'a' + i % 26) + '\n', u("commit %1").arg(i));
    repo.git({u("checkout"), u("-q"), u("main")});
    const auto package = loadOff(finishedTask(repo.path(), u("corvathane/large")));
    ASSERT_TRUE(package);
    EXPECT_EQ(package->changedFiles.size(), 51u);
    EXPECT_EQ(package->commits.size(), 50u);
    EXPECT_TRUE(package->truncatedDiff);
    // Measured in UTF-8, because the limit counts bytes while a QString counts UTF-16 units.
    EXPECT_LE(package->diffText.toUtf8().size(), ReviewPackage::kDiffCutBytes);
}

TEST(ReviewPackageLoader, NoProjectOrAMissingFolder)
{
    // A task without a project gives no package at all. A project path that leads nowhere still
    // gives one, with the name taken from the path's last part and the rest unset.
    BacklogTask task = finishedTask(u("/p"));
    task.projectPath.reset();
    EXPECT_EQ(loadOff(task), std::nullopt);

    const QString gone = makeTempDir(u("review-gone")) + u("/my app");
    const auto package = loadOff(finishedTask(gone, u("main")));
    ASSERT_TRUE(package);
    EXPECT_EQ(package->projectName, u("my app"));
    EXPECT_FALSE(package->branch);
    EXPECT_FALSE(package->evidence);

    // A regular file where the folder should be: nothing to review, and no error.
    const QString file = makeTempDir(u("review-file")) + u("/app");
    writeFile(file, "not a folder");
    const auto onFile = loadOff(finishedTask(file, u("main")));
    ASSERT_TRUE(onFile);
    EXPECT_FALSE(onFile->branch);
    EXPECT_FALSE(onFile->mismatch);
    EXPECT_TRUE(onFile->changedFiles.empty());
}

// Each test gets a fresh fixture with its own repository, state folder and bound task, so files
// written by one test do not reach another. The run folder starts empty, and a test adds just the
// files it is about.
class ReviewRunFolderTest : public ::testing::Test {
protected:
    // The state path is canonical because tests compare report folders as text with paths built
    // from it. The run folder is created here, so the bound id "r1" leads to a real folder even
    // before a test writes into it.
    ReviewRunFolderTest()
        : repo(u("review-run"))
        , state(QDir(makeTempDir(u("review-run-state"))).canonicalPath())
    {
        head = repo.branchWith(u("corvathane/run"), u("hello.txt"), "hello\n");
        base = repo.head(u("main"));
        run = state + u("/runs/r1");
        QDir().mkpath(run);
        task = finishedTask(repo.path(), u("corvathane/run"));
        task.boundRunID = u("r1");
    }
    // Uses `task` as it stands at the call, so a test changes its bound values first and then
    // loads again.
    std::optional<ReviewPackage> load(const std::vector<SupervisorInstance>& instances = {})
    {
        return loadOff(task, instances, SupervisorPaths{state});
    }
    // Takes a session's name and replaces the record that session already has, which lets one
    // session serve many cases.
    void evidenceIn(const QString& session, const QJsonObject& evidence)
    {
        writeFile(run + u("/evidence/") + session + u("/evidence.json"), jsonBytes(evidence));
    }
    // Unlike evidenceIn, this takes the report folder itself, so the same helper writes the run's
    // report and a session's.
    void reportIn(const QString& folder, const QString& title)
    {
        writeFile(folder + u("/report.json"), jsonBytes({{u("format"), u("notes")}, {u("title"), title}, {u("body"), u("b")}}));
    }

    Repo repo;
    QString state;
    QString run;
    QString head;
    QString base;
    BacklogTask task;
};

TEST_F(ReviewRunFolderTest, EvidenceCountsOnlyForThisProjectAndBase)
{
    struct Case {
        const char* name;
        QString projectDir;
        QString baseSHA;
        bool kept;
    };
    // Evidence is dropped when it names a different project or base. Naming neither contradicts
    // nothing, so the last record is kept.
    const std::vector<Case> cases{
        {"this project and base", repo.path(), base, true},
        {"another base", repo.path(), u("0000000000000000000000000000000000000000"), false},
        {"another folder", makeTempDir(u("elsewhere")), base, false},
        {"no folder or base named", u(""), u(""), true},
    };
    task.boundSessionID = u("s1");
    for (const Case& c : cases) {
        evidenceIn(u("s1"), evidenceObject(c.projectDir, c.baseSHA, head));
        const auto package = load();
        ASSERT_TRUE(package) << c.name;
        EXPECT_EQ(package->evidence.has_value(), c.kept) << c.name;
    }
    // Without a session the newest record of the run counts.
    task.boundSessionID.reset();
    // The record left in s1 would count too, so the head tells which was read. "feedface" is not
    // the branch's head and is kept all the same: whether evidence fits the head is judged later,
    // by ReviewJudgement.
    evidenceIn(u("later"), evidenceObject(repo.path(), base, u("feedface")));
    const auto package = load();
    ASSERT_TRUE(package && package->evidence);
    EXPECT_EQ(package->evidence->headSHA, u("feedface"));
}

TEST_F(ReviewRunFolderTest, ReviewFilesScopeAndTheRunsOwnReportWin)
{
    task.boundSessionID = u("s1");
    writeFile(run + u("/reports/review.json"), jsonBytes({{u("state"), u("done")}, {u("disposition"), u("passed")}}));
    writeFile(run + u("/scope-violation.json"), "{\"count\": 2}");
    // At first only the session has a report, so it is the one used; the steps below add the run's
    // own and then spoil it.
    reportIn(run + u("/evidence/s1/report"), u("session's"));
    auto package = load();
    ASSERT_TRUE(package);
    EXPECT_EQ(package->disposition, u("passed"));
    EXPECT_EQ(package->scopeViolationCount, 2);
    ASSERT_TRUE(package->reportManifest);
    EXPECT_EQ(package->reportManifest->title, u("session's"));

    // Both reports now exist and the session's is unchanged, so the new title shows that the run's
    // comes first.
    reportIn(run + u("/report"), u("run's"));
    package = load();
    ASSERT_TRUE(package && package->reportManifest);
    EXPECT_EQ(package->reportManifest->title, u("run's"));
    EXPECT_EQ(package->reportDirectory, run + u("/report"));

    // A manifest that does not decode is passed over.
    writeFile(run + u("/report/report.json"), "{not json");
    package = load();
    ASSERT_TRUE(package && package->reportManifest);
    EXPECT_EQ(package->reportManifest->title, u("session's"));
}

// The engine's record of changes outside the task's write paths, as its own test holds it to
// the fixture: the package counts them, and the merge hint sends the user to look first.
TEST_F(ReviewRunFolderTest, TheEnginesScopeRecordStopsTheMergeWithItsHint)
{
    // The path needs ORVANE_SOURCE_DIR in the environment. The check on the next line ends the
    // test when nothing was read, before an empty record could be taken for the engine's.
    const QByteArray fixture = readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/tests/fixtures/engine/scope-violation.json"));
    ASSERT_FALSE(fixture.isEmpty());
    writeFile(run + u("/reports/review.json"), jsonBytes({{u("state"), u("done")}, {u("disposition"), u("passed")}}));
    writeFile(run + u("/scope-violation.json"), fixture);
    const auto package = load();
    ASSERT_TRUE(package);
    EXPECT_EQ(package->scopeViolationCount, 1);
    const MergeReadiness readiness = MergeReadiness::make(TaskReviewKind::Changes, &*package, std::nullopt, true);
    EXPECT_TRUE(readiness.outsideScope);
    EXPECT_EQ(ReviewPackage::mergeHint(readiness), u("Є зміни поза межами задачі — перевір їх у Review, перш ніж приймати."));

    // Once the engine takes the record away (the change moved inside), nothing stands in the way of it.
    QFile::remove(run + u("/scope-violation.json"));
    // A package is a picture of the files at the time of loading, so the removal shows only after
    // another load.
    const auto cleared = load();
    ASSERT_TRUE(cleared);
    EXPECT_FALSE(MergeReadiness::make(TaskReviewKind::Changes, &*cleared, std::nullopt, true).outsideScope);
}

TEST_F(ReviewRunFolderTest, TheInstanceFillsWhatTheTaskLeavesOpenButNeverOverrules)
{
    SupervisorInstance instance;
    instance.slug = u("inst");
    instance.projectPath = repo.path();
    instance.runID = u("r1");
    instance.branch = u("corvathane/run");
    instance.sessionID = u("s9");
    evidenceIn(u("s9"), evidenceObject(repo.path(), base, head));

    // Unset values are open for the instance to fill. Without it the task would have neither the
    // bound branch nor the run folder holding the evidence of s9.
    task.boundBranch.reset();
    task.boundRunID.reset();
    auto package = load({instance});
    ASSERT_TRUE(package);
    EXPECT_EQ(package->branch, u("corvathane/run"));
    EXPECT_TRUE(package->evidence);

    // The task's own value wins, even an empty one.
    task.boundSessionID = u("");
    package = load({instance});
    ASSERT_TRUE(package);
    EXPECT_FALSE(package->evidence);
}

TEST(ReviewPackageLoader, ASubFolderProjectAndALinkedWorktreeSeeTheRepositorysBranch)
{
    Repo repo(u("review-sub"));
    repo.commit(u("app/readme.txt"), "the app\n", u("the app folder"));
    const QString head = repo.branchWith(u("corvathane/sub"), u("app/hello.txt"), "hello\n");
    const QString sub = repo.path() + u("/app");
    // canonicalPath gives an empty string for a path that does not exist, so it is applied to the
    // temporary folder and the new name is added afterwards.
    const QString linked = QDir(makeTempDir(u("review-linked"))).canonicalPath() + u("/copy");
    // Detached, because git refuses to check out main in a second worktree while the first has it.
    repo.git({u("worktree"), u("add"), u("-q"), u("--detach"), linked, u("main")});
    for (const QString& folder : {sub, linked}) {
        const auto package = loadOff(finishedTask(folder, u("corvathane/sub")));
        ASSERT_TRUE(package) << folder.toStdString();
        EXPECT_EQ(package->headSHA, head) << folder.toStdString();
        ASSERT_EQ(package->changedFiles.size(), 1u) << folder.toStdString();
        // Paths are relative to the root of the repository, even when the project is the app
        // folder itself.
        EXPECT_EQ(package->changedFiles[0].path, u("app/hello.txt")) << folder.toStdString();
    }
}
