/*
 * Drives TaskEvents against a real model opened by a fixture and a recorder that stands in for its
 * neighbours. A test acts through `events`, then reads the effects from the model (backlog, event
 * log, toasts, conversations) and from the recorder (launches, refreshes, notes). Adding, deleting
 * and posting an outcome are checked right after the call. Stopping an instance answers through a
 * callback, which may come later, so that test runs a tmux session and waits.
 */
#include "ActionsTestSupport.h"

#include "core/ToastMessage.h"
#include "engine/TmuxServer.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/InstanceNames.h"
#include "foreman/actions/TaskEvents.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/WorkItemStore.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

class TaskEventsTest : public ::testing::Test {
protected:
    TaskEventsTest()
        : f(u("task events"))
        , model(f.open())
        , events(model, neighbours)
    {
    }

    BacklogTask draft(const char* title, std::optional<QString> folder)
    {
        BacklogTask t;
        t.id = QUuid::createUuid();
        t.title = u(title);
        t.projectPath = std::move(folder);
        t.createdAt = t.updatedAt = kNow;
        return t;
    }

    // Lists texts only, so a toast that was raised twice and merged shows up once; its `count`
    // tells the repeats.
    [[nodiscard]] QStringList toastTexts() const
    {
        QStringList out;
        for (const ToastMessage& t : model.toasts())
            out << t.text;
        return out;
    }

    // Declaration order is construction order: `f` must exist before f.open() can bind `model`,
    // and `neighbours` before `events` is given it. Destruction runs backwards, so `events` goes
    // first.
    ModelFixture f;
    AppModel& model;
    RecordingActionNeighbours neighbours;
    TaskEvents events;
};

TEST_F(TaskEventsTest, AnAddedTaskIsLoggedAndStartedOnlyWithAFolder)
{
    // The folder ends in a slash, yet the event must still name the project "shop" and not an
    // empty last component.
    const BacklogTask started = events.addTask(draft("Checkout", u("/srv/shop/")), true);
    EXPECT_TRUE(model.backlog().task(started.id).has_value());
    EXPECT_EQ(neighbours.launched, std::vector<QUuid>{started.id});
    EXPECT_TRUE(toastTexts().isEmpty());
    // One event in all: the launch goes to the recorder and logs nothing here.
    ASSERT_EQ(model.events().events().size(), 1u);
    const AppEvent& created = model.events().events().front();
    EXPECT_EQ(created.title, u("Нова задача: Checkout"));
    EXPECT_EQ(created.kind, AppEvent::Kind::TaskCreated);
    EXPECT_EQ(created.projectName, u("shop"));
    EXPECT_EQ(created.taskID, started.id);
    EXPECT_EQ(created.link, (AppLink{AppLink::Task{started.id}}));

    // No folder, or no start: it waits in the backlog and the director is told so.
    const BacklogTask loose = events.addTask(draft("Loose", std::nullopt), true);
    const BacklogTask kept = events.addTask(draft("Kept", u("/srv/shop")), false);
    EXPECT_EQ(neighbours.launched.size(), 1u);
    // Both additions raise the same text, so the list holds one string and the toast's count
    // reaches 2.
    EXPECT_EQ(toastTexts(), QStringList{u("Added to backlog")});
    EXPECT_EQ(model.toasts().back().count, 2);
    EXPECT_EQ(model.toasts().back().kind, ToastMessage::Kind::Success);
    EXPECT_EQ(model.events().events().back().projectName, u("shop"));
    // Index 0 is Checkout, 1 is Loose and 2 is Kept. A task without a folder has no project name
    // at all, which differs from an empty one.
    EXPECT_EQ(model.events().events()[1].projectName, std::nullopt);
    (void)loose;
    (void)kept;
}

TEST_F(TaskEventsTest, ADeletedTaskLeavesNothingThatPointsToIt)
{
    const QUuid product = model.products().createProduct(u("Shop"), {}, {}).id;
    BacklogTask task = draft("Old", u("/srv/shop"));
    task.productID = product;
    task = model.backlog().add(task);
    model.conversations().postTaskEntry(task.id, product, u("started"));
    // Proves the entry is there first; otherwise the empty list after the deletion would show
    // nothing.
    ASSERT_EQ(model.conversations().entries().size(), 1);

    events.deleteTask(task);
    EXPECT_FALSE(model.backlog().task(task.id).has_value());
    EXPECT_TRUE(model.conversations().entries().isEmpty());
    EXPECT_EQ(model.events().events().back().title, u("Видалено: Old"));
    // The deletion event names the task in its title only, since an id or a link would lead to a
    // task that is gone.
    EXPECT_EQ(model.events().events().back().taskID, std::nullopt);
    EXPECT_EQ(model.events().events().back().link, std::nullopt);

    // Without a product its entries stay where they are, and the task still goes.
    BacklogTask orphan = model.backlog().add(draft("Orphan", std::nullopt));
    events.deleteTask(orphan);
    EXPECT_FALSE(model.backlog().task(orphan.id).has_value());
    EXPECT_EQ(model.events().events().back().title, u("Видалено: Orphan"));
    EXPECT_EQ(model.events().events().back().projectName, std::nullopt);
}

TEST_F(TaskEventsTest, OnlyAFinishedWorkersRunIsStopped)
{
    TmuxServer tmux;
    model.client().followEngine(engineRoot());
    const QString folder = makeTempDir(u("events shop"));
    const QString name = InstanceNames::instanceName(folder);
    const QString session = u("corvathane-") + name;
    tmux.start(session, u("sleep 600"), folder);
    // The test must not go on without the session, or its absence at the end would prove nothing.
    ASSERT_TRUE(waitFor("the session", [&] { return tmux.sessions().contains(session); }));

    SupervisorSnapshot snapshot;
    SupervisorInstance working;
    working.slug = name;
    working.projectPath = folder;
    working.session = session;
    snapshot.instances.push_back(working);
    model.setSnapshot(snapshot);

    std::optional<bool> stopped;
    events.stopTaskInstanceIfLive(folder, [&](bool s) { stopped = s; });
    // Read without waiting: a refusal calls back before stopTaskInstanceIfLive returns, and asks
    // for no refresh.
    EXPECT_EQ(stopped, false);
    EXPECT_EQ(neighbours.refreshes, 0);
    EXPECT_TRUE(tmux.sessions().contains(session));

    events.stopTaskInstanceIfLive(makeTempDir(u("events elsewhere")), [&](bool s) { stopped = s; });
    EXPECT_EQ(stopped, false);

    // A done result is the one thing that changes between the refused stop and the granted one.
    snapshot.instances.front().doneResult = u("passed");
    model.setSnapshot(snapshot);
    // Cleared so that the wait below cannot be satisfied by the earlier refusal.
    stopped.reset();
    events.stopTaskInstanceIfLive(folder, [&](bool s) { stopped = s; });
    ASSERT_TRUE(waitFor("the stop", [&] { return stopped.has_value(); }, 2min));
    EXPECT_EQ(stopped, true);
    EXPECT_EQ(neighbours.refreshes, 1);
    EXPECT_FALSE(tmux.sessions().contains(session));
}

TEST_F(TaskEventsTest, ALookIsToldByHowItEnded)
{
    const QUuid product = QUuid::createUuid();
    struct Case {
        LookResult outcome;
        QStringList posted;
    };
    const QString silence = u("I stopped hearing anything from the look for 10 min, so I ended it. Ask again and I will "
                              "take another run at it.");
    // An answer is posted with its outer spaces intact. A stopped look posts its partial text
    // first, if it has one, and then the notice, so Stopped{10, "half of it"} gives two notes and
    // Stopped{10, nullopt} gives one. The 10 reappears in the notice as "10 min".
    const std::vector<Case> cases{
        {{LookResult::Answer{u("  it uses Qt  ")}}, {u("  it uses Qt  ")}},
        {{LookResult::Stopped{10, u("half of it")}}, {u("half of it"), silence}},
        {{LookResult::Stopped{10, std::nullopt}}, {silence}},
        {{LookResult::Failed{u("exit 1")}}, {u("The look failed: exit 1")}},
        {{LookResult::CouldNotLook{u("no folder")}}, {u("I cannot look right now: no folder")}},
    };
    for (const Case& c : cases) {
        neighbours.notes.clear();
        events.postLookOutcome(c.outcome, product);
        EXPECT_EQ(neighbours.texts(), c.posted);
        for (const auto& note : neighbours.notes)
            EXPECT_EQ(note.product, product);
    }
}

} // namespace
} // namespace orvane::test
