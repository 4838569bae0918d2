/*
 * Pins down what TaskPresentation derives from a task and the facts around it: the actions in a
 * task's list, its status line, and the actions under a review. Most tests fill a FakeFacts, build
 * a presentation over it and compare whole lists as text, so order, icon, emphasis and disabled
 * reason all count. Others perform the actions against a RecordingOperations and compare the
 * recorded calls. The presentation sees edits made to its facts after construction, which several
 * tests depend on, so the facts must outlive it.
 */
#include "dispatch/presentation/TaskPresentation.h"

#include "PresentationTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orvane;
using namespace orvane::test::presentation;

namespace {

// An instance with a live watchdog that started ten minutes before the test clock. It sets no
// pause, question or outcome, so a case that needs one adds it on top.
SupervisorInstance liveInstance()
{
    SupervisorInstance instance;
    instance.slug = u("project-1");
    instance.projectPath = u("/tmp/project");
    instance.watchdogAlive = true;
    instance.startedAt = testNow().addSecs(-600);
    return instance;
}

// One row of the action table. The facts function edits a fresh FakeFacts before the list is
// built, and expected holds one "id | title | icon | emphasis" string per action, in list order.
struct Case {
    const char* name;
    BacklogTask task;
    std::function<void(FakeFacts&)> facts;
    QStringList expected;
};

// Works on its own copy, so calls can be nested around makeTask and the caller's task keeps its
// outcome.
BacklogTask withOutcome(BacklogTask task, const char* outcome)
{
    task.lastOutcome = u(outcome);
    return task;
}

// Sets the dispatch time and leaves the state alone. A Ready task treated this way counts as
// running: its list changes from start and drop to instruct and pause.
BacklogTask dispatched(BacklogTask task)
{
    task.dispatchedAt = testNow().addSecs(-60);
    return task;
}

// For cases in which the defaults of FakeFacts are enough.
void noFacts(FakeFacts&) {}

} // namespace

// The state alone does not settle the list. An idea and a feature, both Ready, get different
// actions, and Blocked splits on needsYou: with it the task asks for a decision, without it the
// task counts as stopped.
TEST(TaskPresentation, TaskActionsFollowTheWorkState)
{
    // The resume time lies an hour ahead of the test clock. The list is then a single resume
    // action, with neither pause nor instruct beside it.
    const auto paused = [](FakeFacts& f) {
        f.instance = liveInstance();
        f.instance->pausedResumeAt = testNow().addSecs(3600);
    };
    // For a stopped task the trail is offered first and as primary until trailInChat is set; after
    // that no primary is left. A failed task loses its retry while a dependency holds it. The done
    // and in-review rows leave the report fact unset and still offer the report, whereas the rows
    // that need an answer list it only with that fact.
    const std::vector<Case> cases = {
        {"idea", makeTask(TaskState::Ready, TaskType::Idea), noFacts,
         {u("adopt | Take this on | play.fill | primary"), u("drop | Not needed | trash | quiet")}},
        {"planned feature", makeTask(TaskState::Ready), noFacts,
         {u("start | Start now | play.fill | primary"), u("drop | Drop it | trash | danger")}},
        {"running", dispatched(makeTask(TaskState::Ready)), noFacts,
         {u("instruct | Give an instruction | text.bubble | secondary"), u("pause | Pause | pause | quiet")}},
        {"paused on a limit", makeTask(TaskState::Executing), paused, {u("resume | Resume | play | primary")}},
        {"needs an answer, no report", makeTask(TaskState::NeedsClarification), [](FakeFacts& f) { f.needsYou = true; },
         {u("decide | What needs deciding? | questionmark.bubble | primary"),
          u("instruct | Give an instruction | text.bubble | secondary")}},
        {"needs an answer with a report", makeTask(TaskState::Blocked),
         [](FakeFacts& f) {
             // Both facts are needed here: the report then goes between decide and instruct, and
             // those two stay as they are in the row without a report.
             f.needsYou = true;
             f.report = true;
         },
         {u("decide | What needs deciding? | questionmark.bubble | primary"), u("report | Open the report | doc.text | secondary"),
          u("instruct | Give an instruction | text.bubble | secondary")}},
        {"done", makeTask(TaskState::Merged), noFacts, {u("report | Open the report | doc.text | secondary")}},
        {"failed, can run again", makeTask(TaskState::Failed), noFacts,
         {u("retry | Run it again | arrow.clockwise | primary"), u("drop | Drop it | trash | danger")}},
        {"failed, held by a dependency", makeTask(TaskState::Failed), [](FakeFacts& f) { f.held = true; },
         {u("drop | Drop it | trash | danger")}},
        {"stopped, nothing posted", makeTask(TaskState::Blocked), [](FakeFacts& f) { f.report = true; },
         {u("trail | What happened? | list.bullet.rectangle | primary"), u("report | Open the report | doc.text | secondary"),
          u("retry | Run it again | arrow.clockwise | quiet"), u("instruct | Give an instruction | text.bubble | quiet")}},
        {"stopped, trail posted, no report", makeTask(TaskState::Blocked), [](FakeFacts& f) { f.trailInChat = true; },
         {u("retry | Run it again | arrow.clockwise | quiet"), u("instruct | Give an instruction | text.bubble | quiet")}},
        {"in review with changes", withOutcome(makeTask(TaskState::Review), "succeeded"), noFacts,
         {u("report | Open the report | doc.text | primary"), u("changes | Ask for changes | arrow.uturn.backward | quiet")}},
        {"in review, answer only", withOutcome(makeTask(TaskState::Review), "succeeded_no_change"), noFacts,
         {u("read | Open the answer | doc.text | primary"), u("ack | That answers it | checkmark | secondary"),
          u("changes | Ask for changes | arrow.uturn.backward | quiet")}},
    };
    // Every row starts from new facts, so a flag set by one cannot leak into the next.
    for (const Case& c : cases) {
        FakeFacts facts;
        c.facts(facts);
        const TaskPresentation presentation(facts);
        EXPECT_EQ(describe(presentation.taskActions(c.task)), c.expected) << c.name;
    }
}

// The same facts as the row "stopped, trail posted, no report", but the task has no project path.
// The retry disappears and the instruction is all that remains.
TEST(TaskPresentation, StoppedTaskWithoutProjectOffersNoRunAgain)
{
    FakeFacts facts;
    facts.trailInChat = true;
    BacklogTask task = makeTask(TaskState::Blocked);
    task.projectPath.reset();
    const TaskPresentation presentation(facts);
    EXPECT_EQ(describe(presentation.taskActions(task)), QStringList{u("instruct | Give an instruction | text.bubble | quiet")});
}

// Checks which source wins when several could supply the line. A wait text comes before a
// question's summary, and that summary comes before the instance's outcome summary. A running task
// has no line at all.
TEST(TaskPresentation, StatusLineFollowsTheWorkState)
{
    // Builds a facts function for a task that needs an answer. The inner lambda captures both
    // texts by value because it runs later, when the parameters of the outer call are gone.
    const auto withInstance = [](std::optional<QString> summary, std::optional<QString> outcome) {
        return [summary, outcome](FakeFacts& f) {
            f.needsYou = true;
            f.instance = liveInstance();
            f.instance->outcomeSummary = outcome;
            // Without a summary no pending question is created, so the status line has to fall
            // back on the outcome: "Half done" in the row that passes nullopt.
            if (summary) {
                PendingUserQuestion question;
                question.summary = summary;
                f.instance->pendingQuestion = question;
            }
        };
    };
    // An expected value of nullopt means that the task shows no status line.
    struct StatusCase {
        const char* name;
        BacklogTask task;
        std::function<void(FakeFacts&)> facts;
        std::optional<QString> expected;
    };
    // Finished tasks translate their outcome word after trimming it, so " passed\n" reads
    // "Passed", and a word outside the known ones, such as "sideways", reads "Unknown". For failed
    // tasks "gone" and "vanished" have sentences of their own, a wait text replaces the
    // explanation, and a task without an outcome gets the general sentence.
    const std::vector<StatusCase> cases = {
        {"planned, free", makeTask(TaskState::Ready), noFacts, u("Waiting its turn")},
        {"planned, waiting on two", makeTask(TaskState::Ready),
         [](FakeFacts& f) { f.wait = u("Waiting on: Schema, Login page"); }, u("Waiting on: Schema, Login page")},
        {"running", dispatched(makeTask(TaskState::Ready)), noFacts, std::nullopt},
        {"needs an answer, question summary", makeTask(TaskState::Blocked),
         withInstance(u("Which database?"), u("Half done")), u("Which database?")},
        {"needs an answer, blocker wins", makeTask(TaskState::Blocked),
         [&](FakeFacts& f) {
             // The shared function runs first and the wait is added after it, so the question's
             // summary is present and still loses to the wait.
             withInstance(u("Which database?"), std::nullopt)(f);
             f.wait = u("Waiting on the design review");
         },
         u("Waiting on the design review")},
        {"needs an answer, no summary", makeTask(TaskState::Blocked), withInstance(std::nullopt, u("Half done")),
         u("Half done")},
        {"needs an answer, no instance", makeTask(TaskState::Blocked), [](FakeFacts& f) { f.needsYou = true; },
         std::nullopt},
        {"report ready with a summary", makeTask(TaskState::Review),
         [](FakeFacts& f) {
             // No question is pending in review, so the instance's outcome summary becomes the
             // line. The next row shows that without an instance there is none.
             f.instance = liveInstance();
             f.instance->outcomeSummary = u("Login fixed");
         },
         u("Login fixed")},
        {"report ready, no instance", makeTask(TaskState::Review), noFacts, std::nullopt},
        {"report ready, empty summary", makeTask(TaskState::Review),
         [](FakeFacts& f) {
             f.instance = liveInstance();
             f.instance->outcomeSummary = u("");
         },
         std::nullopt},
        {"done, passed", withOutcome(makeTask(TaskState::Merged), " passed\n"), noFacts, u("Passed")},
        {"done, unknown word", withOutcome(makeTask(TaskState::Approved), "sideways"), noFacts, u("Unknown")},
        // The engine's own words for a task's end are no queue words, and not unknown.
        {"done, answered", withOutcome(makeTask(TaskState::Approved), "succeeded_research"), noFacts, u("Answered")},
        {"done, nothing to change", withOutcome(makeTask(TaskState::Approved), " succeeded_no_change\n"), noFacts,
         u("Nothing needed changing")},
        {"done, changes made", withOutcome(makeTask(TaskState::Merged), "succeeded_changes"), noFacts, u("Changes made")},
        {"done, no outcome", makeTask(TaskState::Closed), noFacts, std::nullopt},
        {"failed, worker gone", withOutcome(makeTask(TaskState::Failed), "gone"), noFacts,
         u("The worker was stopped before it finished, so there is no result. You can run it again or drop it.")},
        {"failed, run vanished", withOutcome(makeTask(TaskState::Failed), "vanished"), noFacts,
         u("The run disappeared before finishing and left no result. You can run it again or drop it.")},
        {"failed, waiting", withOutcome(makeTask(TaskState::Failed), "timeout"),
         [](FakeFacts& f) { f.wait = u("Waiting on: Schema"); }, u("Waiting on: Schema")},
        {"failed, otherwise", makeTask(TaskState::Failed), noFacts,
         u("This run did not finish. You can run it again or drop it.")},
        {"stopped with a summary", makeTask(TaskState::Blocked),
         [](FakeFacts& f) {
             // The task is stopped and needsYou is unset, so the run's own summary stands in place
             // of the fixed sentence about opening the trail.
             f.instance = liveInstance();
             f.instance->outcomeSummary = u("Ran out of ideas");
         },
         u("Ran out of ideas")},
        {"stopped, empty summary", makeTask(TaskState::Blocked),
         [](FakeFacts& f) {
             f.instance = liveInstance();
             f.instance->outcomeSummary = u("");
         },
         u("It stopped without asking anything — open the trail to see where")},
        {"stopped, nothing said", makeTask(TaskState::Blocked), noFacts,
         u("It stopped without asking anything — open the trail to see where")},
    };
    for (const StatusCase& c : cases) {
        FakeFacts facts;
        c.facts(facts);
        const TaskPresentation presentation(facts);
        EXPECT_EQ(presentation.statusLine(c.task), c.expected) << c.name;
    }
}

// A pull request takes three things together: a remote, Client or Research delivery, and a merge
// target. Take away the remote, as in "client without remote", and the same branch is offered as a
// plain merge. Take away the target and the action becomes "Merge it", with no branch named.
TEST(TaskPresentation, ReviewActionsChooseMergeOrPullRequest)
{
    Project project;
    project.id = QUuid::createUuid();
    project.path = u("/tmp/project");
    project.gitRemote = u("git@example.com:me/project.git");

    // The accept action names the branch the work lands on: the package's merge target, which
    // is the task's base branch when it has one.
    struct ReviewCase {
        const char* name;
        std::optional<QString> remote;
        DeliveryMode delivery;
        std::optional<QString> target;
        // The accept action as describe prints it, with the unfilled key and its argument side by
        // side, as in "Merge into %@ [main]".
        const char* last;
        // The same action's text once the argument is filled in, here "Merge into main".
        const char* title;
    };
    const std::vector<ReviewCase> cases = {
        {"client with remote", project.gitRemote, DeliveryMode::Client, u("main"),
         "pr | Open a pull request into %@ [main] | arrow.up.forward.square | primary", "Open a pull request into main"},
        {"research with remote, a release base", project.gitRemote, DeliveryMode::Research, u("release/2.0"),
         "pr | Open a pull request into %@ [release/2.0] | arrow.up.forward.square | primary",
         "Open a pull request into release/2.0"},
        {"personal with remote", project.gitRemote, DeliveryMode::Personal, u("main"),
         "merge | Merge into %@ [main] | arrow.triangle.merge | primary", "Merge into main"},
        {"personal, a develop base", project.gitRemote, DeliveryMode::Personal, u("develop"),
         "merge | Merge into %@ [develop] | arrow.triangle.merge | primary", "Merge into develop"},
        {"client without remote", std::nullopt, DeliveryMode::Client, u("main"),
         "merge | Merge into %@ [main] | arrow.triangle.merge | primary", "Merge into main"},
        {"client, empty remote", u(""), DeliveryMode::Client, u("main"),
         "merge | Merge into %@ [main] | arrow.triangle.merge | primary", "Merge into main"},
        {"client, no merge target", project.gitRemote, DeliveryMode::Client, std::nullopt,
         "merge | Merge it | arrow.triangle.merge | primary", "Merge it"},
        {"client, an empty merge target", project.gitRemote, DeliveryMode::Client, u(""),
         "merge | Merge it | arrow.triangle.merge | primary", "Merge it"},
    };
    for (const ReviewCase& c : cases) {
        FakeFacts facts;
        facts.project = project;
        // Changes the copy held by the facts. The project above keeps its remote, so the rows
        // differ just in what they name themselves.
        facts.project->gitRemote = c.remote;
        facts.delivery = c.delivery;
        ReviewPackage package;
        package.mergeTarget = c.target;
        const TaskPresentation presentation(facts);
        const auto actions = presentation.reviewActions(makeTask(TaskState::Review), package, std::nullopt);
        // The accept comes last, after changes and open. Both stay the same in every row, which
        // shows that remote, delivery and target affect the accept alone.
        EXPECT_EQ(describe(actions),
                  (QStringList{u("changes | Ask for changes | arrow.uturn.backward | secondary"),
                               u("open | Open the project | folder | quiet"), u(c.last)}))
            << c.name;
        // A failed EXPECT lets the test go on, and calling back() on an empty vector is undefined,
        // so the loop must stop here first.
        ASSERT_FALSE(actions.empty());
        EXPECT_EQ(actions.back().title(), u(c.title)) << c.name;
    }
}

// The outcome "succeeded_no_change" does not decide the list by itself. If the package shows work
// on the branch, the ordinary review list is offered, because acknowledging would leave that work
// unmerged.
TEST(TaskPresentation, AnAnswerWhoseBranchHoldsWorkIsOfferedForMergingNotAcknowledging)
{
    FakeFacts facts;
    facts.project = Project{};
    facts.project->path = u("/tmp/project");
    const TaskPresentation presentation(facts);
    const BacklogTask answer = withOutcome(makeTask(TaskState::Review), "succeeded_no_change");
    // The list for an answer with nothing to merge. It has no entry for opening the project,
    // although the facts do hold one.
    const QStringList acknowledged{u("ack | That answers it | checkmark | primary"),
                                   u("followup | Turn this into work | arrow.turn.down.right | secondary")};
    const QStringList merged{u("changes | Ask for changes | arrow.uturn.backward | secondary"),
                             u("open | Open the project | folder | quiet"),
                             u("merge | Merge into %@ [main] | arrow.triangle.merge | primary")};

    // Has a merge target but neither files nor commits, so a target alone does not count as work
    // on the branch.
    ReviewPackage clean;
    clean.mergeTarget = u("main");
    // Starts from the clean package, so the changed file is the one difference. The commit list
    // stays empty, which proves that a file is enough.
    ReviewPackage withFile = clean;
    withFile.changedFiles.push_back(DiffFile{u("src/a.cpp"), 3, 1});
    // The opposite case: a commit with no changed file must also lead to the merge list.
    ReviewPackage withCommit = clean;
    withCommit.commits.push_back(u("1a2b3c4 touch the greeting"));
    struct AnswerCase {
        const char* name;
        std::optional<ReviewPackage> package;
        QStringList expected;
    };
    const std::vector<AnswerCase> cases{
        {"nothing on the branch", clean, acknowledged},
        {"a changed file", withFile, merged},
        {"a commit", withCommit, merged},
    };
    for (const AnswerCase& c : cases)
        EXPECT_EQ(describe(presentation.reviewActions(answer, c.package, std::nullopt)), c.expected) << c.name;
}

// A hint turns off the action that finishes the review, whether that is the merge or the
// acknowledgement of an answer, and becomes its disabled reason. The other entries carry no "(off:
// ...)" part and stay usable.
TEST(TaskPresentation, MergeHintDisablesOnlyTheAccept)
{
    FakeFacts facts;
    facts.project = Project{};
    facts.project->path = u("/tmp/project");
    const TaskPresentation presentation(facts);
    const QString hint = u("Verify the work first");

    // The default package names no merge target, hence "Merge it" without a branch.
    EXPECT_EQ(describe(presentation.reviewActions(makeTask(TaskState::Review), ReviewPackage{}, hint)),
              (QStringList{u("changes | Ask for changes | arrow.uturn.backward | secondary"),
                           u("open | Open the project | folder | quiet"),
                           u("merge | Merge it | arrow.triangle.merge | primary (off: Verify the work first)")}));
    EXPECT_EQ(describe(presentation.reviewActions(withOutcome(makeTask(TaskState::Review), "succeeded_no_change"),
                                                  ReviewPackage{}, hint)),
              (QStringList{u("ack | That answers it | checkmark | primary (off: Verify the work first)"),
                           u("followup | Turn this into work | arrow.turn.down.right | secondary")}));
}

// With no package, a run that is not an answer gets a disabled "unavailable" entry at the front
// and no accept. An answer differs: ReviewActionsPerformTheirOperations acknowledges one without a
// package.
TEST(TaskPresentation, WithoutAPackageNothingCanBeMerged)
{
    const QString reason = u("Orvane could not read this run's changes, so it will not offer to merge them. Open the "
                             "project to look, or ask for changes.");
    FakeFacts facts;
    const TaskPresentation presentation(facts);
    // The hint passed here must not show up, since the entry gives its own reason. The facts hold
    // no project yet, so there is no action to open one.
    EXPECT_EQ(describe(presentation.reviewActions(makeTask(TaskState::Review), std::nullopt, u("ignored"))),
              (QStringList{u("unavailable | Cannot read the changes | exclamationmark.triangle | secondary (off: ") + reason
                               + u(")"),
                           u("changes | Ask for changes | arrow.uturn.backward | secondary")}));

    // The presentation already exists at this point. It reads the facts again when asked for a
    // list, so the open action now appears as the third entry.
    facts.project = Project{};
    facts.project->path = u("/tmp/project");
    const auto actions = presentation.reviewActions(makeTask(TaskState::Review), std::nullopt, std::nullopt);
    // Stops the test before front() and back() could be called on an empty list.
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions.front().id, u("unavailable"));
    EXPECT_EQ(actions.back().id, u("open"));
    RecordingOperations operations;
    // Performs the disabled action directly, without asking whether it is usable. It must record
    // no call, so a caller that skips that check still triggers nothing.
    actions.front().perform(operations);
    EXPECT_TRUE(operations.calls.isEmpty());
}

// Each action carries its own copy of the task and the operation to run on it. The tests call
// perform directly and read back the recorded call, which names the task by title or id.
TEST(TaskPresentation, ActionsPerformTheirOperationOnTheTaskAsListed)
{
    FakeFacts facts;
    const TaskPresentation presentation(facts);
    // Runs the actions with the given id against a new recorder. An id missing from the list gives
    // an empty result and a duplicate gives two calls, and either fails a comparison with a single
    // expected call.
    const auto performed = [](const QString& id, const std::vector<ResultAction>& actions) {
        RecordingOperations operations;
        for (const ResultAction& action : actions) {
            if (action.id == id)
                action.perform(operations);
        }
        return operations.calls;
    };
    BacklogTask task = makeTask(TaskState::Ready);
    const auto planned = presentation.taskActions(task);
    // The list holds the task as it was: a rename after building changes nothing.
    task.title = u("Renamed");
    EXPECT_EQ(performed(u("start"), planned), QStringList{u("launch fresh Fix the login")});
    EXPECT_EQ(performed(u("drop"), planned), QStringList{u("deleteTask Fix the login")});

    // One row performs one action from a task list. The call is the full recorded text, arguments
    // included.
    struct PerformCase {
        const char* name;
        BacklogTask task;
        std::function<void(FakeFacts&)> facts;
        const char* action;
        QString call;
    };
    // All rows copy this task, so they share its id, and the id in the expected focusComposer
    // calls matches whichever row is running.
    BacklogTask base = makeTask(TaskState::Ready);
    const QString baseID = base.id.toString(QUuid::WithoutBraces);
    // Copies the base and changes its state and type. With no outcome given, the copy keeps the
    // one the base has.
    const auto as = [&](TaskState state, TaskType type = TaskType::Feature, const char* outcome = nullptr) {
        BacklogTask t = base;
        t.state = state;
        t.type = type;
        if (outcome)
            t.lastOutcome = u(outcome);
        return t;
    };
    // Different actions may end in the same call: report and read both prepare the task's report,
    // and retry launches fresh just as start does. Resume is the one that launches continuing.
    const std::vector<PerformCase> cases = {
        {"adopt", as(TaskState::Ready, TaskType::Idea), noFacts, "adopt", u("takeNote Fix the login")},
        {"not needed", as(TaskState::Ready, TaskType::Idea), noFacts, "drop", u("deleteTask Fix the login")},
        {"pause", dispatched(as(TaskState::Ready)), noFacts, "pause", u("pauseTask Fix the login")},
        {"instruct", dispatched(as(TaskState::Ready)), noFacts, "instruct", u("focusComposer instruct ") + baseID},
        {"resume", as(TaskState::Executing),
         [](FakeFacts& f) {
             // Resume is offered for a paused instance, so the row needs a resume time ahead of
             // the test clock as well as the instance.
             f.instance = liveInstance();
             f.instance->pausedResumeAt = testNow().addSecs(60);
         },
         "resume", u("launch continuing Fix the login")},
        {"decide", as(TaskState::Blocked), [](FakeFacts& f) { f.needsYou = true; }, "decide",
         u("postTaskQuestion [] Fix the login")},
        {"report", as(TaskState::Merged), noFacts, "report", u("prepareTaskReport Fix the login")},
        {"retry", as(TaskState::Failed), noFacts, "retry", u("launch fresh Fix the login")},
        {"trail", as(TaskState::Blocked), noFacts, "trail", u("readTrail Fix the login")},
        {"read", as(TaskState::Review, TaskType::Research, "succeeded_research"), noFacts, "read",
         u("prepareTaskReport Fix the login")},
        {"ack", as(TaskState::Review, TaskType::Research, "succeeded_research"), noFacts, "ack",
         u("acknowledgeAnswer Fix the login")},
        {"changes", as(TaskState::Review), noFacts, "changes", u("focusComposer changes ") + baseID},
    };
    for (const PerformCase& c : cases) {
        FakeFacts caseFacts;
        c.facts(caseFacts);
        const TaskPresentation casePresentation(caseFacts);
        EXPECT_EQ(performed(u(c.action), casePresentation.taskActions(c.task)), QStringList{c.call}) << c.name;
    }
}

// Performs whole review lists in order, so the recorded calls also confirm the order of the
// actions.
TEST(TaskPresentation, ReviewActionsPerformTheirOperations)
{
    FakeFacts facts;
    facts.project = Project{};
    facts.project->path = u("/tmp/project");
    const TaskPresentation presentation(facts);
    BacklogTask task = withOutcome(makeTask(TaskState::Review), "succeeded");
    const QString id = task.id.toString(QUuid::WithoutBraces);
    ReviewPackage package;
    package.mergeTarget = u("main");

    RecordingOperations operations;
    for (const ResultAction& action : presentation.reviewActions(task, package, std::nullopt))
        action.perform(operations);
    EXPECT_EQ(operations.calls, (QStringList{u("focusComposer changes ") + id, u("openInEditor /tmp/project"),
                                             u("acceptTask Fix the login")}));
    // The accept must hand over the package the list was built with, unchanged.
    EXPECT_EQ(operations.acceptedPackage, package);

    // Accepting needs the task's folder; without one the accept does nothing.
    task.projectPath.reset();
    RecordingOperations without;
    // The accept is the last entry. It is performed here even though a task without a folder has
    // it disabled, so the operation itself has to do nothing.
    presentation.reviewActions(task, package, std::nullopt).back().perform(without);
    EXPECT_TRUE(without.calls.isEmpty());

    // The task still has no folder and no package is given. An answer can be acknowledged and
    // followed up all the same, because neither step merges anything.
    RecordingOperations answer;
    for (const ResultAction& action :
         presentation.reviewActions(withOutcome(task, "succeeded_no_change"), std::nullopt, std::nullopt))
        action.perform(answer);
    EXPECT_EQ(answer.calls, (QStringList{u("acknowledgeAnswer Fix the login"), u("focusComposer followUp ") + id}));
}

// Covers 7 states, 2 types and both values of needsYou, which makes 28 combinations with two lists
// each. Review lists are built for every state, not just for Review.
TEST(TaskPresentation, EveryListHasAtMostOnePrimaryAndOnlyDropIsDanger)
{
    FakeFacts facts;
    facts.report = true;
    facts.project = Project{};
    const TaskPresentation presentation(facts);
    for (const TaskState state : {TaskState::NeedsClarification, TaskState::Ready, TaskState::Executing, TaskState::Blocked,
                                  TaskState::Review, TaskState::Merged, TaskState::Failed}) {
        for (const TaskType type : {TaskType::Feature, TaskType::Idea}) {
            for (const bool needsYou : {false, true}) {
                // The presentation was built before the loop and picks up this change, so it must
                // keep reading the facts rather than a copy taken at construction.
                facts.needsYou = needsYou;
                const BacklogTask task = makeTask(state, type);
                for (const auto& actions : {presentation.taskActions(task),
                                            presentation.reviewActions(task, ReviewPackage{}, std::nullopt)}) {
                    int primaries = 0;
                    for (const ResultAction& action : actions) {
                        // Having no primary is allowed: a merged task, for example, offers nothing
                        // but a secondary report.
                        primaries += action.emphasis == ResultAction::Emphasis::Primary ? 1 : 0;
                        // The check is on the title because the id "drop" is shared: for an idea
                        // it reads "Not needed" and is quiet, while "Drop it" is the one shown as
                        // danger.
                        if (action.emphasis == ResultAction::Emphasis::Danger)
                            EXPECT_EQ(action.titleKey, u("Drop it"));
                    }
                    EXPECT_LE(primaries, 1) << static_cast<int>(state);
                }
            }
        }
    }
}

// The accept action says why it cannot be pressed: the task has no folder to accept into, or
// its merge or pull request runs already; either wins over the merge hint. Asking for changes
// and opening the project stay usable.
TEST(TaskPresentation, TheAcceptIsOffWithoutAFolderAndWhileItRuns)
{
    const QString noFolder = u("This task has no project folder, so there is nothing to accept it into.");
    const QString running = u("This work is being accepted already — wait for it to finish.");
    // The folder belongs to the task, not to the facts: every row has a project, and hasFolder
    // decides whether the task keeps its path.
    struct AcceptCase {
        const char* name;
        bool hasFolder;
        bool accepting;
        std::optional<QString> hint;
        DeliveryMode delivery;
        std::optional<QString> expected;
    };
    // The rows with a hint show the precedence. "Verify the work first" is the reason when the
    // task has a folder and nothing runs, and it gives way to the running text or the missing
    // folder otherwise.
    const std::vector<AcceptCase> cases{
        {"free", true, false, std::nullopt, DeliveryMode::Personal, std::nullopt},
        {"a hint", true, false, u("Verify the work first"), DeliveryMode::Personal, u("Verify the work first")},
        {"merging", true, true, std::nullopt, DeliveryMode::Personal, running},
        {"opening a pull request", true, true, std::nullopt, DeliveryMode::Client, running},
        {"merging, with a hint", true, true, u("Verify the work first"), DeliveryMode::Personal, running},
        {"no folder", false, false, std::nullopt, DeliveryMode::Personal, noFolder},
        {"no folder, with a hint", false, false, u("Verify the work first"), DeliveryMode::Client, noFolder},
    };
    for (const AcceptCase& c : cases) {
        FakeFacts facts;
        facts.project = Project{};
        facts.project->path = u("/tmp/project");
        // With a remote and a merge target in every row, the delivery alone picks the accept:
        // Client gives "pr" and Personal gives "merge".
        facts.project->gitRemote = u("git@example.com:me/project.git");
        facts.delivery = c.delivery;
        facts.accepting = c.accepting;
        BacklogTask task = withOutcome(makeTask(TaskState::Review), "succeeded");
        if (!c.hasFolder)
            task.projectPath.reset();
        ReviewPackage package;
        package.mergeTarget = u("main");
        // The presentation is a temporary that ends with this statement, so the returned actions
        // must hold their own reasons and ids.
        const auto actions = TaskPresentation(facts).reviewActions(task, package, c.hint);
        // Guards the fixed indexes and back() used below.
        ASSERT_EQ(actions.size(), 3u) << c.name;
        EXPECT_EQ(actions.back().id, c.delivery == DeliveryMode::Client ? u("pr") : u("merge")) << c.name;
        EXPECT_EQ(actions.back().disabledReason, c.expected) << c.name;
        EXPECT_TRUE(actions[0].usable() && actions[1].usable()) << c.name;
    }
}
