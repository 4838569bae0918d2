/*
 * Runs a director's chat message all the way to a launched backlog task, with the turn, the plan
 * drafting and the action classes joined together and a fake Claude Code process as the router.
 * The process's answer goes back through the turn to PlanDrafting and ends as a pending proposal.
 * A later yes makes the turn hand that proposal to ProposalExecution through the onPerform hook.
 * Router answers and queued steps arrive through the event loop, so a test must wait with waitFor
 * before it checks their results.
 */
#include "TurnTestSupport.h"

#include "actions/ActionsTestSupport.h"
#include "core/BusyCount.h"
#include "dispatch/review/ReviewRecords.h"
#include "dispatch/review/ReviewTestSupport.h"
#include "dispatch/review/TaskAcceptance.h"
#include "foreman/actions/PlanTasks.h"
#include "foreman/actions/ProposalExecution.h"
#include "foreman/actions/ReviewFinalisation.h"
#include "foreman/actions/TaskEvents.h"
#include "foreman/actions/WorkerRelay.h"

namespace orvane::test {
namespace {


// Sets variables for the fake agents and puts back what was there.
class FakeAgentVariables {
public:
    void set(const char* name, const QString& value)
    {
        // Saves the old value at the first set of a name only. A test sets FAKE_CLAUDE again after
        // the fixture has set it; saving then would keep the test's own value and put that back at
        // the end.
        if (!m_saved.contains(name))
            m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        qputenv(name, value.toUtf8());
    }
    ~FakeAgentVariables()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }

private:
    // An empty optional means the variable did not exist, so it is unset at the end and not left
    // behind as an existing empty one.
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

// The director's request in a product chat becomes a proposed task through the routing agent
// (the fake Claude Code), and his yes makes and launches it.
class NewcomerRoadTest : public TurnTest {
protected:
    NewcomerRoadTest()
        : events(model, actions)
        , plans(model, actions, events)
        , acceptance(model, records, busy, reviewNeighbours)
        , relay(model, actions)
        , finalisation(model, actions, relay, records, acceptance)
        , execution(model, actions, plans, finalisation)
        , drafting(model.projects(), turn, neighbours, planNeighbours)
        , log(makeTempDir(u("road-agent-log")))
    {
        // Sends the router's question to the one-shot agent; otherwise the neighbours would answer
        // it from routerAnswer.
        neighbours.realClaude = true;
        neighbours.drafting = &drafting;
        // The planning model splits nothing: the message becomes the plan's one step.
        planNeighbours.autoAnswer = true;
        // Carries the accepted proposal on to the real execution. Without the hook the yes would
        // end in the neighbours' performed list and no task would be made.
        neighbours.onPerform = [this](const ForemanProposal& p) { execution.performForemanProposal(p); };
        variables.set("FAKE_CLAUDE", u("text"));
        variables.set("FAKE_AGENT_LOG", log);
    }

    // Members are built in this order, and later ones are handed earlier ones: execution takes
    // plans and finalisation, for example. Moving a member above one it needs would pass on an
    // object that is not built yet.
    RecordingActionNeighbours actions;
    TaskEvents events;
    PlanTasks plans;
    ReviewRecords records;
    BusyCount busy;
    review::FakeNeighbours reviewNeighbours;
    TaskAcceptance acceptance;
    WorkerRelay relay;
    ReviewFinalisation finalisation;
    ProposalExecution execution;
    HeldPlanNeighbours planNeighbours;
    PlanDrafting drafting;
    QString log;
    FakeAgentVariables variables;
};

TEST_F(NewcomerRoadTest, ARequestIsProposedAndTheYesLaunchesIt)
{
    // Claude Code answers in prose around a fenced object, as it often does.
    variables.set("FAKE_CLAUDE_OUTPUT", u("Here is the routing:\n```json\n{\"action\":\"create_task\",\"target\":\"site\","
                                          "\"reply\":\"Беру в роботу.\",\"task_title\":\"ignored\"}\n```"));
    // The first word asks for urgency. It gives the proposal WorkPriority::Urgent and, after the
    // yes, the task Priority::P0.
    turn.sendToForeman(u("Терміново додай сторінку контактів"), product);
    ASSERT_TRUE(waitFor("the proposal", [&] { return turn.pendingProposal(product).has_value(); }, std::chrono::seconds(60)));
    EXPECT_TRUE(QString::fromUtf8(readFile(log + u("/claude.stdin"))).contains(u("ROUTE: Терміново додай сторінку контактів")));

    const ForemanProposal proposal = *turn.pendingProposal(product);
    ASSERT_EQ(proposal.draftSubtasks.size(), 1u);
    const SubtaskDraft& step = proposal.draftSubtasks.front();
    EXPECT_EQ(proposal.action, ForemanIntent::Action::CreateTask);
    // The title comes from the director's message; the router's task_title is not used.
    EXPECT_EQ(step.title, u("Терміново додай сторінку контактів"));
    EXPECT_EQ(step.projectPath, project.path);
    EXPECT_EQ(proposal.priority, WorkPriority::Urgent);
    EXPECT_EQ(proposal.productID, product);
    // The router's words come first, then the question on their own entry.
    ASSERT_GE(neighbours.notes.size(), 2u);
    // The size check above must stay an ASSERT: with fewer than two notes, size() - 2 would wrap
    // round to a huge index.
    EXPECT_EQ(neighbours.notes[neighbours.notes.size() - 2].text, u("Беру в роботу."));
    EXPECT_EQ(neighbours.notes.back().text, ForemanTurn::confirmationQuestion(proposal.label));
    EXPECT_EQ(neighbours.notes.back().proposalID, proposal.id);
    EXPECT_TRUE(model.backlog().tasks().empty());

    // Writing to another product first does not move the work there.
    turn.sendToForeman(u("status"), other);
    advance(10);
    turn.sendToForeman(u("так!"), product);
    // Waits for the schedule count and not for the backlog, so the launch is proved along with the
    // task.
    ASSERT_TRUE(waitFor("the task made and scheduled", [&] { return actions.schedules > 0; }, std::chrono::seconds(60)));
    const std::vector<BacklogTask> tasks = model.backlog().tasks();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks.front().title, u("Терміново додай сторінку контактів"));
    EXPECT_EQ(tasks.front().priority, Priority::P0);
    EXPECT_EQ(tasks.front().productID, product);
    EXPECT_EQ(tasks.front().chatID, chat(product));
    // The yes uses the proposal up, so another yes would find nothing pending.
    EXPECT_FALSE(turn.pendingProposal(product));
}

TEST_F(NewcomerRoadTest, AFailedOrSilentRouterAsksWhatToDo)
{
    // In the fail case the output variable still holds a well-formed create_task answer. The test
    // expects the fallback question and no proposal, so an answer from a failed run must not be
    // acted on.
    for (const char* mode : {"fail", "text"}) {
        SCOPED_TRACE(mode);
        // A note left from the previous case would satisfy the wait below at once.
        neighbours.notes.clear();
        variables.set("FAKE_CLAUDE", u(mode));
        variables.set("FAKE_CLAUDE_OUTPUT", u(std::string_view(mode) == "fail" ? R"({"action":"create_task"})" : ""));
        advance(10);
        turn.sendToForeman(u("something about the thing"), product);
        ASSERT_TRUE(waitFor("the fallback", [&] { return !neighbours.notes.empty(); }, std::chrono::seconds(60)));
        EXPECT_EQ(neighbours.texts(), QStringList{ForemanTurn::clarifyFallback().reply});
        EXPECT_FALSE(turn.pendingProposal(product));
    }
}

TEST_F(NewcomerRoadTest, NewWorkWithNowhereToGoIsNotProposed)
{
    variables.set("FAKE_CLAUDE_OUTPUT", u(R"({"action":"create_task","reply":""})"));
    // Empties both the resolved placement and the candidate list, since the neighbours derive both
    // from placed. That is why the expected question is built from no projects.
    neighbours.placed.reset();
    turn.sendToForeman(u("add a page"), product);
    ASSERT_TRUE(waitFor("the question", [&] { return !neighbours.notes.empty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(neighbours.texts(), QStringList{ForemanText::placementQuestion({})});
    EXPECT_FALSE(turn.pendingProposal(product));
}

} // namespace
} // namespace orvane::test
