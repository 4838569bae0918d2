/*
 * Checks that a confirmed proposal is routed by its action: queue and worker commands go to the
 * neighbour, plans and drafts to PlanTasks, approvals to ReviewFinalisation. The fixture wires
 * these collaborators over one model and one recording neighbour, so a test can read both what was
 * said and what was called. Each test performs a proposal, waits for its callback, and then
 * compares the notes, the calls and the stores.
 */
#include "ActionsTestSupport.h"

#include "core/BusyCount.h"
#include "dispatch/review/ReviewRecords.h"
#include "dispatch/review/ReviewTestSupport.h"
#include "dispatch/review/TaskAcceptance.h"
#include "foreman/actions/ForemanActions.h"
#include "foreman/actions/PlanTasks.h"
#include "foreman/actions/ProposalExecution.h"
#include "foreman/actions/ReviewFinalisation.h"
#include "foreman/actions/TaskEvents.h"
#include "foreman/actions/WorkerRelay.h"
#include "persistence/BacklogStore.h"
#include "persistence/WorkItemStore.h"

namespace orvane::test {
namespace {

using Action = ForemanIntent::Action;

class ProposalExecutionTest : public ::testing::Test {
protected:
    // Members are built in declaration order, and that order carries the wiring: records and busy
    // come before acceptance, relay before finalisation, and finalisation before execution. The
    // product is a fresh id that is never added to the products store.
    ProposalExecutionTest()
        : f(u("perform"))
        , model(f.open())
        , events(model, neighbours)
        , plans(model, neighbours, events)
        , acceptance(model, records, busy, reviewNeighbours)
        , relay(model, neighbours)
        , finalisation(model, neighbours, relay, records, acceptance)
        , execution(model, neighbours, plans, finalisation)
        , product(QUuid::createUuid())
    {
    }

    ForemanProposal proposal(Action action)
    {
        ForemanProposal p;
        p.id = QUuid::createUuid();
        p.action = action;
        p.productID = product;
        p.label = u("something");
        return p;
    }

    // The callback is awaited for refusals and for actions that do nothing as well, so performing
    // must end in it on those paths too.
    void perform(const ForemanProposal& p)
    {
        bool ended = false;
        execution.performForemanProposal(p, [&ended] { ended = true; });
        ASSERT_TRUE(waitFor("the proposal's work", [&] { return ended; }, std::chrono::minutes(2)));
    }

    ModelFixture f;
    AppModel& model;
    RecordingActionNeighbours neighbours;
    TaskEvents events;
    PlanTasks plans;
    ReviewRecords records;
    BusyCount busy;
    review::FakeNeighbours reviewNeighbours;
    TaskAcceptance acceptance;
    WorkerRelay relay;
    ReviewFinalisation finalisation;
    ProposalExecution execution;
    QUuid product;
};

TEST_F(ProposalExecutionTest, QueueAndWorkerActionsAreAnnouncedThenDone)
{
    const std::vector<std::tuple<Action, const char*, const char*>> cases{
        {Action::RunQueue, "Starting the queue.", "startQueue"},
        {Action::StopAll, "Stopping every worker. Unfinished work stays on its branches.", "stopAllWorkers"},
        {Action::DispatchReady, "Dispatching the ready tasks by priority.", "dispatchReadyTasks"},
    };
    for (const auto& [action, text, call] : cases) {
        // The recorder is shared by the loop's rounds. Both lists are emptied first, so that
        // exactly one note and one call belong to the action at hand.
        neighbours.notes.clear();
        neighbours.calls.clear();
        perform(proposal(action));
        ASSERT_EQ(neighbours.notes.size(), 1u);
        EXPECT_EQ(neighbours.notes.front().text, u(text));
        // In the proposal's own product, whatever the director wrote to since.
        EXPECT_EQ(neighbours.notes.front().product, product);
        EXPECT_EQ(neighbours.calls, QStringList{u(call)});
    }
    neighbours.notes.clear();
    neighbours.calls.clear();
    // Status neither speaks nor calls the neighbour here; the proposal just ends.
    perform(proposal(Action::Status));
    EXPECT_TRUE(neighbours.notes.empty());
    EXPECT_TRUE(neighbours.calls.empty());
}

TEST_F(ProposalExecutionTest, APlanMakesItsTasksAndADraftIsAnnouncedFirst)
{
    ForemanProposal planned = proposal(Action::CreateTask);
    // No step has a project id, so the shared name "site" does not join them and three streams
    // result.
    for (const char* title : {"One", "Two", "Three"}) {
        SubtaskDraft s;
        s.title = u(title);
        s.projectName = u("site");
        planned.draftSubtasks.push_back(s);
    }
    perform(planned);
    ASSERT_EQ(model.workItems().items().size(), 1u);
    EXPECT_EQ(model.workItems().items().front().streams.size(), 3u);
    // The announcement that a single task is being created belongs to drafts. A plan speaks
    // through its own summary instead.
    EXPECT_FALSE(neighbours.texts().join(u("\n")).contains(u("Створюю і запускаю")));

    neighbours.notes.clear();
    ForemanProposal single = proposal(Action::CreateTask);
    BacklogTask draft;
    draft.id = QUuid::createUuid();
    draft.title = u("Fix the header");
    draft.createdAt = draft.updatedAt = kNow;
    single.draftTask = draft;
    perform(single);
    ASSERT_FALSE(neighbours.notes.empty());
    EXPECT_EQ(neighbours.notes.front().text, u("Створюю і запускаю «Fix the header»."));
    EXPECT_TRUE(model.backlog().task(draft.id).has_value());

    neighbours.notes.clear();
    // With neither steps nor a draft there is nothing to create, and the director is asked to
    // repeat the request.
    perform(proposal(Action::CreateTask));
    EXPECT_EQ(neighbours.texts(), QStringList{u("I lost the task draft — say it again.")});
}

TEST_F(ProposalExecutionTest, OnlyATaskStillInReviewIsFinalised)
{
    BacklogTask task = review::finishedTask(makeTempDir(u("perform project")));
    // Without a project path no review package can be built. Finalising therefore stops at its
    // first message, which is enough to show that it was reached, and no repository is needed.
    task.projectPath.reset();
    task = model.backlog().add(task);
    ForemanProposal approve = proposal(Action::Approve);
    approve.taskID = task.id;

    // Back at work since it was proposed: nothing is accepted.
    task.state = TaskState::Executing;
    model.backlog().update(task);
    perform(approve);
    EXPECT_EQ(neighbours.texts(), QStringList{u("That task is no longer in review — I am accepting nothing.")});

    // In review: finalising starts (this one has no package to finalise).
    neighbours.notes.clear();
    task.state = TaskState::Review;
    model.backlog().update(task);
    perform(approve);
    EXPECT_EQ(neighbours.texts(), QStringList{u("Не зібрав review-пакет для «Add the greeting» — прийми в Review вручну.")});
    // Finalising speaks in the proposal's product, not where the director writes now.
    EXPECT_EQ(neighbours.notes.front().product, product);

    neighbours.notes.clear();
    // An id that is not in the backlog gets the same refusal as a task that has left review.
    approve.taskID = QUuid::createUuid();
    perform(approve);
    EXPECT_EQ(neighbours.texts(), QStringList{u("That task is no longer in review — I am accepting nothing.")});
}

// The wired actions carry a confirmed plan through to its tasks and the foreman's reply.
TEST_F(ProposalExecutionTest, TheWiredActionsCarryAPlanThrough)
{
    // Uses the execution that ForemanActions assembles itself, not the fixture's. Model,
    // neighbours, records and acceptance are shared with the fixture, so the results are read in
    // the same places.
    ForemanActions actions(model, neighbours, records, acceptance);
    ForemanProposal planned = proposal(Action::CreateTask);
    SubtaskDraft s;
    s.title = u("Only step");
    s.projectName = u("site");
    planned.draftSubtasks = {s};
    bool ended = false;
    actions.execution().performForemanProposal(planned, [&ended] { ended = true; });
    ASSERT_TRUE(waitFor("the plan", [&] { return ended; }));
    EXPECT_EQ(model.workItems().items().size(), 1u);
    // No scheduling hook is set in this fixture, so the stream is not launched, and the reply is
    // the queued wording, not a count of started streams.
    EXPECT_EQ(neighbours.texts(), QStringList{u("Queued — I will start as soon as the resource frees up.")});
}

} // namespace
} // namespace orvane::test
