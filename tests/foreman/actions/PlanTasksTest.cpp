/*
 * Checks how a foreman's proposal becomes a stored work item with its streams and backlog tasks,
 * and what is said to the product about it. The fixture opens a model, lets PlanTasks and
 * TaskEvents talk to a recording neighbour, and answers the neighbour's scheduling hook with a
 * real UrgentWork pass over a queue that marks tasks as started. Tests build a proposal, hand it
 * to PlanTasks, wait for its callback, then read the stores and the recorded notes. Grouping by
 * project, variants, holds, missing products and drafted missions are covered, along with the
 * wording and priority helpers.
 */
#include "ActionsTestSupport.h"

#include "app/wiring/WorkCopiesWiring.h"
#include "core/ToastMessage.h"
#include "foreman/actions/PlanTasks.h"
#include "foreman/actions/TaskEvents.h"
#include "model/product/Product.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"
#include "workcopies/UrgentWork.h"

namespace orvane::test {
namespace {

// The run queue's launches, as the launch would leave them: the task marked dispatched.
class DispatchingQueue final : public UrgentWorkNeighbours {
public:
    explicit DispatchingQueue(AppModel& model)
        : m_model(model)
    {
    }
    void pauseTask(const BacklogTask&) override {}
    // Records the id and writes the started state back to the backlog, since the argument is const
    // and later reads go to the store. The continuation and the wait announcement are ignored, so
    // a launch here is complete as soon as it returns.
    void launch(const BacklogTask& task, Continuation, AnnounceWait) override
    {
        BacklogTask started = task;
        started.dispatchedAt = m_model.now();
        started.state = TaskState::Executing;
        m_model.backlog().update(started);
        launched.push_back(task.id);
    }
    std::vector<QUuid> launched;

private:
    AppModel& m_model;
};

class PlanTasksTest : public ::testing::Test {
protected:
    PlanTasksTest()
        : f(u("plan tasks"))
        , model(f.open())
        , events(model, neighbours)
        , plans(model, neighbours, events)
        , queue(model)
        , urgent(urgentWorkSources(model), queue)
    {
        // The hook stands in for the app's scheduler: one pass pauses, then resumes, then
        // schedules. Without it nothing would reach the queue, and the launched list checked by
        // the tests would stay empty.
        neighbours.onSchedule = [this] {
            urgent.pauseForUrgentWork();
            urgent.resumeAfterUrgentWork();
            urgent.scheduleUrgentWork();
        };
        site = model.projects().addProject(makeTempDir(u("plan site")));
        api = model.projects().addProject(makeTempDir(u("plan api")));
        // Links site to Shop and leaves api in no product. The owner lookup for a multi-step task
        // depends on that difference: site resolves to Shop, api to nothing.
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = site.name;
        resource.projectID = site.id;
        shop = model.products().createProduct(u("Shop"), {resource}, {}).id;
        other = model.products().createProduct(u("Other"), {}, {}).id;
    }

    // Builds a step whose detail is "do " plus its title, so joined texts can be predicted. The
    // dependsOn numbers are zero-based positions in the plan's step list. Without a project the id
    // and path stay unset and just a name is given, which is how an unplaced step looks.
    SubtaskDraft step(const char* title, const std::optional<Project>& project, std::vector<int> dependsOn = {})
    {
        SubtaskDraft s;
        s.title = u(title);
        s.detail = u("do ") + s.title;
        if (project) {
            s.projectID = project->id;
            s.projectPath = project->path;
            s.projectName = project->name;
        } else {
            s.projectName = u("nowhere");
        }
        s.dependsOn = std::move(dependsOn);
        return s;
    }

    // The proposal goes to Shop by default; a test that needs no product resets productID
    // afterwards. The message matters because titles and askedVerbatim are taken from it.
    ForemanProposal plan(std::vector<SubtaskDraft> steps, const char* message)
    {
        ForemanProposal p;
        p.id = QUuid::createUuid();
        p.action = ForemanIntent::Action::CreateTask;
        p.draftSubtasks = std::move(steps);
        p.sourceMessage = u(message);
        p.productID = shop;
        return p;
    }

    // Waits for the callback, because the stores and notes are checked straight afterwards. The
    // local flag is captured by reference, so the wait must finish before this function returns.
    // It returns void because ASSERT_TRUE needs that.
    void create(const ForemanProposal& proposal)
    {
        bool ended = false;
        plans.createPlanTasks(proposal, [&ended] { ended = true; });
        ASSERT_TRUE(waitFor("the plan's refresh", [&] { return ended; }));
    }

    [[nodiscard]] const WorkItem& onlyItem() const
    {
        EXPECT_EQ(model.workItems().items().size(), 1u);
        return model.workItems().items().front();
    }
    // Reads the task afresh from the backlog. An id that is not stored makes value() throw, which
    // fails the test at the lookup.
    [[nodiscard]] BacklogTask task(const QUuid& id) const { return model.backlog().task(id).value(); }

    // Declaration order is initialisation order: model refers to what f opened, events and plans
    // take model and neighbours, and urgent takes queue. Moving a member above one it is built
    // from would hand over an object that is not yet constructed.
    ModelFixture f;
    AppModel& model;
    RecordingActionNeighbours neighbours;
    TaskEvents events;
    PlanTasks plans;
    DispatchingQueue queue;
    UrgentWork urgent;
    Project site;
    Project api;
    QUuid shop;
    QUuid other;
};

TEST_F(PlanTasksTest, StepsOfOneProjectBecomeOneTaskAndStreamsWaitOnTheirPredecessors)
{
    // Steps 0 and 1 share site and become stream 0; step 2 is on api and becomes stream 1. Step 1
    // names itself and step 0, both inside its own group, so stream 0 waits on nothing. Step 2
    // names step 0, which maps to stream 0, and 7, which is past the last index 2 and is dropped.
    ForemanProposal p = plan({step("Form", site), step("Styles", site, {1, 0}), step("Endpoint", api, {0, 7})},
                             "Add the login flow everywhere.\nThanks");
    p.priority = WorkPriority::WhenFree;
    p.deadline = kNow.addDays(2);
    p.chatID = QUuid::createUuid();
    create(p);

    const WorkItem& item = onlyItem();
    EXPECT_EQ(item.productID, shop);
    EXPECT_EQ(item.chatID, p.chatID);
    // The title is the message's first line without its full stop; "Thanks" on the second line
    // does not appear.
    EXPECT_EQ(item.title, u("Add the login flow everywhere"));
    EXPECT_EQ(item.kind, WorkItem::Kind::Job);
    EXPECT_EQ(item.priority, WorkPriority::WhenFree);
    EXPECT_EQ(item.dueBy, p.deadline);
    ASSERT_EQ(item.streams.size(), 2u);
    const BacklogTask joined = task(item.streams[0].id);
    const BacklogTask endpoint = task(item.streams[1].id);
    // The joined task takes the title of the whole request and keeps its step titles in planSteps.
    // A stream made of one step, like Endpoint, keeps that step's own title.
    EXPECT_EQ(joined.title, u("Add the login flow everywhere"));
    EXPECT_EQ(joined.planSteps, (std::vector<QString>{u("Form"), u("Styles")}));
    // The item's WhenFree priority becomes P3 on both tasks, so the two levels agree.
    EXPECT_EQ(joined.priority, Priority::P3);
    EXPECT_EQ(joined.productID, shop);
    EXPECT_EQ(joined.chatID, p.chatID);
    EXPECT_EQ(joined.askedVerbatim, p.sourceMessage);
    EXPECT_EQ(endpoint.title, u("Endpoint"));
    EXPECT_EQ(endpoint.priority, Priority::P3);
    EXPECT_EQ(item.streams[0].title, site.name + u(" · 2 кроки"));
    // A wait inside its own group and one on no step are no dependencies.
    EXPECT_TRUE(item.streams[0].dependsOn.empty());
    EXPECT_EQ(item.streams[1].dependsOn, std::vector<QUuid>{joined.id});
    EXPECT_EQ(item.streams[1].title, u("Endpoint"));

    // The first stream starts; the second waits on it.
    EXPECT_EQ(queue.launched, std::vector<QUuid>{joined.id});
    EXPECT_EQ(model.events().events().back().title, u("Створив задачу «Add the login flow everywhere» — 2 потоків."));
    EXPECT_EQ(model.events().events().back().kind, AppEvent::Kind::DispatchedBatch);
    ASSERT_EQ(neighbours.notes.size(), 1u);
    EXPECT_EQ(neighbours.notes.front().product, shop);
    EXPECT_EQ(neighbours.notes.front().text, u("Taken as ONE job of 2 streams — started 1. The rest wait on theirs; one "
                                               "report for all of it at the end."));
    // One refresh for the whole plan, not one per stream.
    EXPECT_EQ(neighbours.refreshes, 1);
    // The card of the work item, once, in the product's conversation.
    ASSERT_EQ(model.conversations().entries().size(), 1);
    EXPECT_EQ(model.conversations().entries().front().taskID, item.id);
    EXPECT_EQ(model.conversations().entries().front().productID, shop);
}

TEST_F(PlanTasksTest, UnplacedStepsEachStandAloneInPlanOrder)
{
    // The three steps carry the same project name but no project id, and are still not joined:
    // sharing a name is not enough to form a group. The message is only white space, so it counts
    // as no message: askedVerbatim stays unset and the item's title is built from the step titles.
    create(plan({step("One", std::nullopt), step("Two", std::nullopt), step("Three", std::nullopt)}, "  \n "));
    const WorkItem& item = onlyItem();
    ASSERT_EQ(item.streams.size(), 3u);
    QStringList titles;
    for (const WorkItem::Stream& s : item.streams) {
        titles << task(s.id).title;
        EXPECT_EQ(task(s.id).askedVerbatim, std::nullopt);
        EXPECT_EQ(task(s.id).productID, shop);
    }
    EXPECT_EQ(titles, (QStringList{u("One"), u("Two"), u("Three")}));
    EXPECT_EQ(item.title, u("One → Two → Three"));
}

TEST_F(PlanTasksTest, VariantsRunSideBySideOnTheirOwnBranches)
{
    ForemanProposal p = plan({step("Variant calm", site), step("Variant bold", site), step("Variant dark", site),
                              step("Variant retro", site)},
                             "four looks");
    // Five were asked for and four steps exist. The item keeps the requested number, while its
    // title and streams count what was really made, and the note to the director states both.
    p.variantCount = 5;
    create(p);
    const WorkItem& item = onlyItem();
    EXPECT_EQ(item.kind, WorkItem::Kind::Variants);
    EXPECT_EQ(item.requestedVariants, 5);
    EXPECT_EQ(item.title, u("4 варіантів · ") + site.name);
    ASSERT_EQ(item.streams.size(), 4u);
    // All four steps are on site, yet they stay separate streams with no waits between them,
    // unlike ordinary steps of one project. Variant numbers start at 1, so index 0 gives "Variant
    // 1 · Variant calm" and the branch variant/1-variant-calm. The number in the branch keeps the
    // names distinct.
    for (int i = 0; i < 4; ++i) {
        const WorkItem::Stream& s = item.streams[std::size_t(i)];
        EXPECT_EQ(s.variantNumber, i + 1);
        EXPECT_TRUE(s.dependsOn.empty());
        EXPECT_TRUE(task(s.id).title.startsWith(u("Variant %1 · Variant ").arg(i + 1)));
        EXPECT_TRUE(task(s.id).requestedBranch->startsWith(u("variant/%1-variant-").arg(i + 1)));
    }
    EXPECT_EQ(task(item.streams[0].id).requestedBranch, u("variant/1-variant-calm"));
    ASSERT_EQ(neighbours.notes.size(), 1u);
    EXPECT_EQ(neighbours.notes.front().text, u("Просив 5 варіантів — вийшло сформувати 4. Решту не запускав. Покажу в "
                                               "галереї всі, що є, включно з тими, що не вийдуть."));
}

TEST_F(PlanTasksTest, AHeldTaskCarriesEachHoldOnceAndIsNamedWhenNothingStarts)
{
    const TaskHold node{u("missingTool"), site.name, site.path, u("Node is missing"), u("I will ask for it")};
    SubtaskDraft first = step("Build", site);
    SubtaskDraft second = step("Ship", site);
    // Both steps name the same missing tool. They join into one task, which must list the hold
    // once, or the director would be told the same thing twice.
    first.holds = {node};
    second.holds = {node};
    create(plan({first, second}, "ship"));
    const BacklogTask held = task(onlyItem().streams.front().id);
    EXPECT_EQ(held.holds, std::vector<TaskHold>{node});
    // The blocker text is the hold's reason and its promise joined by a dash, and the note reuses
    // it. autoResume is set together with it.
    EXPECT_EQ(held.externalBlocker, u("Node is missing — I will ask for it"));
    EXPECT_TRUE(held.autoResume);
    // The scheduling hook is installed here too, so an empty list means the held task was passed
    // over, not that no queue was there.
    EXPECT_TRUE(queue.launched.empty());
    EXPECT_EQ(neighbours.texts(), QStringList{u("Not started yet: Node is missing — I will ask for it. Fix that and say "
                                                "“continue” — I will pick it up.")});
    // Without a product nothing is made and nothing said.
    ForemanProposal nowhere = plan({step("x", site)}, "x");
    nowhere.productID.reset();
    // The callback still fires when the proposal is turned away, otherwise create would time out.
    // The counts of 1 below are left from the first plan.
    create(nowhere);
    EXPECT_EQ(model.workItems().items().size(), 1u);
    EXPECT_EQ(neighbours.notes.size(), 1u);
}

TEST_F(PlanTasksTest, AMultiStepTaskJoinsItsStepsForOneWorker)
{
    SubtaskDraft a = step("Form", site);
    a.acceptance = {u("renders"), u("validates")};
    SubtaskDraft b = step("Styles", site);
    b.acceptance = {u("matches")};
    b.visual = true;
    SubtaskDraft c = step("Copy", site);
    ForemanProposal p = plan({}, "");
    p.productID.reset();
    // Called directly, so the result is a task value that no store is asked for. The title is the
    // first step's title plus the count of the others: three steps give "+2 кроки".
    const BacklogTask task = plans.multiStepTask({a, b, c}, std::nullopt, p);
    EXPECT_EQ(task.title, u("Form +2 кроки"));
    // Acceptance lines are concatenated in step order: two from Form, one from Styles, none from
    // Copy.
    EXPECT_EQ(task.acceptance, (std::vector<QString>{u("renders"), u("validates"), u("matches")}));
    // One visual step out of three is enough to mark the joined task visual.
    EXPECT_TRUE(task.surfaceVisual);
    EXPECT_FALSE(task.surfaceBehavior);
    EXPECT_TRUE(task.detail.startsWith(u("ЦЕ БАГАТОКРОКОВА ЗАДАЧА CORVATHANE (3 кроків). ")));
    EXPECT_TRUE(task.detail.endsWith(u("КРОКИ:\n\n1. Form\ndo Form\n\n2. Styles\ndo Styles\n\n3. Copy\ndo Copy")))
        << task.detail.toStdString();
    // No product given: the owner of the project, and its open chat.
    EXPECT_EQ(task.productID, shop);
    EXPECT_EQ(task.chatID, model.conversations().openChatIDOfProduct(shop));
    EXPECT_EQ(task.projectID, site.id);

    // The first title alone has 150 characters; the limit of 140 cuts it and leaves no room for
    // the count of further steps. The project is api, which no product owns, so both product and
    // chat stay unset.
    SubtaskDraft longFirst = step("x", api);
    longFirst.title = QString(150, QLatin1Char('L'));
    const BacklogTask cut = plans.multiStepTask({longFirst, step("y", api)}, std::nullopt, p);
    EXPECT_EQ(cut.title, QString(140, QLatin1Char('L')));
    EXPECT_EQ(cut.productID, std::nullopt);
    EXPECT_EQ(cut.chatID, std::nullopt);
    // A given title wins over the one built from the steps.
    EXPECT_EQ(plans.multiStepTask({a, b}, u("Preferred"), p).title, u("Preferred"));
}

TEST(PlanTasksWords, TheStepWordAgreesWithItsCount)
{
    // Ukrainian plural forms follow the last digit: 1 takes one form, 2 to 4 another, the rest a
    // third. Numbers ending in 11 to 14 are the exception and take the third form, which is why
    // 111 differs from 21.
    const std::vector<std::pair<int, const char*>> cases{{1, "крок"},    {2, "кроки"},  {4, "кроки"},  {5, "кроків"},
                                                         {11, "кроків"}, {12, "кроків"}, {14, "кроків"}, {21, "крок"},
                                                         {22, "кроки"},  {111, "кроків"}, {0, "кроків"}};
    for (const auto& [count, word] : cases)
        EXPECT_EQ(PlanTasks::stepWord(count), u(word)) << count;
    EXPECT_EQ(PlanTasks::taskPriority(WorkPriority::Urgent), Priority::P0);
    // No priority given is treated as P2, not as the lowest one.
    EXPECT_EQ(PlanTasks::taskPriority(std::nullopt), Priority::P2);
}

TEST_F(PlanTasksTest, ADraftedTaskGetsItsMissionThenStartsWhereItHasAFolder)
{
    BacklogTask draft;
    draft.id = QUuid::createUuid();
    draft.title = u("Fix the header");
    draft.projectID = site.id;
    draft.projectPath = site.path;
    draft.createdAt = draft.updatedAt = kNow;
    ForemanProposal p = plan({}, "fix the header");
    p.draftTask = draft;
    neighbours.mission = ActionNeighbours::DraftedMission{u("Make the header sticky."), {u("stays on scroll")}};
    bool ended = false;
    plans.createDraftTask(p, [&] { ended = true; });
    ASSERT_TRUE(waitFor("the task", [&] { return ended; }));
    // The draft has no detail yet, so the drafter is given its title. The second half has a
    // detail, and there the detail is passed instead.
    ASSERT_EQ(neighbours.missionNotes.size(), 1u);
    EXPECT_EQ(neighbours.missionNotes.front().note, u("Fix the header"));
    EXPECT_EQ(neighbours.missionNotes.front().projectName, site.name);
    const BacklogTask added = task(draft.id);
    EXPECT_EQ(added.detail, u("Make the header sticky."));
    EXPECT_EQ(added.acceptance, std::vector<QString>{u("stays on scroll")});
    EXPECT_EQ(added.productID, shop);
    // A drafted task starts through the neighbour's own launch, not through the queue of this
    // fixture.
    EXPECT_EQ(neighbours.launched, std::vector<QUuid>{draft.id});

    // The drafter gave nothing, and no folder: kept as drafted, waiting in the backlog.
    BacklogTask loose = draft;
    // A new id keeps the two drafts apart in the backlog. The project id stays set and just the
    // path is cleared, so it is the folder that decides whether the task starts.
    loose.id = QUuid::createUuid();
    loose.detail = u("as written");
    loose.projectPath.reset();
    p.draftTask = loose;
    neighbours.mission.reset();
    // The flag must go back to false, or the next wait would end at once on the first call's
    // result.
    ended = false;
    plans.createDraftTask(p, [&] { ended = true; });
    ASSERT_TRUE(waitFor("the second task", [&] { return ended; }));
    EXPECT_EQ(neighbours.missionNotes.back().note, u("as written"));
    EXPECT_EQ(task(loose.id).detail, u("as written"));
    // Still the one launch from the first draft: the task without a folder was added but not
    // started, and a toast says so.
    EXPECT_EQ(neighbours.launched.size(), 1u);
    EXPECT_EQ(model.toasts().back().text, u("Added to backlog"));
}

} // namespace
} // namespace orvane::test
