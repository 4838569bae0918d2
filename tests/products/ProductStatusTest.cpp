/*
 * Checks how one state is chosen for a product from its tasks, live instance, work items and
 * automations. The first tests take the pure rules alone: the ranking in ProductStatus::choose and
 * the state given by a worker phase. The later ones build a StatusWorld, a fixture with one
 * project and one product, fill its stores and snapshot, and read the result through
 * ProductStatus. Automations come from a fake neighbour, so a test sets their state directly.
 */
#include "products/ProductStatus.h"

#include "ProductsTestSupport.h"
#include "engine/files/InstanceNames.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/WorkItemStore.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace statustest {

using S = WorkState;

// Automation runs are judged by the chat area; the test says what they add.
class FakeStatusNeighbours final : public ProductStatusNeighbours {
public:
    // An empty value means automations add nothing. The fake gives the same answer whatever
    // product id it is asked about.
    std::optional<WorkState> automations;
    [[nodiscard]] std::optional<WorkState> automationAttentionState(const QUuid&) const override { return automations; }
};

// Every pair of ranked states: the higher one wins whatever the order they came in; done is
// not ranked, so a list of done alone answers done, and an empty one none.
TEST(ProductStatus, TheEightRanksDecideAndDoneOnlyWhenAlone)
{
    const std::vector<WorkState> ranks(std::begin(ProductStatus::kPrecedence), std::end(ProductStatus::kPrecedence));
    // The loops below take the index as the rank, lower meaning stronger, so a changed order has
    // to stop the test here.
    ASSERT_EQ(ranks, (std::vector<WorkState>{S::NeedsAnswer, S::Stopped, S::Partial, S::Failed, S::ReportReady, S::Running,
                                             S::Paused, S::Planned}));
    for (std::size_t high = 0; high < ranks.size(); ++high) {
        // Starting at high pairs a state with itself too, giving 36 pairs for eight ranks.
        for (std::size_t low = high; low < ranks.size(); ++low) {
            // The stronger state comes last here and first in the next check. With high 0 and low
            // 5 the list is Running, Done, NeedsAnswer, and NeedsAnswer must win.
            EXPECT_EQ(ProductStatus::choose({ranks[low], S::Done, ranks[high]}), ranks[high]) << high << " " << low;
            EXPECT_EQ(ProductStatus::choose({ranks[high], ranks[low]}), ranks[high]) << high << " " << low;
        }
    }
    EXPECT_EQ(ProductStatus::choose({S::Done, S::Done}), S::Done);
    EXPECT_EQ(ProductStatus::choose({}), std::nullopt);
}

TEST(ProductStatus, TheLiveInstanceAddsAStateByItsPhase)
{
    using P = WorkerPhase;
    // quiet is the state expected without an open question, asking the one with it.
    struct Case {
        P phase;
        std::optional<WorkState> quiet;
        std::optional<WorkState> asking;
    };
    // A question lifts the running phases to NeedsAnswer. It does not change a paused or offline
    // instance, and a done or idle one adds nothing even then.
    const Case cases[] = {
        {P::Starting, S::Running, S::NeedsAnswer},     {P::Working, S::Running, S::NeedsAnswer},
        {P::Reviewing, S::Running, S::NeedsAnswer},    {P::AwaitingDecision, S::NeedsAnswer, S::NeedsAnswer},
        {P::Blocked, S::NeedsAnswer, S::NeedsAnswer},  {P::Stalled, S::NeedsAnswer, S::NeedsAnswer},
        {P::PausedForLimit, S::Paused, S::Paused},     {P::Offline, S::Paused, S::Paused},
        {P::Done, std::nullopt, std::nullopt},         {P::Idle, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProductStatus::instanceState(c.phase, false), c.quiet) << int(c.phase);
        EXPECT_EQ(ProductStatus::instanceState(c.phase, true), c.asking) << int(c.phase);
    }
}

// Members are initialised in the order they are declared, so f must stay ahead of app and product,
// which are created through it.
struct StatusWorld {
    ProductsFixture f;
    Project app;
    Product product;
    FakeStatusNeighbours neighbours;

    explicit StatusWorld(const QString& name)
        : f(name)
        , app(f.project(QStringLiteral("app")))
        , product(f.product(QStringLiteral("Lantern"), {ProductsFixture::resource(app)}))
    {
    }

    // A task of the product in a state the work-state rules turn into `state`.
    BacklogTask taskIn(WorkState state, std::optional<QUuid> productID = {})
    {
        BacklogTask t = f.task(QStringLiteral("t"));
        // No argument means this world's product. Passing QUuid() is different: the optional is
        // filled with a null id, which leaves the task without a product.
        t.productID = productID ? *productID : product.id;
        // Only states a task can reach alone are covered; Partial, NeedsAnswer and Paused fail the
        // test through the default branch.
        switch (state) {
        case S::Planned: t.state = TaskState::Ready; break;
        case S::Running:
            t.state = TaskState::Executing;
            t.dispatchedAt = kNow.addSecs(-600);
            break;
        case S::ReportReady: t.state = TaskState::Review; break;
        case S::Failed: t.state = TaskState::Failed; break;
        case S::Stopped: t.state = TaskState::Blocked; break;
        case S::Done: t.state = TaskState::Merged; break;
        default: ADD_FAILURE() << "no task gives this state by itself";
        }
        return f.add(t);
    }

    // A job whose first stream was delivered and whose second failed: partly done. Its tasks
    // belong to no product, so only the item speaks for them.
    WorkItem partialItem()
    {
        WorkItem item;
        item.id = QUuid::createUuid();
        item.productID = product.id;
        item.title = QStringLiteral("item");
        item.createdAt = kNow;
        // The failed stream must stay last, because a later test replaces streams.back() to take
        // it away.
        for (const WorkState state : {S::ReportReady, S::Failed}) {
            WorkItem::Stream stream;
            stream.id = taskIn(state, QUuid()).id;
            item.streams.push_back(stream);
        }
        return f.model->workItems().add(item);
    }

    // Sets a whole new snapshot holding just this instance, so a second call replaces the first
    // instance instead of adding one.
    void liveInstance(bool asking, bool pausedForLimit = false, std::optional<QString> done = {})
    {
        SupervisorInstance instance;
        instance.slug = InstanceNames::instanceName(app.path);
        instance.projectPath = app.path;
        instance.watchdogAlive = true;
        instance.workerStatus = QStringLiteral("busy");
        instance.doneResult = std::move(done);
        // The busy status is cleared along with setting the resume time, an hour after kNow, so
        // the instance is described as paused and not as working.
        if (pausedForLimit) {
            instance.workerStatus.reset();
            instance.pausedResumeAt = kNow.addSecs(3600);
        }
        if (asking) {
            PendingUserQuestion question;
            question.questions.push_back({QStringLiteral("Which one?"), std::nullopt, {}, false, std::nullopt});
            instance.pendingQuestion = question;
        }
        SupervisorSnapshot snapshot;
        snapshot.instances.push_back(instance);
        f.model->setSnapshot(snapshot);
    }

    // Builds a new ProductStatus on each call over the current model and neighbours, so tests may
    // change either between calls.
    [[nodiscard]] std::optional<WorkState> status() const { return ProductStatus(*f.model, &neighbours).productStatus(product); }
};

TEST(ProductStatus, AProductSumsUpItsTasksInstanceWorkItemsAndAutomations)
{
    struct Case {
        const char* name;
        std::vector<WorkState> tasks;
        int liveInstance; // 0 none, 1 working, 2 working and asking, 3 paused for a limit, 4 done
        bool partialItem;
        std::optional<WorkState> automations;
        std::optional<WorkState> expected;
    };
    // Finished tasks alone give no state, although choose answers Done for a list of Done: a
    // product does not pass its finished tasks on. In "stopped beats partial and running" three
    // sources of different rank meet, and the blocked task decides.
    const Case cases[] = {
        {"nothing", {}, 0, false, std::nullopt, std::nullopt},
        {"finished tasks only", {S::Done}, 0, false, std::nullopt, std::nullopt},
        {"an automation waits for an answer", {}, 0, false, S::NeedsAnswer, S::NeedsAnswer},
        {"an automation runs", {}, 0, false, S::Running, S::Running},
        {"running next to failed", {S::Running, S::Failed}, 0, false, std::nullopt, S::Failed},
        {"stopped beats partial and running", {S::Running, S::Stopped}, 0, true, std::nullopt, S::Stopped},
        {"partial beats failed", {S::Failed}, 0, true, std::nullopt, S::Partial},
        {"a question of the live instance over planned work", {S::Planned}, 2, false, std::nullopt, S::NeedsAnswer},
        {"a working instance", {S::Planned}, 1, false, std::nullopt, S::Running},
        {"a done instance adds nothing", {S::Planned}, 4, false, std::nullopt, S::Planned},
        {"paused loses to running", {S::Running}, 3, false, std::nullopt, S::Running},
        {"paused loses to a report", {S::ReportReady}, 3, false, std::nullopt, S::ReportReady},
        {"paused alone", {}, 3, false, std::nullopt, S::Paused},
        {"automation failure beats a report", {S::ReportReady}, 0, false, S::Failed, S::Failed},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh world with its own name keeps one case's tasks and snapshot out of the next.
        StatusWorld w(QStringLiteral("status-%1").arg(n++));
        for (const WorkState state : c.tasks)
            w.taskIn(state);
        if (c.partialItem)
            w.partialItem();
        // Unpacks the number from the table: 2 sets asking, 3 the pause, 4 a done result, and 1
        // leaves a plainly working instance.
        if (c.liveInstance > 0)
            w.liveInstance(c.liveInstance == 2, c.liveInstance == 3,
                           c.liveInstance == 4 ? std::optional(QStringLiteral("success")) : std::nullopt);
        w.neighbours.automations = c.automations;
        EXPECT_EQ(w.status(), c.expected) << c.name;
    }
}

// A work item that runs adds nothing by itself; a stream whose task is gone is left out of
// the item's state, so the item folds only what is left.
TEST(ProductStatus, OnlyPartlyDoneWorkItemsCountAndGoneStreamsAreLeftOut)
{
    StatusWorld w(QStringLiteral("status-items"));
    const ProductStatus status(*w.f.model, &w.neighbours);

    WorkItem running;
    running.id = QUuid::createUuid();
    running.productID = w.product.id;
    WorkItem::Stream stream;
    // The task has no product, so its running state cannot reach the product except through the
    // item.
    stream.id = w.taskIn(S::Running, QUuid()).id;
    running.streams.push_back(stream);
    running = w.f.model->workItems().add(running);
    EXPECT_EQ(status.workItemState(running), S::Running);
    // The item itself is Running, but the product stays without a state because only a partly done
    // item is passed on.
    EXPECT_EQ(w.status(), std::nullopt);

    WorkItem partial = w.partialItem();
    EXPECT_EQ(status.workItemState(partial), S::Partial);
    EXPECT_EQ(w.status(), S::Partial);

    // The failed stream's task goes: only the delivered one is left, and the item is no longer
    // partly done.
    WorkItem::Stream gone;
    gone.id = QUuid::createUuid();
    // Changes the local copy only; the stored item keeps its failed stream. That is why the item's
    // state is asked for here and not the product's.
    partial.streams.back() = gone;
    EXPECT_EQ(status.workItemState(partial), S::ReportReady);
}

} // namespace statustest
} // namespace orvane::test
