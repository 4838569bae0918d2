/*
 * Gathers the title keys of the actions that TaskPresentation offers and checks them, together
 * with the keys uiTextKeys finds for the presentation directory, against the "uk" and "ru"
 * translation tables. The helper builds one presentation over one FakeFacts and edits those facts
 * between calls. Each list therefore depends on the edits made before it, and moving a line can
 * lose a title from the count.
 */
#include "dispatch/presentation/TaskPresentation.h"

#include "PresentationTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;
using namespace orvane::test::presentation;

namespace {

// The titles of every action any list can offer: each list built over the states that reach it.
QStringList actionTitles()
{
    QStringList titles;
    const auto add = [&](const std::vector<ResultAction>& actions) {
        for (const ResultAction& action : actions) {
            // Keys are compared before their arguments are filled in, so "Merge into %@" counts
            // once whatever the branch is.
            if (!titles.contains(action.titleKey))
                titles.append(action.titleKey);
        }
    };
    FakeFacts facts;
    facts.report = true;
    facts.project = Project{};
    const TaskPresentation presentation(facts);
    for (const TaskType type : {TaskType::Feature, TaskType::Idea})
        add(presentation.taskActions(makeTask(TaskState::Ready, type)));
    BacklogTask running = makeTask(TaskState::Ready);
    running.dispatchedAt = testNow();
    add(presentation.taskActions(running));
    for (const TaskState state : {TaskState::Blocked, TaskState::Merged, TaskState::Failed, TaskState::Review})
        add(presentation.taskActions(makeTask(state)));
    BacklogTask answer = makeTask(TaskState::Review);
    answer.lastOutcome = u("succeeded_no_change");
    add(presentation.taskActions(answer));
    add(presentation.reviewActions(answer, std::nullopt, std::nullopt));
    add(presentation.reviewActions(makeTask(TaskState::Review), std::nullopt, std::nullopt));
    add(presentation.reviewActions(makeTask(TaskState::Review), ReviewPackage{}, std::nullopt));
    // This flag stays set for the rest of the helper, so the paused list below is built with it
    // on.
    facts.needsYou = true;
    add(presentation.taskActions(makeTask(TaskState::Blocked)));
    facts.instance = SupervisorInstance{};
    facts.instance->pausedResumeAt = testNow().addSecs(60);
    add(presentation.taskActions(makeTask(TaskState::Executing)));
    facts.instance.reset();
    facts.project->gitRemote = u("git@example.com:me/p.git");
    facts.delivery = DeliveryMode::Client;
    ReviewPackage targeted;
    targeted.mergeTarget = u("main");
    add(presentation.reviewActions(makeTask(TaskState::Review), targeted, std::nullopt));
    facts.delivery = DeliveryMode::Personal;
    add(presentation.reviewActions(makeTask(TaskState::Review), targeted, std::nullopt));
    return titles;
}

} // namespace

TEST(PresentationTexts, TablesAreComplete)
{
    const QStringList titles = actionTitles();
    // Every action of the two lists: 20 titles.
    ASSERT_EQ(titles.size(), 20) << titles.join(u(", ")).toStdString();
    const QStringList keys = uiTextKeys(QStringLiteral("src/dispatch/presentation")) + titles;
    // The sum already holds the 20 titles, so the directory has to yield at least 16 keys. A scan
    // that found nothing would stop here instead of passing with little checked.
    ASSERT_GE(keys.size(), 36);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/presentation_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}
