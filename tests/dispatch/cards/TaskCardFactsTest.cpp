// The task card's words and choices, apart from its widgets.

#include "dispatch/cards/CardNeighbours.h"
#include "dispatch/cards/TaskCardFacts.h"
#include "dispatch/cards/TaskCardLoad.h"
#include "CardTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test::cards {
namespace {

TEST(TaskCardFacts, FindingsLoseTheEnginePrefixAndBlankOnesCountAsAbsent)
{
    struct Case {
        std::optional<QString> given;
        std::optional<QString> expected;
    };
    // The prefix is matched in any case and after leading blanks, with or without words such as
    // "worker" or "blocker" before "finding:". When nothing is left after it, the result is none,
    // not an empty text. Stripping after the prefix halts at the first line break, so the tab in
    // "\n\tnext line" survives while the one before "first" goes.
    const Case cases[] = {
        {u("WORKER BLOCKER FINDING:   Needs the staging key"), u("Needs the staging key")},
        {u("  worker finding: the form posts twice\n"), u("the form posts twice")},
        {u("Blocker Finding: login is down"), u("login is down")},
        {u("worker needs_scope finding: touches billing"), u("touches billing")},
        {u("finding:"), std::nullopt},
        {u("FINDING:    "), std::nullopt},
        // After the prefix, line breaks are kept; other white space goes.
        {u("finding: \tfirst\nsecond"), u("first\nsecond")},
        {u("finding:\n\tnext line"), u("\n\tnext line")},
        // Only at the start; the text keeps its own case.
        {u("The Finding: stays"), u("The Finding: stays")},
        {u("   \n "), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskCardFacts::cleanFinding(c.given), c.expected) << c.given.value_or(u("<none>")).toStdString();
}

TEST(TaskCardFacts, WhyItStoppedPrefersTheReviewOnlyForItsTwoDispositions)
{
    SupervisorInstance summarised;
    summarised.outcomeSummary = u("worker finding: I ran out of steps");
    SupervisorInstance silent;
    silent.outcomeSummary = u("   ");
    // The second finding must never show up: only the first of a review is used.
    const ReviewPackage needsUser = reviewWith(u("needs-user"), {u("WORKER BLOCKER FINDING:   Which domain?"), u("two")});
    const ReviewPackage scope = reviewWith(u("scope_violation"), {u("finding: touched billing")});
    const ReviewPackage other = reviewWith(u("passed"), {u("finding: first of the review")});
    const ReviewPackage empty = reviewWith(u("needs-user"), {});
    struct Case {
        std::optional<ReviewPackage> package;
        const SupervisorInstance* instance;
        std::optional<QString> expected;
    };
    // For needs-user and scope_violation the review's finding comes first and the worker's summary
    // is the fallback, as the `empty` rows show. For another disposition the order turns round:
    // "passed" yields the summary, and the finding only when the summary is blank or there is no
    // instance. Both sources lose their prefix.
    const Case cases[] = {
        {needsUser, &summarised, u("Which domain?")},
        {scope, &summarised, u("touched billing")},
        {other, &summarised, u("I ran out of steps")},
        {other, &silent, u("first of the review")},
        {other, nullptr, u("first of the review")},
        {empty, &summarised, u("I ran out of steps")},
        {empty, nullptr, std::nullopt},
        {std::nullopt, &summarised, u("I ran out of steps")},
        {std::nullopt, &silent, std::nullopt},
        {std::nullopt, nullptr, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TaskCardFacts::whyStoppedText(cases[i].package, cases[i].instance), cases[i].expected) << i;
}

TEST(TaskCardFacts, WhyItStoppedIsCutAtSevenHundredCharactersAsAReaderCountsThem)
{
    // Three emoji and two joiners make 8 UTF-16 units but one character to a reader, so 700 of
    // them are 5600 units and must stay whole. The accented letter is 2 units. Cutting by
    // `QString::size()` would shorten such texts far too early or split a character.
    const QString family = QString::fromUtf8("👨‍👩‍👧");
    const QString accented = u("e\u0301");
    struct Case {
        QString text;
        QString expected;
    };
    // Exactly 700 is left alone. From 701 on, the first 700 are kept and the ellipsis is added
    // after them, not counted among them.
    const Case cases[] = {
        {QString(700, QLatin1Char('a')), QString(700, QLatin1Char('a'))},
        {QString(701, QLatin1Char('a')), QString(700, QLatin1Char('a')) + u("…")},
        {family.repeated(700), family.repeated(700)},
        {family.repeated(701), family.repeated(700) + u("…")},
        {accented.repeated(701), accented.repeated(700) + u("…")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskCardFacts::shownWhyStopped(c.text), c.expected) << c.text.size();
}

TEST(TaskCardFacts, StatusWordAndPillFollowTheWorkState)
{
    struct Case {
        TaskType type;
        WorkState state;
        const char* word;
        const char* pill;
        const char* symbol;
        CardTone tone;
    };
    // The word and the pill are separate vocabularies: Paused still says "Working on it" beside a
    // "Paused" pill. The type matters for the word of a planned idea, but an idea that runs reads
    // like other tasks. The pill depends on the state alone.
    const Case cases[] = {
        {TaskType::Idea, WorkState::Planned, "Orvane noticed", "Planned", "circle.dotted", CardTone::Grey},
        {TaskType::Feature, WorkState::Planned, "Planned", "Planned", "circle.dotted", CardTone::Grey},
        {TaskType::Idea, WorkState::Running, "Working on it", "Running", "circle.fill", CardTone::Green},
        {TaskType::Bug, WorkState::NeedsAnswer, "Waiting on you", "Needs your answer", "questionmark", CardTone::Amber},
        {TaskType::Bug, WorkState::ReportReady, "Finished", "Report ready", "checkmark.seal.fill", CardTone::Green},
        {TaskType::Bug, WorkState::Paused, "Working on it", "Paused", "pause.fill", CardTone::Amber},
        {TaskType::Bug, WorkState::Done, "Done", "Done", "checkmark", CardTone::Green},
        {TaskType::Bug, WorkState::Partial, "Partly done", "Partly done", "circle.bottomhalf.filled", CardTone::Amber},
        {TaskType::Bug, WorkState::Failed, "Stopped", "Stopped", "exclamationmark.triangle.fill", CardTone::Red},
        {TaskType::Bug, WorkState::Stopped, "It stopped", "Stopped — needs a look", "pause.circle", CardTone::Amber},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TaskCardFacts::statusWord(c.type, c.state), u(c.word)) << c.word;
        const CardPill pill = TaskCardFacts::pill(c.state);
        EXPECT_EQ(pill, (CardPill{u(c.pill), u(c.symbol), c.tone})) << c.pill;
    }
}

TEST(TaskCardFacts, TheCurrentStepIsTheFirstCurrentElseTheLastDoneAndCountsFromOne)
{
    using M = WorkMilestone::Mark;
    // Each id is the position in the list, counted from 0, so the tests can tell which milestone
    // was picked although all share one title.
    const auto steps = [](std::vector<M> marks) {
        std::vector<WorkMilestone> out;
        for (std::size_t i = 0; i < marks.size(); ++i)
            out.push_back({QString::number(i), u("step"), marks[i]});
        return out;
    };
    // Two steps are Current, at positions 3 and 5. The earlier one wins, and its step number is 4
    // because numbering starts at one.
    const auto fourthOfSeven = steps({M::Done, M::Done, M::Done, M::Current, M::Waiting, M::Current, M::Waiting});
    ASSERT_TRUE(TaskCardFacts::currentMilestone(fourthOfSeven));
    EXPECT_EQ(TaskCardFacts::currentMilestone(fourthOfSeven)->id, u("3"));
    EXPECT_EQ(TaskCardFacts::stepIndex(fourthOfSeven, *TaskCardFacts::currentMilestone(fourthOfSeven)), 4);

    // With no Current step the last Done one is taken, position 1, even though a Skipped step
    // follows it.
    const auto noCurrent = steps({M::Done, M::Done, M::Skipped, M::Waiting});
    EXPECT_EQ(TaskCardFacts::currentMilestone(noCurrent)->id, u("1"));
    // Neither Waiting nor Skipped can be the current step, so there is none.
    EXPECT_FALSE(TaskCardFacts::currentMilestone(steps({M::Waiting, M::Skipped})));
    // A milestone that is not in the list counts as the first.
    EXPECT_EQ(TaskCardFacts::stepIndex(noCurrent, WorkMilestone{u("x"), u("elsewhere"), M::Done}), 1);
}

TEST(TaskCardFacts, TheThirdLineIsTheTimeSinceTheStartElseTheStatusLine)
{
    FakeCards cards;
    BacklogTask running = cardTask(u("Ship it"), TaskState::Executing);
    const QDateTime started = cardNow().addSecs(-600);
    struct Case {
        std::optional<QDateTime> instanceStart;
        bool dispatched;
        std::optional<QDateTime> since;
        std::optional<QString> line;
    };
    // The instance's own start wins, then the dispatch time an hour before now, and only without
    // both does the status line appear. One of the two expected values is set in each row, never
    // both.
    const Case cases[] = {
        {started, true, started, std::nullopt},
        {std::nullopt, true, cardNow().addSecs(-3600), std::nullopt},
        {std::nullopt, false, std::nullopt, u("Queued behind two tasks")},
    };
    for (const Case& c : cases) {
        BacklogTask task = running;
        if (!c.dispatched)
            task.dispatchedAt.reset();
        cards.instances.clear();
        // The second row gets an instance that has no start time, so the fallback to the dispatch
        // time is tested with an instance present. The third row has none at all.
        if (c.instanceStart || c.dispatched) {
            SupervisorInstance instance;
            instance.startedAt = c.instanceStart;
            cards.instances[task.id] = instance;
        }
        const TaskCardLook look = TaskCardFacts::look(task, {}, false, u("Queued behind two tasks"), cards);
        EXPECT_EQ(look.state, WorkState::Running);
        EXPECT_EQ(look.workingSince, c.since);
        EXPECT_EQ(look.statusLine, c.line);
    }
}

TEST(TaskCardFacts, RunningStepsCollapseOntoTheCurrentOneUntilExpanded)
{
    FakeCards cards;
    const BacklogTask task = cardTask(u("Ship it"), TaskState::Executing);
    const TaskCardLook collapsed = TaskCardFacts::look(task, {}, false, std::nullopt, cards);
    ASSERT_TRUE(collapsed.current);
    EXPECT_TRUE(collapsed.stepsCollapsed);
    // Collapsing is only a flag: the list still holds all seven steps, so the step number can be
    // worked out from it.
    EXPECT_EQ(collapsed.milestones.size(), 7u);
    EXPECT_EQ(collapsed.stepIndex, TaskCardFacts::stepIndex(collapsed.milestones, *collapsed.current));
    EXPECT_FALSE(TaskCardFacts::look(task, {}, true, std::nullopt, cards).stepsCollapsed);

    // A finished task is not collapsed even though it was not expanded. One that is ready and was
    // never dispatched shows no steps at all.
    const BacklogTask finished = cardTask(u("Ship it"), TaskState::Merged);
    EXPECT_FALSE(TaskCardFacts::look(finished, {}, false, std::nullopt, cards).stepsCollapsed);
    const BacklogTask planned = cardTask(u("Later"), TaskState::Ready, false);
    EXPECT_FALSE(TaskCardFacts::look(planned, {}, false, std::nullopt, cards).showsSteps);
}

// Two loads never race: an answer for a load that a newer one replaced is dropped.
TEST(TaskCardLoad, ALateAnswerOfAnEarlierStateNeverOverwritesWhatTheNewerLoadFound)
{
    FakeCards cards;
    BacklogTask task = cardTask(u("Fix login"), TaskState::Review);
    cards.add(task);
    TaskCardLoad load(cards);
    load.start(task);
    ASSERT_EQ(cards.manifests.size(), 1u);
    // The reads are chained: the review is asked for only after the manifest is answered, even
    // when that answer is none.
    cards.answerManifest(0);
    ASSERT_EQ(cards.packages.size(), 1u) << "a task in review reads its review";

    // The task runs again before that review was read.
    task.state = TaskState::Executing;
    // The new state starts a second load while the first still waits for its review.
    load.follow(task);
    ASSERT_EQ(cards.manifests.size(), 2u);
    cards.answerManifest(1);
    // The manifest alone completes this load, although the review asked for by the earlier one is
    // still unanswered.
    EXPECT_FALSE(load.loading());
    EXPECT_FALSE(load.loaded().whyStopped);

    // The first load's review arrives last.
    cards.answerPackage(0, reviewWith(u("needs-user"), {u("worker blocker finding: Which domain?")}));
    EXPECT_FALSE(load.loaded().whyStopped) << "a stale why-it-stopped text on a task that runs again";
    EXPECT_FALSE(load.loaded().disposition);
}

TEST(TaskCardLoad, LoadsOnlyForANewIdOrStateAndDropsWhatArrivesOffScreen)
{
    FakeCards cards;
    BacklogTask task = cardTask(u("Fix login"), TaskState::Failed);
    cards.add(task);
    TaskCardLoad load(cards);
    load.start(task);
    cards.answerManifest(0);
    task.title = u("Fix the login");
    // Same id and same state, so the load is left as it is.
    load.follow(task);
    EXPECT_EQ(cards.manifests.size(), 1u) << "a new title is no reason to read the files again";

    // "failed" is not a disposition that puts the review first, but there is no worker instance
    // here, so the review's finding is used all the same.
    cards.answerPackage(0, reviewWith(u("failed"), {u("finding: the build broke")}));
    EXPECT_EQ(load.loaded().whyStopped, u("the build broke"));
    EXPECT_EQ(load.loaded().disposition, u("failed"));

    // Shown again it reads afresh; hidden before the answer, the answer is dropped and the
    // values found before stay.
    load.start(task);
    load.stop();
    cards.answerManifest(1);
    EXPECT_EQ(load.loaded().whyStopped, u("the build broke"));
    // The dropped manifest must not carry the chain on either: no second review is asked for.
    EXPECT_EQ(cards.packages.size(), 1u);
}

TEST(TaskCardLoad, TheWorkerSummaryIsTakenOnceTheReviewIsIn)
{
    FakeCards cards;
    BacklogTask task = cardTask(u("Fix login"), TaskState::Review);
    cards.add(task);
    TaskCardLoad load(cards);
    int changes = 0;
    QObject::connect(&load, &TaskCardLoad::changed, [&changes] { ++changes; });
    load.start(task);
    ReportManifest manifest;
    manifest.summary = u("done");
    cards.answerManifest(0, manifest);
    EXPECT_EQ(load.loaded().manifest, manifest);
    // Put in place only after the manifest was answered. It is found all the same, so the load has
    // to look the instance up when the review arrives and not when it starts.
    SupervisorInstance instance;
    instance.outcomeSummary = u("worker finding: waited on the key");
    cards.instances[task.id] = instance;
    // A review that could not be found still completes the load; the worker's summary then
    // supplies the reason and the disposition stays empty.
    cards.answerPackage(0, std::nullopt);
    EXPECT_EQ(load.loaded().whyStopped, u("waited on the key"));
    EXPECT_FALSE(load.loaded().disposition);
    // Two announcements for the whole load, in which two answers came in.
    EXPECT_EQ(changes, 2);

    // A task never dispatched reads no review at all.
    BacklogTask fresh = cardTask(u("Later"), TaskState::Ready, false);
    // The same loader moves to another task, and the reason found for the previous one must not
    // remain.
    load.start(fresh);
    cards.answerManifest(1);
    EXPECT_EQ(cards.packages.size(), 1u);
    EXPECT_FALSE(load.loaded().whyStopped);
}

} // namespace
} // namespace orvane::test::cards
