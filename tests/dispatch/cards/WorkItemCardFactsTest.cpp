// The work item card's words and choices over a fake backlog: the form, the counts, the
// stream rows, the variants row and the report's title.

#include "CardTestSupport.h"
#include "dispatch/cards/WorkItemCardFacts.h"

#include <gtest/gtest.h>

namespace orvane::test::cards {
namespace {

// Builds a fake backlog and one work item in memory, asks WorkItemCardFacts for the item's look,
// and compares the words, icons and counts that come back. A test adds streams first; the fixture
// gives a stream and its task the same id, which is how a state set on the task reaches that
// stream's row. Tests then change the item, the tasks or the worker instances directly. The look
// is worked out anew at each call, so one kept in a variable does not show later changes.
struct ItemFixture {
    FakeCards cards;
    WorkItem item;

    ItemFixture()
    {
        item.id = QUuid::createUuid();
        item.productID = QUuid::createUuid();
        item.title = u("New landing page");
    }
    // A stream carried by a task in `state`, or by none.
    WorkItem::Stream& stream(const QString& title, std::optional<TaskState> state, const QString& project = u("site"))
    {
        // Without a state no task is added, so the stream stays in the item with nothing behind
        // its id.
        WorkItem::Stream s;
        s.id = QUuid::createUuid();
        s.title = title;
        s.projectName = project;
        if (state) {
            BacklogTask task = cardTask(title, *state);
            // The task must take the stream's id before it is added: the tests reach tasks through
            // `cards.tasks[stream.id]`.
            task.id = s.id;
            cards.add(task);
        }
        item.streams.push_back(s);
        // The reference points into a vector, so the next call may leave it dangling; finish with
        // it first, or copy the id.
        return item.streams.back();
    }
    [[nodiscard]] WorkItemCardLook look() const { return WorkItemCardFacts::look(item, cards); }
};

TEST(WorkItemCardFacts, AtMostOneStreamWithATaskIsDrawnAsThatTaskCard)
{
    ItemFixture one;
    one.stream(u("Hero"), TaskState::Executing);
    // Stops the test here if there is no card, since the next line dereferences it.
    ASSERT_TRUE(one.look().taskCard);
    EXPECT_EQ(one.look().taskCard->id, one.item.streams.front().id);

    // One stream whose task is missing gets an ordinary row instead of the task card, and still
    // counts in the total: 0 of 1.
    ItemFixture missing;
    missing.stream(u("Hero"), std::nullopt, u("marketing"));
    const WorkItemCardLook look = missing.look();
    EXPECT_FALSE(look.taskCard);
    EXPECT_EQ(look.doneText, u("0 of 1 done"));
    ASSERT_EQ(look.streams.size(), 1u);
    EXPECT_EQ(look.streams[0].icon, u("circle"));
    EXPECT_EQ(look.streams[0].detail, u("marketing"));
    EXPECT_FALSE(look.streams[0].taskID);
    EXPECT_EQ(look.doneCount, 0);

    ItemFixture none;
    const WorkItemCardLook empty = none.look();
    EXPECT_FALSE(empty.taskCard);
    EXPECT_EQ(empty.doneText, u("0 of 0 done"));
    EXPECT_EQ(empty.pill.text, u("Planned"));
    EXPECT_FALSE(empty.showsVariants) << "an item without streams is never settled";
}

TEST(WorkItemCardFacts, CountsStatesAndButtonsFollowWhatWasDelivered)
{
    struct Case {
        std::vector<TaskState> states;
        const char* done;
        // Empty when no stream failed, as opposed to a text saying zero.
        std::optional<QString> failed;
        std::size_t delivered;
        const char* report;
        const char* pill;
    };
    // Review, Approved and Merged count as done, but Approved is left out of `delivered`. The
    // first row therefore has 2 of 3 done and 1 delivered. With everything done, the pill still
    // depends on the states: two in Review give "Report ready", Approved with Merged gives "Done".
    const Case cases[] = {
        // Approved is done but was not delivered for changes.
        {{TaskState::Review, TaskState::Approved, TaskState::Failed}, "2 of 3 done", u("1 failed"), 1,
         "Report on what is in (2 of 3)", "Partly done"},
        {{TaskState::Review, TaskState::Review}, "2 of 2 done", std::nullopt, 2, "Open the report", "Report ready"},
        {{TaskState::Approved, TaskState::Merged}, "2 of 2 done", std::nullopt, 1, "Open the report", "Done"},
        {{TaskState::Executing, TaskState::Review}, "1 of 2 done", std::nullopt, 1, "Report on what is in (1 of 2)",
         "Running"},
        {{TaskState::Failed, TaskState::Failed}, "0 of 2 done", u("2 failed"), 0, "Report on what is in (0 of 2)",
         "Stopped"},
    };
    for (const Case& c : cases) {
        ItemFixture f;
        for (std::size_t i = 0; i < c.states.size(); ++i)
            f.stream(u("Part ") + QString::number(i + 1), c.states[i], u("project ") + QString::number(i + 1));
        const WorkItemCardLook look = f.look();
        EXPECT_EQ(look.doneText, u(c.done));
        EXPECT_EQ(look.failedText, c.failed);
        // A failed ASSERT leaves the whole test, so the cases after it do not run.
        ASSERT_EQ(look.delivered.size(), c.delivered) << c.done;
        EXPECT_EQ(look.reportTitle, u(c.report));
        EXPECT_EQ(look.pill.text, u(c.pill)) << c.done;
    }
    ItemFixture two;
    two.stream(u("Front"), TaskState::Review, u("web"));
    two.stream(u("Back"), TaskState::Merged, QString());
    const WorkItemCardLook look = two.look();
    ASSERT_EQ(look.delivered.size(), 2u);
    EXPECT_EQ(look.delivered[0].label, u("web"));
    EXPECT_EQ(look.delivered[1].label, u("Back")) << "the stream's title when it names no project";
}

TEST(WorkItemCardFacts, TheVariantsRowComesOnceEveryStreamIsSettled)
{
    struct Case {
        std::optional<int> requested;
        std::vector<TaskState> states;
        bool shows;
        QString title;
        // The number asked for less the streams that exist: 5 − 3 gives "2 never started". It is
        // empty when no number was requested or when the two are equal.
        std::optional<QString> neverStarted;
    };
    // Review, Failed and Merged all count as settled, so a failure does not hold the row back. One
    // Executing or Ready stream hides it and empties the title, while the never started text
    // stays.
    const Case cases[] = {
        {5, {TaskState::Review, TaskState::Failed, TaskState::Merged}, true,
         u("Open 3 variants — 3 of the 5 asked for"), u("2 never started")},
        {std::nullopt, {TaskState::Review, TaskState::Failed, TaskState::Merged}, true, u("Open all 3 variants"),
         std::nullopt},
        {3, {TaskState::Review, TaskState::Failed, TaskState::Merged}, true, u("Open all 3 variants"), std::nullopt},
        {5, {TaskState::Review, TaskState::Executing, TaskState::Merged}, false, QString(), u("2 never started")},
        {5, {TaskState::Review, TaskState::Ready, TaskState::Merged}, false, QString(), u("2 never started")},
    };
    for (const Case& c : cases) {
        ItemFixture f;
        f.item.kind = WorkItem::Kind::Variants;
        f.item.requestedVariants = c.requested;
        for (std::size_t i = 0; i < c.states.size(); ++i)
            f.stream(u("Variant"), c.states[i]).variantNumber = int(i + 1);
        const WorkItemCardLook look = f.look();
        EXPECT_EQ(look.kindWord, u("Variants"));
        EXPECT_EQ(look.showsVariants, c.shows) << c.title.toStdString();
        EXPECT_EQ(look.variantsTitle, c.title);
        EXPECT_EQ(look.neverStartedText, c.neverStarted);
        EXPECT_EQ(look.streams[1].variantNumber, 2);
    }
}

TEST(WorkItemCardFacts, DeadlineAndUrgencyReadAsTheyStand)
{
    ItemFixture f;
    f.stream(u("A"), TaskState::Executing);
    f.stream(u("B"), TaskState::Ready);
    f.item.dueBy = cardNow().addSecs(3600);
    EXPECT_EQ(f.look().deadlineText, u("due Today"));
    EXPECT_FALSE(f.look().overdue);
    EXPECT_FALSE(f.look().urgent);
    EXPECT_TRUE(f.look().hasDeadline);
    f.item.dueBy = cardNow().addSecs(-60);
    EXPECT_EQ(f.look().deadlineText, u("past its deadline"));
    EXPECT_TRUE(f.look().overdue);
    f.item.priority = WorkPriority::Urgent;
    EXPECT_TRUE(f.look().urgent);
    // The item is still a minute past its deadline here, so being overdue does not by itself make
    // it urgent.
    f.item.priority = WorkPriority::WhenFree;
    EXPECT_FALSE(f.look().urgent);
    f.item.dueBy.reset();
    EXPECT_FALSE(f.look().deadlineText);
    EXPECT_EQ(f.look().kindWord, u("One task, several streams"));
}

TEST(WorkItemCardFacts, AStreamSaysWhatItDoesOrWaitsFor)
{
    ItemFixture f;
    // The id is copied out at once because the streams added below may move the earlier ones in
    // memory.
    const QUuid failedID = f.stream(u("Database"), TaskState::Failed).id;
    const QUuid deliveredID = f.stream(u("Design"), TaskState::Review).id;
    WorkItem::Stream& waiting = f.stream(u("Pages"), TaskState::Ready);
    // Clears the dispatch time so that the Ready task counts as not yet sent out.
    f.cards.tasks[waiting.id].dispatchedAt.reset();
    // Of the three dependencies just the failed one is named in the row: the Review one is
    // delivered, and the random id matches no stream, so it adds no words.
    waiting.dependsOn = {failedID, deliveredID, QUuid::createUuid()};
    WorkItem::Stream& next = f.stream(u("Copy"), TaskState::Ready);
    f.cards.tasks[next.id].dispatchedAt.reset();
    // Its sole dependency is already delivered, so nothing holds it and it reads as next.
    next.dependsOn = {deliveredID};
    WorkItem::Stream& preempted = f.stream(u("Search"), TaskState::Executing);
    // The blocker is set on a preempted stream on purpose: the row must show the pause text and
    // not this one.
    f.cards.tasks[preempted.id].externalBlocker = u("needs the API key");
    f.item.preemptedStreamIDs = {preempted.id};
    WorkItem::Stream& blocked = f.stream(u("Mail"), TaskState::Blocked);
    f.cards.tasks[blocked.id].externalBlocker = u("needs the API key");

    // Taken after all the changes above; rows come in the order the streams were added, so index 2
    // is "Pages" and index 5 is "Mail".
    const WorkItemCardLook look = f.look();
    ASSERT_EQ(look.streams.size(), 6u);
    EXPECT_EQ(look.streams[2].detail, u("waits for Database")) << "a failed task is not delivered";
    EXPECT_EQ(look.streams[2].icon, u("circle"));
    EXPECT_EQ(look.streams[3].detail, u("next in this task"));
    EXPECT_EQ(look.streams[4].detail, u("paused for urgent work — goes back automatically"));
    EXPECT_EQ(look.streams[5].detail, u("needs the API key"));
    EXPECT_EQ(look.streams[5].icon, u("questionmark")) << "a blocked task waits on the user here";
    EXPECT_EQ(look.streams[0].icon, u("xmark"));
    EXPECT_EQ(look.streams[1].icon, u("checkmark"));
}

TEST(WorkItemCardFacts, ARunningStreamCountsFromItsWorkerStartElseItsDispatch)
{
    ItemFixture f;
    const QUuid a = f.stream(u("A"), TaskState::Executing).id;
    const QUuid b = f.stream(u("B"), TaskState::Executing).id;
    f.stream(u("C"), TaskState::Review);
    SupervisorInstance started;
    started.startedAt = cardNow().addSecs(-120);
    f.cards.instances[a] = started;
    // An instance exists for B but carries no start time, so the count falls back to the task's
    // dispatch, 3600 seconds before `cardNow()`.
    f.cards.instances[b] = SupervisorInstance{};
    const WorkItemCardLook look = f.look();
    EXPECT_EQ(look.streams[0].elapsedSince, cardNow().addSecs(-120));
    EXPECT_EQ(look.streams[1].elapsedSince, cardNow().addSecs(-3600));
    // A stream in Review is no longer running, so it has no time to count from.
    EXPECT_FALSE(look.streams[2].elapsedSince);
    EXPECT_EQ(look.streams[0].icon, u("pulse"));
}

} // namespace
} // namespace orvane::test::cards
