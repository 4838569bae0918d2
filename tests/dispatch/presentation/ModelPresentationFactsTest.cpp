#include "dispatch/presentation/ModelPresentationFacts.h"

#include "../review/ReviewTestSupport.h"
#include "PresentationTestSupport.h"
#include "core/TaskReports.h"
#include "dispatch/presentation/TaskPresentation.h"
#include "dispatch/review/ReviewRecords.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProjectsStore.h"
#include "workcopies/RunTrail.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace {

struct FactsFixture {
    review::ReviewModel state{u("presentation-facts")};
    RunTrailNeighbours trailNeighbours;
    RunTrail trail{state.model->conversations(), state.model->clock(), trailNeighbours};
    ReviewRecords records;
    ModelPresentationFacts facts{*state.model, trail, records};
    TaskPresentation presentation{facts};

    BacklogTask add(const QString& title, TaskState taskState, const std::vector<QUuid>& dependsOn = {})
    {
        BacklogTask task = presentation::makeTask(taskState);
        task.title = title;
        task.dependsOn = dependsOn;
        return state.model->backlog().add(task);
    }
};

} // namespace

TEST(ModelPresentationFacts, UnfinishedDependenciesAreWaitedOnAndHoldARetry)
{
    FactsFixture f;
    const BacklogTask schema = f.add(u("Schema"), TaskState::Ready);
    const BacklogTask page = f.add(u("Login page"), TaskState::Executing);
    const BacklogTask planned = f.add(u("Wire it up"), TaskState::Ready, {schema.id, page.id});
    const BacklogTask failed = f.add(u("Try again"), TaskState::Failed, {schema.id});
    const BacklogTask free = f.add(u("Alone"), TaskState::Ready);

    EXPECT_EQ(f.presentation.statusLine(planned), u("Waiting on: Schema, Login page"));
    EXPECT_EQ(f.presentation.statusLine(free), u("Waiting its turn"));
    const auto actions = f.presentation.taskActions(failed);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.front().id, u("drop"));
}

TEST(ModelPresentationFacts, AnExternalBlockerMakesTheTaskWaitOnTheUser)
{
    FactsFixture f;
    BacklogTask task = f.add(u("Ship it"), TaskState::Blocked);
    EXPECT_EQ(f.presentation.workState(task), WorkState::Stopped);
    f.state.model->backlog().setExternalBlocker(task.id, u("the client's sign-off"));
    task = *f.state.model->backlog().task(task.id);
    EXPECT_EQ(f.presentation.workState(task), WorkState::NeedsAnswer);
    EXPECT_EQ(f.presentation.statusLine(task), u("Waiting on the client's sign-off"));
}

TEST(ModelPresentationFacts, AReportFoundOnDiskIsOfferedAndRemembered)
{
    FactsFixture f;
    const BacklogTask task = f.add(u("Explain it"), TaskState::Blocked);
    EXPECT_FALSE(f.facts.hasReport(task));
    EXPECT_EQ(f.records.reportPath(task.id), std::nullopt);

    const QString page = f.state.engineState + u("/reports/") + *TaskReports::reportKey(task) + u("/report.html");
    QDir().mkpath(QFileInfo(page).absolutePath());
    writeFile(page, "<html>done</html>");
    EXPECT_TRUE(f.facts.hasReport(task));
    EXPECT_EQ(f.records.reportPath(task.id), page);
    QStringList ids;
    for (const ResultAction& action : f.presentation.taskActions(task))
        ids.append(action.id);
    EXPECT_EQ(ids, (QStringList{u("trail"), u("report"), u("retry"), u("instruct")}));
}

TEST(ModelPresentationFacts, TheProjectIsFoundByIdThenByFolderAndDecidesPullRequest)
{
    FactsFixture f;
    ProjectsStore& projects = f.state.model->projects();
    const QString folderA = QDir(makeTempDir(u("presentation-a"))).canonicalPath();
    const QString folderB = QDir(makeTempDir(u("presentation-b"))).canonicalPath();
    const Project a = projects.addProject(folderA);
    const Project b = projects.addProject(folderB);
    projects.setGitFacts(b.id, u("git@example.com:me/b.git"), u("main"));
    projects.setDelivery(b.id, DeliveryMode::Client);

    BacklogTask task = presentation::makeTask(TaskState::Review);
    task.lastOutcome = u("succeeded");
    task.projectPath = folderA;
    EXPECT_EQ(f.facts.taskProject(task)->id, a.id);
    task.projectID = b.id;
    EXPECT_EQ(f.facts.taskProject(task)->id, b.id) << "the id wins over the folder";
    task.projectPath = u("/nowhere");
    task.projectID.reset();
    EXPECT_EQ(f.facts.taskProject(task), std::nullopt);

    task.projectID = b.id;
    task.projectPath = folderB;
    ReviewPackage package;
    package.mergeTarget = u("main");
    EXPECT_EQ(f.presentation.reviewActions(task, package, std::nullopt).back().id, u("pr"));
    projects.setDelivery(b.id, DeliveryMode::Personal);
    EXPECT_EQ(f.presentation.reviewActions(task, package, std::nullopt).back().id, u("merge"));
}
