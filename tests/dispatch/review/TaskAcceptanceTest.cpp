/*
 * Runs TaskAcceptance against a real git repository and model, with the neighbours faked, and
 * checks the answered sentence together with the traces left behind: task state, toasts, events
 * and branch heads. The fixture prepares a task that can be accepted; a test then changes the
 * repository, the project, the records or the task and calls accept(), which waits for the
 * asynchronous answer. Delivery mode and remote decide between a local merge and a pull request,
 * and the pull request tests steer gh through environment variables that are set just before the
 * call and cleared right after it.
 */
#include "ReviewTestSupport.h"

#include "core/BusyCount.h"
#include "dispatch/review/ReviewRecords.h"
#include "dispatch/review/TaskAcceptance.h"
#include "model/work/Evidence.h"
#include "persistence/BacklogStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProjectsStore.h"

using namespace orvane;
using namespace orvane::test;
using namespace orvane::test::review;

namespace {

// A finished task whose worker committed "hello.txt" on its own branch, reviewed as passed and
// verified on its head: everything acceptance needs.
class AcceptanceTest : public ::testing::Test {
protected:
    // The parts have to agree: the evidence names the head returned by branchWith, and the passed
    // review is stored under the run id bound to the task. The task enters the backlog last, so
    // the stored copy already carries its branch and run.
    AcceptanceTest()
        : repo(u("accept"))
        , model(u("accept"))
        , acceptance(*model.model, records, busy, neighbours)
    {
        task = finishedTask(repo.path());
        branch = ownBranch(task);
        task.boundBranch = branch;
        task.boundRunID = u("r1");
        head = repo.branchWith(branch, u("hello.txt"), "hello\n");
        mainBefore = repo.head(u("main"));
        model.reviewPassed(u("r1"));
        records.recordEvidence(task.id, *Evidence::fromJson(evidenceObject(u(""), u(""), head)));
        model.model->backlog().add(task);
    }

    struct Answered {
        QString sentence;
        bool accepted = false;
    };
    // Returns nullopt when no answer arrives in time, so callers assert on the result before
    // reading it. It also checks after every acceptance that the busy mark was released, whether
    // the task was accepted or refused.
    std::optional<Answered> accept(const std::optional<ReviewPackage>& shown = std::nullopt)
    {
        std::optional<Answered> answered;
        // Acceptance is handed the fixture's own task, not the stored one, so a test can alter the
        // member and skip the backlog update.
        acceptance.acceptTask(task, shown, [&](const QString& sentence, bool accepted) { answered = Answered{sentence, accepted}; });
        EXPECT_TRUE(waitFor("the acceptance", [&] { return answered.has_value(); }, std::chrono::seconds(120)));
        EXPECT_FALSE(busy.busy());
        return answered;
    }
    // Reads the stored task, because the fixture's member keeps the state it was created with.
    [[nodiscard]] TaskState state() const { return model.model->backlog().task(task.id)->state; }
    [[nodiscard]] QList<ToastMessage> toasts() const { return model.model->toasts(); }
    // A nullopt delivery or remote stands for a project where that fact is not set. The project id
    // is written to the member and to the backlog, so both copies point at the same project.
    void makeProject(std::optional<DeliveryMode> delivery, const std::optional<QString>& remote)
    {
        const Project project = model.model->projects().addProject(repo.path());
        model.model->projects().setDelivery(project.id, delivery);
        model.model->projects().setGitFacts(project.id, remote, u("main"));
        task.projectID = project.id;
        model.model->backlog().update(task);
    }

    // Members are built in declaration order, and the constructor of acceptance is given the
    // model, records, busy count and neighbours, so these have to stay above it. Destruction runs
    // in reverse, which ends acceptance first.
    Repo repo;
    ReviewModel model;
    ReviewRecords records;
    BusyCount busy;
    FakeNeighbours neighbours;
    TaskAcceptance acceptance;
    BacklogTask task;
    QString branch;
    QString head;
    QString mainBefore;
};

} // namespace

TEST_F(AcceptanceTest, AMergeThatGoesThroughPutsTheWorkOnMainAndClosesTheTask)
{
    const auto answered = accept();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answered->accepted);
    EXPECT_EQ(answered->sentence, u("Done — merged ") + branch + u(" → main. “Add the greeting” is closed."));
    EXPECT_EQ(repo.git({u("show"), u("main:hello.txt")}), u("hello"));
    // Main has not moved since the branch was cut, so git could have fast-forwarded. Finding this
    // subject at the tip of main shows that a merge commit was made anyway.
    EXPECT_EQ(repo.git({u("log"), u("-1"), u("--format=%s"), u("main")}), u("Merge ") + branch + u(" (approved via Corvathane)"));
    EXPECT_EQ(repo.head(branch), head) << "the task's branch is kept";
    EXPECT_EQ(state(), TaskState::Merged);
    const AppEvent& event = model.model->events().events().back();
    EXPECT_EQ(event.kind, AppEvent::Kind::Merged);
    EXPECT_EQ(event.title, u("Прийнято та злито: Add the greeting"));
    EXPECT_EQ(event.taskID, task.id);
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts().front().kind, ToastMessage::Kind::Success);
    EXPECT_EQ(toasts().front().text, u("Approved and merged ") + branch + u(" → main"));
    EXPECT_EQ(neighbours.refreshes, 1);
}

TEST_F(AcceptanceTest, AConflictMadeOnMainMeanwhileLeavesItInReview)
{
    // The repository is back on main after the fixture's setup, so this commit lands there. Both
    // branches now add hello.txt with different contents, which git cannot merge by itself.
    repo.commit(u("hello.txt"), "something else\n", u("meanwhile on main"));
    const QString mainNow = repo.head(u("main"));
    const auto answered = accept();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(answered->accepted);
    const QString why = u("The merge hit conflicts; resolve them in the repository, then merge by hand");
    EXPECT_EQ(answered->sentence, u("The merge did not go through: ") + why + u(". Left in Review — have a look by hand."));
    EXPECT_EQ(repo.head(u("main")), mainNow);
    // Empty porcelain output means the failed merge was rolled back: no conflicted file, staged
    // change or leftover stays in the working tree.
    EXPECT_EQ(repo.git({u("status"), u("--porcelain")}), u(""));
    EXPECT_EQ(state(), TaskState::Review);
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_EQ(toasts().front().kind, ToastMessage::Kind::Error);
    EXPECT_EQ(toasts().front().text, why);
    EXPECT_EQ(neighbours.refreshes, 1);
}

TEST_F(AcceptanceTest, ADeletedBranchIsToldByName)
{
    // The capital -D is needed because the branch is not merged, and git allows the deletion
    // because main is the one checked out. Review and evidence still pass, so the missing branch
    // is what stops acceptance, before a refresh is requested.
    repo.git({u("branch"), u("-D"), branch});
    const auto answered = accept();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(answered->accepted);
    EXPECT_EQ(answered->sentence, u("The bound branch ‘") + branch + u("’ no longer exists in the repo."));
    EXPECT_EQ(repo.head(u("main")), mainBefore);
    EXPECT_EQ(state(), TaskState::Review);
    EXPECT_EQ(neighbours.refreshes, 0);
}

TEST_F(AcceptanceTest, WorkNotReadyIsRefusedBeforeAnyMerge)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString sentence;
    };
    // The arrange steps capture by reference and run inside the loop, so building this table
    // changes nothing yet.
    const std::vector<Case> cases{
        {"the review did not pass", [&] { model.reviewPassed(u("r1"), u("needs_work")); },
         u("Рев'ю ще не підтвердило цю роботу — приймати не можна.")},
        {"said to change nothing, yet it has a commit",
         [&] {
             model.reviewPassed(u("r1"), u("needs_work"));
             // A run that claims no change could pass for one with nothing to review. The branch
             // is one commit ahead of main, so the claim does not hold and the failed review still
             // blocks it.
             task.lastOutcome = u("succeeded_no_change");
         },
         u("Рев'ю ще не підтвердило цю роботу — приймати не можна.")},
        {"evidence of an older head",
         [&] { records.recordEvidence(task.id, *Evidence::fromJson(evidenceObject(u(""), u(""), mainBefore))); },
         u("Немає перевірки збірки й тестів для цієї версії — запусти Verify.")},
        {"a visual task without frames", [&] { task.surfaceVisual = true; },
         u("Немає доказу «до/після» — потрібен кадр, щоб прийняти візуальну зміну.")},
    };
    for (const Case& c : cases) {
        c.arrange();
        const auto answered = accept();
        ASSERT_TRUE(answered) << c.name;
        EXPECT_FALSE(answered->accepted) << c.name;
        EXPECT_EQ(answered->sentence, c.sentence) << c.name;
        EXPECT_EQ(repo.head(u("main")), mainBefore) << c.name;
        EXPECT_EQ(state(), TaskState::Review) << c.name;
        EXPECT_EQ(neighbours.refreshes, 0) << c.name;
        EXPECT_EQ(toasts().back().text, c.sentence) << c.name;
        // Back to ready for the next case.
        model.reviewPassed(u("r1"));
        // The cases share one fixture, so everything an arrange step touches is put back.
        // Otherwise a later case could be refused for an earlier case's reason.
        records.recordEvidence(task.id, *Evidence::fromJson(evidenceObject(u(""), u(""), head)));
        task.surfaceVisual = false;
        task.lastOutcome.reset();
    }
}

TEST_F(AcceptanceTest, AClientProjectWithARemoteGetsAPullRequest)
{
    // A bare repository serves as the remote, so the push is real but stays on this disk and the
    // branch can be looked up there afterwards.
    const QString origin = QDir(makeTempDir(u("accept-origin"))).canonicalPath() + u("/origin.git");
    repo.git({u("init"), u("-q"), u("--bare"), origin});
    repo.git({u("remote"), u("add"), u("origin"), origin});
    makeProject(DeliveryMode::Client, origin);
    const QString log = makeTempDir(u("accept-gh")) + u("/log");
    qputenv("FAKE_GH_LOG", log.toUtf8());
    const auto answered = accept();
    qunsetenv("FAKE_GH_LOG");
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answered->accepted) << answered->sentence.toStdString();
    EXPECT_EQ(answered->sentence,
              u("PR opened: ") + branch + u(" → main\nhttps://github.com/octo/app/pull/42. Opened it in the browser."));
    // Run inside the origin folder, so it reads the remote's own branch and not the local one.
    EXPECT_EQ(repo.git({u("rev-parse"), u("refs/heads/") + branch}, origin), head) << "the branch was pushed";
    EXPECT_TRUE(readFile(log).contains("arg=--base=main\n"));
    EXPECT_EQ(repo.head(u("main")), mainBefore) << "nothing merged locally";
    // Approved and not Merged, since the work is still waiting in the pull request and main has
    // not moved.
    EXPECT_EQ(state(), TaskState::Approved);
    ASSERT_EQ(neighbours.opened.size(), 1u);
    EXPECT_EQ(neighbours.opened[0], QUrl(u("https://github.com/octo/app/pull/42")));
    EXPECT_EQ(model.model->events().events().back().kind, AppEvent::Kind::PrOpened);
    EXPECT_EQ(toasts().front().text, u("Approved · PR opened ") + branch + u(" → main"));
    EXPECT_EQ(neighbours.refreshes, 1);
}

TEST_F(AcceptanceTest, AFailedPullRequestLeavesItInReview)
{
    const QString origin = QDir(makeTempDir(u("accept-origin-fail"))).canonicalPath() + u("/origin.git");
    repo.git({u("init"), u("-q"), u("--bare"), origin});
    repo.git({u("remote"), u("add"), u("origin"), origin});
    // Research with a remote takes the pull request route just as Client does; the refusal below
    // comes from gh.
    makeProject(DeliveryMode::Research, origin);
    qputenv("FAKE_GH", "fail");
    const auto answered = accept();
    qunsetenv("FAKE_GH");
    ASSERT_TRUE(answered);
    EXPECT_FALSE(answered->accepted);
    EXPECT_EQ(answered->sentence, u("Could not open a PR: gh pr create failed (auth? remote?)."));
    EXPECT_EQ(state(), TaskState::Review);
    EXPECT_TRUE(neighbours.opened.empty());
}

TEST_F(AcceptanceTest, WithoutARemoteAClientProjectMergesLocally)
{
    // Client delivery would call for a pull request, but with no remote it falls back to a local
    // merge, and the sentence says so in brackets.
    makeProject(DeliveryMode::Client, std::nullopt);
    const auto answered = accept();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answered->accepted);
    EXPECT_EQ(answered->sentence,
              u("Done — merged ") + branch + u(" → main (local git — no PR). “Add the greeting” is closed."));
    EXPECT_EQ(state(), TaskState::Merged);
}

TEST_F(AcceptanceTest, APersonalProjectWithARemoteMergesLocally)
{
    // The remote is recorded only in the project's facts and never added to the repository, so a
    // push to origin would have nowhere to go. Personal delivery merges locally despite the
    // remote.
    makeProject(DeliveryMode::Personal, u("git@example.com:me/app.git"));
    const auto answered = accept();
    ASSERT_TRUE(answered);
    EXPECT_TRUE(answered->accepted);
    EXPECT_EQ(answered->sentence, u("Done — merged ") + branch + u(" → main. “Add the greeting” is closed."));
}

TEST_F(AcceptanceTest, ABranchWithNoSeparateTarget)
{
    // The work sits on main itself, the only default branch.
    task.boundBranch = u("main");
    // The evidence has to match the head of the branch now bound, here main itself. With the old
    // evidence the task would be refused as unverified before the choice of target is reached.
    records.recordEvidence(task.id, *Evidence::fromJson(evidenceObject(u(""), u(""), mainBefore)));
    auto answered = accept();
    ASSERT_TRUE(answered);
    EXPECT_FALSE(answered->accepted);
    EXPECT_EQ(answered->sentence,
              u("The merge did not go through: No separate branch to merge into — the run reused its own; open a PR or "
                "pick a target by hand. Left in Review — have a look by hand."));

    // The same missing target now meets the pull request route, which answers with its own
    // sentence and a shorter toast.
    makeProject(DeliveryMode::Client, u("git@example.com:me/app.git"));
    task.boundBranch = u("main");
    answered = accept();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->sentence, u("Could not open a PR — the branch or its target is not known. Have a look in Review."));
    EXPECT_EQ(toasts().back().text, u("Cannot open a PR — the branch or its target is not known"));
    EXPECT_EQ(state(), TaskState::Review);
}

TEST_F(AcceptanceTest, ATaskWithoutProjectIsAnsweredOnly)
{
    task.projectPath.reset();
    std::optional<QString> sentence;
    acceptance.acceptTask(task, std::nullopt, [&](const QString& s, bool accepted) {
        EXPECT_FALSE(accepted);
        sentence = s;
    });
    // Checked without waiting: with no project path the callback runs before acceptTask returns.
    // That is why this test calls acceptTask directly and not through accept().
    EXPECT_EQ(sentence, u("У задачі нема проєкту — не можу прийняти."));
    EXPECT_TRUE(toasts().isEmpty());
    EXPECT_FALSE(busy.busy());
}

TEST_F(AcceptanceTest, TwoAcceptancesKeepTheBusyMarkUntilBothEnd)
{
    int answers = 0;
    acceptance.acceptTask(task, std::nullopt, [&](const QString&, bool) { ++answers; });
    acceptance.acceptTask(task, std::nullopt, [&](const QString&, bool) {
        ++answers;
    });
    // Both calls have returned while their work is still under way, so the mark has to be up
    // already.
    EXPECT_TRUE(busy.busy());
    ASSERT_TRUE(waitFor("the first", [&] { return answers >= 1; }, std::chrono::seconds(120)));
    // Both answers may arrive during the one wait, so the expected value follows the count: after
    // one answer the mark is still up, after two it is down.
    EXPECT_EQ(busy.busy(), answers < 2);
    ASSERT_TRUE(waitFor("both", [&] { return answers == 2; }, std::chrono::seconds(120)));
    EXPECT_FALSE(busy.busy());
}

// Walks the fallbacks in turn: a task with no project id, an id the store does not know and a
// project with no delivery set all give Personal. Only an explicit setting changes the result.
TEST(TaskDeliveryMode, PersonalUnlessTheProjectSaysOtherwise)
{
    ReviewModel model(u("delivery"));
    ProjectsStore& projects = model.model->projects();
    BacklogTask task = finishedTask(u("/p"));
    EXPECT_EQ(TaskAcceptance::taskDeliveryMode(task, projects), DeliveryMode::Personal);
    task.projectID = QUuid::createUuid();
    EXPECT_EQ(TaskAcceptance::taskDeliveryMode(task, projects), DeliveryMode::Personal);
    const Project project = projects.addProject(makeTempDir(u("delivery-project")));
    task.projectID = project.id;
    EXPECT_EQ(TaskAcceptance::taskDeliveryMode(task, projects), DeliveryMode::Personal);
    projects.setDelivery(project.id, DeliveryMode::Research);
    EXPECT_EQ(TaskAcceptance::taskDeliveryMode(task, projects), DeliveryMode::Research);
}
