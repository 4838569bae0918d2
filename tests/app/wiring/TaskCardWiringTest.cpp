// The cards a conversation's task entries show, over a real model and its stores: which card
// an entry gets, and the card following the stores it reads and writing through them.
#include "app/wiring/TaskCardWiring.h"

#include "app/ShellState.h"
#include "app/wiring/WorkWiring.h"
#include "chat/ChatArea.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "dispatch/views/cards/TaskCard.h"
#include "dispatch/views/cards/WorkItemCard.h"
#include "engine/files/InstanceNames.h"
#include "kit/StatusMarks.h"
#include "model/chat/ConversationEntry.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/BacklogStore.h"
#include "persistence/WorkItemStore.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvane::test::taskcardwiring {
namespace {

using namespace std::chrono_literals;

// Builds the parts a task card needs, a model, a run, a chat area and the work wiring, with
// TaskCardWiring on top, and tests that cards follow the stores. Each test puts tasks or work
// items into the stores, asks the wiring for a card, changes a store and reads the card's look()
// again. The checks come right after the change without running an event loop, so a card has to
// update within the store's own call. The parts are built in order of dependence and taken down in
// reverse.
struct CardApp {
    ModelFixture base;
    // Refers to the model that base opened, so base has to stay declared before it: members are
    // initialised in the order of declaration.
    AppModel& model;
    std::unique_ptr<ModelRun> run;
    // A plain pointer handed over by createRun together with the run; nothing here deletes it.
    ChatArea* chats = nullptr;
    std::unique_ptr<app::WorkWiring> work;
    std::unique_ptr<app::TaskCardWiring> cards;

    explicit CardApp(const QString& name)
        : base(name)
        , model(base.open())
    {
        auto made = ChatArea::createRun(model);
        run = std::move(made.run);
        chats = made.chats;
        app::WorkWiring::Options options;
        options.foremanFolder = base.stateFolder;
        // The fixtures' folder comes first in the search path, so a program found there wins over
        // one of the same name in the system folders.
        options.foremanPath = fixturesBin() + u(":/usr/bin:/bin");
        // Does nothing with the link, so a test cannot open a real browser.
        options.openInBrowser = [](const QUrl&) {};
        work = std::make_unique<app::WorkWiring>(model, *run, chats, std::move(options));
        cards = std::make_unique<app::TaskCardWiring>(model, *work, nullptr, chats);
    }
    // The cards were given the work wiring and the work wiring was given the run, so each goes
    // before what it refers to. The model outlasts them all, since base is the first member and is
    // destroyed last.
    ~CardApp()
    {
        cards.reset();
        work.reset();
        run.reset();
    }

    // Returns the task as the store gave it back from add, so tests work with the stored one and
    // not with the local draft.
    BacklogTask task(const QString& title, TaskState state)
    {
        BacklogTask t;
        t.id = QUuid::createUuid();
        t.title = title;
        t.state = state;
        t.createdAt = model.now();
        return model.backlog().add(t);
    }
    // The entry's own id is fresh and finds no card; taskID is what the wiring looks up, and it
    // may hold a work item's id as well as a task's.
    ConversationEntry entryFor(const QUuid& id) const
    {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.kind = ConversationEntry::Kind::Task;
        entry.taskID = id;
        return entry;
    }
};

TEST(TaskCardWiring, AnEntryShowsItsWorkItemElseItsTaskElseNothing)
{
    CardApp app(u("cards-entries"));
    EXPECT_EQ(app::TaskCardWiring::running(), app.cards.get());
    const BacklogTask front = app.task(u("Front"), TaskState::Review);
    const BacklogTask back = app.task(u("Back"), TaskState::Executing);
    WorkItem item;
    item.id = QUuid::createUuid();
    item.productID = QUuid::createUuid();
    item.title = u("Sign-in everywhere");
    for (const BacklogTask& t : {front, back}) {
        WorkItem::Stream stream;
        // A stream carries its task's id, and that is how the work item's card finds the task's
        // state in the backlog.
        stream.id = t.id;
        stream.title = t.title;
        item.streams.push_back(stream);
    }
    item = app.model.workItems().add(item);

    // Declared after app, so it is destroyed first and takes the cards made under it along while
    // the wiring and the stores still exist.
    QWidget parent;
    QWidget* itemCard = app.cards->makeEntryCard(app.entryFor(item.id), nullptr, nullptr, nullptr, &parent);
    ASSERT_TRUE(itemCard);
    // What the wiring returns is a host widget; the card itself is looked up inside it.
    auto* card = itemCard->findChild<WorkItemCard*>();
    ASSERT_TRUE(card);
    // Front is in review and counts as done, Back is still executing: 1 of 2.
    EXPECT_EQ(card->look().doneText, u("1 of 2 done"));

    QWidget* taskCard = app.cards->makeEntryCard(app.entryFor(front.id), nullptr, nullptr, nullptr, &parent);
    ASSERT_TRUE(taskCard && taskCard->findChild<TaskCard*>());
    // An id that neither store knows gives a null pointer, not an empty card.
    EXPECT_FALSE(app.cards->makeEntryCard(app.entryFor(QUuid::createUuid()), nullptr, nullptr, nullptr, &parent));

    // The backlog moves on: the card follows the store.
    app.model.backlog().setState(back.id, TaskState::Review);
    // The pointer is the one taken before the change, so the same card was updated in place and
    // not replaced.
    EXPECT_EQ(card->look().doneText, u("2 of 2 done"));
    EXPECT_EQ(card->findChild<kit::StatePill*>(u("workItemCard.pill"))->text(), u("Report ready"));
}

TEST(TaskCardWiring, ThePriorityMenuWritesTheWorkItemStore)
{
    CardApp app(u("cards-priority"));
    const BacklogTask a = app.task(u("A"), TaskState::Executing);
    const BacklogTask b = app.task(u("B"), TaskState::Ready);
    WorkItem item;
    item.id = QUuid::createUuid();
    item.productID = QUuid::createUuid();
    item.title = u("Two parts");
    // A deadline is needed for the menu to offer clearing it, which the end of this test relies
    // on.
    item.dueBy = app.model.now().addDays(1);
    for (const BacklogTask& t : {a, b}) {
        WorkItem::Stream stream;
        stream.id = t.id;
        item.streams.push_back(stream);
    }
    item = app.model.workItems().add(item);
    QWidget parent;
    QWidget* host = app.cards->makeWorkItemCard(item, &parent);
    auto* card = host->findChild<WorkItemCard*>();
    ASSERT_TRUE(card && card->priorityButton());
    // The action is picked by its place: index 2, the third entry, is WhenFree. A new entry put
    // before it would break this step.
    card->priorityButton()->menu()->actions().at(2)->trigger();
    EXPECT_EQ(app.model.workItems().item(item.id)->priority, WorkPriority::WhenFree);
    card->priorityButton()->menu()->findChild<QAction*>(u("workItemCard.clearDeadline"))->trigger();
    EXPECT_FALSE(app.model.workItems().item(item.id)->dueBy);
    // The menu is asked for again instead of being kept from above, as a redraw may have changed
    // its actions or replaced it.
    EXPECT_FALSE(card->priorityButton()->menu()->findChild<QAction*>(u("workItemCard.clearDeadline")))
        << "the card redrew from the store";
}

// Over the real stores: a work item card reads its item again for a change that names it and
// not for another item's; a task card reads nothing for any work item's. What each would
// show is changed unheard first, so a card that read again would show it.
TEST(TaskCardWiring, ACardFollowsItsOwnWorkItemAndNoOther)
{
    CardApp app(u("cards-own-item"));
    const BacklogTask front = app.task(u("Front"), TaskState::Executing);
    const BacklogTask back = app.task(u("Back"), TaskState::Ready);
    const auto itemOf = [&](const QString& title, std::vector<BacklogTask> tasks) {
        WorkItem item;
        item.id = QUuid::createUuid();
        item.productID = QUuid::createUuid();
        item.title = title;
        for (const BacklogTask& t : tasks) {
            WorkItem::Stream stream;
            stream.id = t.id;
            stream.title = t.title;
            item.streams.push_back(stream);
        }
        return app.model.workItems().add(item);
    };
    const WorkItem mine = itemOf(u("Sign-in everywhere"), {front, back});
    // Its only task belongs to no stream of the first item, so a change to it cannot concern the
    // first card through a shared task.
    const WorkItem other = itemOf(u("Dark mode"), {app.task(u("Colours"), TaskState::Ready)});
    QWidget parent;
    auto* itemCard = app.cards->makeWorkItemCard(mine, &parent)->findChild<WorkItemCard*>();
    auto* taskCard = app.cards->makeTaskCard(front, &parent)->findChild<TaskCard*>();
    ASSERT_TRUE(itemCard && taskCard);
    const WorkState taskWas = taskCard->look().state;
    {
        // Holds back the store's signals until the end of the block: the store now says Urgent
        // while the card still shows Normal. The block has to end before the next change, or that
        // one would go unheard too and prove nothing.
        const QSignalBlocker unheard(&app.model.workItems());
        app.model.workItems().setPriority(mine.id, WorkPriority::Urgent);
    }
    {
        const QSignalBlocker unheard(&app.model.backlog());
        app.model.backlog().setState(front.id, TaskState::Review);
    }

    // This signal does reach the cards. One that read its item again on it would show the Urgent
    // left waiting in the store.
    app.model.workItems().setPriority(other.id, WorkPriority::WhenFree);
    EXPECT_EQ(itemCard->look().priority, WorkPriority::Normal) << "another item's change read nothing";
    EXPECT_EQ(taskCard->look().state, taskWas) << "a task card reads no work item";

    // Changes the deadline and not the priority, yet the priority is what gets checked: Urgent can
    // appear only if the whole item was read again.
    app.model.workItems().setDueBy(mine.id, app.model.now().addDays(1));
    EXPECT_EQ(itemCard->look().priority, WorkPriority::Urgent) << "its own item's change read it again";
    app.model.backlog().setState(front.id, TaskState::Merged);
    EXPECT_NE(taskCard->look().state, taskWas) << "its task's change read it again";
}

// Over the real backlog: a task at work in a folder another task took first shows the folder's
// worker once that task moves on, and leaves it again when that task is back at work, though
// neither change names the card's task.
TEST(TaskCardWiring, ACardFollowsTheTaskHoldingItsFolder)
{
    CardApp app(u("cards-folder"));
    const QString folder = app.base.stateFolder + u("/site");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDateTime now = app.model.now();
    // Both times lie the given number of seconds back: First was sent out 3600 seconds ago and
    // Second 600, so First took the folder earlier.
    const auto atWork = [&](const QString& title, qint64 since) {
        BacklogTask t;
        t.id = QUuid::createUuid();
        t.title = title;
        t.state = TaskState::Executing;
        t.projectPath = folder;
        t.createdAt = now.addSecs(-since);
        t.dispatchedAt = now.addSecs(-since);
        return app.model.backlog().add(t);
    };
    const BacklogTask first = atWork(u("First"), 3600);
    const BacklogTask second = atWork(u("Second"), 600);
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(now);
    SupervisorInstance worker;
    // The instance's name is derived from the folder, as the application derives it, so the worker
    // can be matched to the tasks working there.
    worker.slug = InstanceNames::instanceName(folder);
    worker.projectPath = folder;
    worker.watchdogAlive = true;
    // Started 60 seconds ago, a time unlike either task's, so workingSince tells whether the card
    // reads the worker or only its own task.
    worker.startedAt = now.addSecs(-60);
    snapshot.instances.push_back(worker);
    app.model.setSnapshot(snapshot);

    QWidget parent;
    auto* card = app.cards->makeTaskCard(second, &parent)->findChild<TaskCard*>();
    ASSERT_TRUE(card);
    // Shows the card's own dispatch time, 600 seconds back, because the live worker counts as
    // First's.
    EXPECT_EQ(card->look().workingSince, second.dispatchedAt) << "the first task holds the folder";
    app.model.backlog().setState(first.id, TaskState::Review);
    // With First in review, Second is the one at work in the folder, and its card moves from 600
    // seconds back to the worker's 60.
    EXPECT_EQ(card->look().workingSince, worker.startedAt) << "the folder's worker is the second task's now";
    app.model.backlog().setState(first.id, TaskState::Executing);
    EXPECT_EQ(card->look().workingSince, second.dispatchedAt) << "the first task took its folder back";
}

} // namespace
} // namespace orvane::test::taskcardwiring
