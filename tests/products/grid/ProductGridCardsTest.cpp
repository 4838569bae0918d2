#include "products/grid/ProductGridCards.h"

#include "ProductsTestSupport.h"
#include "engine/files/InstanceNames.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/WorkItemStore.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvane::test {
namespace gridcardstest {

ProductGridCards::Sources sourcesOf(const AppModel& m)
{
    return {m.backlog(), m.products(), m.projects(), m.conversations(), m.automations(), m.workItems(), m.snapshot()};
}

// Two products, each with a project, and a task at work in a folder of its own beside each.
struct Busy {
    ProductsFixture f;
    Project app;
    Project site;
    Product alpha;
    Product beta;
    QString runFolder;
    std::unique_ptr<ModelGridReadings> readings;

    Busy()
        : f(QStringLiteral("grid-cards"))
        , app(f.project(QStringLiteral("app")))
        , site(f.project(QStringLiteral("site")))
        , alpha(f.product(QStringLiteral("Alpha"), {ProductsFixture::resource(app)}))
        , beta(f.product(QStringLiteral("Beta"), {ProductsFixture::resource(site)}))
        , runFolder(QDir(f.folders).filePath(QStringLiteral("run")))
        , readings(ModelGridReadings::withProductStatus(*f.model))
    {
        QDir().mkpath(runFolder);
        for (const auto& [title, state] : {std::pair{"review", TaskState::Review}, std::pair{"merged", TaskState::Merged},
                                           std::pair{"planned", TaskState::Ready}}) {
            BacklogTask task = f.task(QString::fromUtf8(title), state);
            task.projectID = app.id;
            f.add(task);
        }
        BacklogTask running = f.task(QStringLiteral("running"), TaskState::Executing);
        running.productID = beta.id;
        running.projectPath = runFolder;
        running.dispatchedAt = kNow.addSecs(-600);
        f.add(running);
    }

    [[nodiscard]] BacklogTask taskTitled(const QString& title) const
    {
        for (const BacklogTask& task : f.model->backlog().tasks())
            if (task.title == title)
                return task;
        ADD_FAILURE() << "no task " << title.toStdString();
        return {};
    }

    void instanceInRunFolder(bool asking)
    {
        SupervisorInstance instance;
        instance.slug = InstanceNames::instanceName(runFolder);
        instance.projectPath = runFolder;
        instance.watchdogAlive = true;
        instance.workerStatus = QStringLiteral("busy");
        if (asking) {
            PendingUserQuestion question;
            question.questions.push_back({QStringLiteral("Which one?"), std::nullopt, {}, false, std::nullopt});
            instance.pendingQuestion = question;
        }
        SupervisorSnapshot snapshot;
        snapshot.instances.push_back(instance);
        f.model->setSnapshot(snapshot);
    }
};

// After every kind of change the kept cards are the cards made afresh, and only the cards of
// the products the change touched were made again.
TEST(ProductGridCards, KeptCardsMatchFreshOnesAfterEveryKindOfChange)
{
    Busy b;
    BacklogStore& backlog = b.f.model->backlog();
    ProductGridCards cards(*b.f.model, sourcesOf(*b.f.model), *b.readings);
    ASSERT_TRUE(cards.refresh());
    EXPECT_EQ(cards.cards(), ProductGrid::cards(*b.readings));
    EXPECT_EQ(cards.madeLastTime(), 2);

    struct Change {
        const char* name;
        std::function<void()> apply;
        // How many cards at most the refresh may make again.
        qsizetype made;
    };
    const QUuid workItemID = QUuid::createUuid();
    const std::vector<Change> changes = {
        {"nothing", [] {}, 0},
        {"a task added", [&] {
             BacklogTask task = b.f.task(QStringLiteral("added"), TaskState::Review);
             task.productID = b.alpha.id;
             b.f.add(task);
         }, 1},
        {"a state changes", [&] { backlog.setState(b.taskTitled(QStringLiteral("planned")).id, TaskState::Closed); }, 1},
        {"runs end together", [&] {
             BacklogTask a = b.taskTitled(QStringLiteral("review"));
             a.state = TaskState::Approved;
             BacklogTask r = b.taskTitled(QStringLiteral("running"));
             r.state = TaskState::Failed;
             backlog.update(std::vector<BacklogTask>{a, r});
         }, 2},
        {"a task moves to the other product", [&] {
             BacklogTask t = b.taskTitled(QStringLiteral("added"));
             t.productID = b.beta.id;
             backlog.update(t);
         }, 2},
        {"a task goes", [&] { backlog.remove(b.taskTitled(QStringLiteral("merged")).id); }, 1},
        {"the run is at work again", [&] { backlog.setState(b.taskTitled(QStringLiteral("running")).id, TaskState::Executing); }, 1},
        {"its instance asks a question", [&] { b.instanceInRunFolder(true); }, 1},
        {"an instance nobody reads", [&] {
             SupervisorSnapshot snapshot = b.f.model->snapshot();
             SupervisorInstance other;
             other.slug = QStringLiteral("elsewhere-0123456789ab");
             other.watchdogAlive = true;
             snapshot.instances.push_back(other);
             b.f.model->setSnapshot(snapshot);
         }, 0},
        {"the question is answered", [&] { b.instanceInRunFolder(false); }, 1},
        {"a question in Alpha's chat", [&] {
             ConversationEntry entry;
             entry.id = QUuid::createUuid();
             entry.productID = b.alpha.id;
             entry.chatID = b.f.model->conversations().createChat(b.alpha.id).id;
             entry.kind = ConversationEntry::Kind::Question;
             entry.taskID = b.taskTitled(QStringLiteral("planned")).id;
             entry.at = kNow;
             b.f.model->conversations().append(entry);
         }, 1},
        {"a work item of Alpha comes", [&] {
             WorkItem item;
             item.id = workItemID;
             item.productID = b.alpha.id;
             item.title = QStringLiteral("Sign-in everywhere");
             item.createdAt = kNow;
             b.f.model->workItems().add(item);
         }, 1},
        {"its priority changes", [&] { b.f.model->workItems().setPriority(workItemID, WorkPriority::Urgent); }, 1},
        {"a product renamed", [&] { b.f.model->products().renameProduct(b.beta.id, QStringLiteral("Gamma")); }, 2},
        {"Alpha takes the run's folder", [&] {
             const Project run = b.f.model->projects().addProject(b.runFolder);
             b.f.model->products().addResource(ProductsFixture::resource(run), b.alpha.id);
         }, 2},
        {"Beta is removed", [&] { b.f.model->products().removeProduct(b.beta.id, kNow); }, 1},
    };
    for (const Change& change : changes) {
        change.apply();
        const std::vector<ProductGrid::Card> before = cards.cards();
        const bool changed = cards.refresh();
        EXPECT_EQ(cards.cards(), ProductGrid::cards(*b.readings)) << change.name;
        EXPECT_EQ(changed, cards.cards() != before) << change.name;
        EXPECT_LE(cards.madeLastTime(), change.made) << change.name;
    }
}

// A question of a blocked task in the product's chat shows on the card at the next refresh,
// though no store the grid refreshes on changed: the chat marks the card.
TEST(ProductGridCards, AChatsQuestionReachesTheCard)
{
    Busy b;
    ProductGridCards cards(*b.f.model, sourcesOf(*b.f.model), *b.readings);
    cards.refresh();
    const auto betaCard = [&] {
        for (const ProductGrid::Card& card : cards.cards())
            if (card.id == b.beta.id)
                return card;
        return ProductGrid::Card{};
    };
    b.f.model->backlog().setState(b.taskTitled(QStringLiteral("running")).id, TaskState::Blocked);
    cards.refresh();
    EXPECT_EQ(betaCard().status.words, ProductGrid::Words::NeedsALook);
    EXPECT_FALSE(cards.refresh());
    EXPECT_EQ(cards.madeLastTime(), 0);

    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = b.beta.id;
    entry.chatID = b.f.model->conversations().createChat(b.beta.id).id;
    entry.kind = ConversationEntry::Kind::Question;
    entry.taskID = b.taskTitled(QStringLiteral("running")).id;
    entry.at = kNow;
    b.f.model->conversations().append(entry);
    EXPECT_TRUE(cards.refresh());
    EXPECT_EQ(betaCard().status.words, ProductGrid::Words::NeedsAnswer);
    EXPECT_EQ(cards.cards(), ProductGrid::cards(*b.readings));
}

// A refresh looks the tasks' instances up once, in the snapshot of its own moment: the next
// refresh reads the next snapshot afresh, not what the last one found there (no instance at
// all, then the blocked run's instance asking the user).
TEST(ProductGridCards, ARefreshReadsTheInstancesOfItsOwnMoment)
{
    Busy b;
    ProductGridCards cards(*b.f.model, sourcesOf(*b.f.model), *b.readings);
    const auto betaWords = [&] {
        for (const ProductGrid::Card& card : cards.cards())
            if (card.id == b.beta.id)
                return card.status.words;
        return ProductGrid::Words::Idle;
    };
    ASSERT_TRUE(b.f.model->snapshot().instances.empty());
    b.f.model->backlog().setState(b.taskTitled(QStringLiteral("running")).id, TaskState::Blocked);
    cards.refresh();
    ASSERT_EQ(betaWords(), ProductGrid::Words::NeedsALook);

    b.instanceInRunFolder(true);
    cards.refresh();
    EXPECT_EQ(betaWords(), ProductGrid::Words::NeedsAnswer);
    EXPECT_EQ(cards.cards(), ProductGrid::cards(*b.readings));
}

// A change of the backlog names its tasks, so a refresh compares the task lists of only the
// products those tasks were and are in: a change of another product's task leaves this
// product's card alone, unread. A task placed by its folder alone may move with no change
// told, so while one is in the backlog every list is compared.
TEST(ProductGridCards, AChangeComparesTheListsOfOnlyTheProductsOfItsTasks)
{
    constexpr int kProducts = 30;
    ProductsFixture f(QStringLiteral("grid-cards-named"));
    const Project folder = f.project(QStringLiteral("shared"));
    std::vector<Product> products;
    std::vector<BacklogTask> tasks;
    for (int n = 0; n < kProducts; ++n) {
        products.push_back(f.product(QStringLiteral("P%1").arg(n), n == 0 ? std::vector{ProductsFixture::resource(folder)}
                                                                          : std::vector<ProductResource>{}));
        BacklogTask t = f.task(QStringLiteral("task %1").arg(n), TaskState::Executing);
        t.productID = products.back().id;
        tasks.push_back(f.add(t));
    }
    BacklogStore& backlog = f.model->backlog();
    const auto readings = ModelGridReadings::withProductStatus(*f.model);
    ProductGridCards cards(*f.model, sourcesOf(*f.model), *readings);
    cards.refresh();
    while (cards.pending())
        cards.refresh();
    ASSERT_EQ(cards.cards(), ProductGrid::cards(*readings));

    struct Change {
        const char* name;
        std::function<void()> apply;
        qsizetype compared;
        qsizetype made;
    };
    const std::vector<Change> changes = {
        {"a task ends", [&] { backlog.setState(tasks[1].id, TaskState::Review); }, 1, 1},
        {"a task moves to another product", [&] {
             BacklogTask t = *backlog.task(tasks[2].id);
             t.productID = products[3].id;
             backlog.update(t);
         }, 2, 2},
        {"a task is added", [&] {
             BacklogTask t = f.task(QStringLiteral("new"), TaskState::Ready);
             t.productID = products[4].id;
             f.add(t);
         }, 1, 1},
        {"a task goes", [&] { backlog.remove(tasks[5].id); }, 1, 1},
        {"two changes before one refresh", [&] {
             backlog.setState(tasks[6].id, TaskState::Review);
             backlog.setState(tasks[7].id, TaskState::Review);
         }, 2, 2},
        {"a task of no product", [&] { f.add(f.task(QStringLiteral("loose"), TaskState::Ready)); }, 0, 0},
        {"a task known by its folder alone", [&] {
             BacklogTask t = f.task(QStringLiteral("by folder"), TaskState::Ready);
             t.projectPath = folder.path;
             f.add(t);
         }, kProducts, 1},
        {"then any change", [&] { backlog.setState(tasks[8].id, TaskState::Review); }, kProducts, 1},
    };
    for (const Change& change : changes) {
        change.apply();
        cards.refresh();
        EXPECT_EQ(cards.cards(), ProductGrid::cards(*readings)) << change.name;
        EXPECT_EQ(cards.comparedLastTime(), change.compared) << change.name;
        EXPECT_EQ(cards.madeLastTime(), change.made) << change.name;
    }
}

// Many products whose tasks change in one change of the backlog, as when the runs of a poll
// end: the cards are made over several refreshes, none making more than its share, and once
// none is pending they are the cards made afresh. Products followed on every refresh (work
// items) neither starve the others nor keep the refreshes going.
TEST(ProductGridCards, ManyChangedProductsAreMadeOverSeveralRefreshes)
{
    constexpr qsizetype kShare = ProductGridCards::kCardsMadeARefresh;
    struct Case {
        const char* name;
        int products;
        int followed;
    };
    for (const Case& c : {Case{"a share's worth", int(kShare), 0}, Case{"three shares and a bit", int(3 * kShare + 5), 0},
                          Case{"with more followers than a share", int(2 * kShare), int(kShare + 3)}}) {
        ProductsFixture f(QStringLiteral("grid-cards-many"));
        std::vector<BacklogTask> tasks;
        for (int n = 0; n < c.products; ++n) {
            const Product p = f.product(QStringLiteral("P%1").arg(n), {});
            BacklogTask t = f.task(QStringLiteral("task %1").arg(n), TaskState::Executing);
            t.productID = p.id;
            tasks.push_back(f.add(t));
            if (n < c.followed) {
                WorkItem item;
                item.id = QUuid::createUuid();
                item.productID = p.id;
                item.title = QStringLiteral("work %1").arg(n);
                item.createdAt = kNow;
                f.model->workItems().add(item);
            }
        }
        const auto readings = ModelGridReadings::withProductStatus(*f.model);
        ProductGridCards cards(*f.model, sourcesOf(*f.model), *readings);
        cards.refresh();
        while (cards.pending())
            cards.refresh();
        ASSERT_EQ(cards.cards(), ProductGrid::cards(*readings)) << c.name;

        for (BacklogTask& t : tasks)
            t.state = TaskState::Review;
        f.model->backlog().update(tasks);
        int refreshes = 0;
        do {
            cards.refresh();
            EXPECT_LE(cards.madeLastTime(), kShare) << c.name;
            ++refreshes;
        } while (cards.pending() && refreshes < 100);
        EXPECT_EQ(cards.cards(), ProductGrid::cards(*readings)) << c.name;
        EXPECT_EQ(refreshes, (c.products + kShare - 1) / kShare) << c.name;

        // A refresh over nothing new makes the followed cards and then rests.
        cards.refresh();
        const bool more = cards.pending();
        EXPECT_EQ(more, c.followed > kShare) << c.name;
        if (more) {
            cards.refresh();
            EXPECT_FALSE(cards.pending()) << c.name;
        }
    }
}

// A first look at many products reads their work a share a refresh, in display order; the
// cards not read yet show their product as it is, and once none is pending every card is the
// card made afresh, changes made meanwhile included. A change of the products reads them
// again the same way, the cards not read yet keeping the work last read.
TEST(ProductGridCards, AFirstLookReadsTheWorkOfAShareOfCardsARefreshInOrder)
{
    constexpr qsizetype kShare = ProductGridCards::kCardsMadeARefresh;
    const int count = int(2 * kShare + 5);
    ProductsFixture f(QStringLiteral("grid-cards-first"));
    std::vector<Product> products;
    for (int n = 0; n < count; ++n) {
        products.push_back(f.product(QStringLiteral("P%1").arg(n), {}));
        for (const TaskState state : {TaskState::Merged, TaskState::Review}) {
            BacklogTask t = f.task(QStringLiteral("task %1").arg(n), state);
            t.productID = products.back().id;
            f.add(t);
        }
    }
    const auto readings = ModelGridReadings::withProductStatus(*f.model);
    ProductGridCards cards(*f.model, sourcesOf(*f.model), *readings);
    const auto refreshAll = [&](const char* what) {
        int refreshes = 0;
        while (cards.pending() && refreshes < 100) {
            cards.refresh();
            EXPECT_LE(cards.madeLastTime(), kShare) << what;
            ++refreshes;
        }
        return refreshes;
    };

    ASSERT_TRUE(cards.refresh());
    EXPECT_EQ(cards.madeLastTime(), kShare);
    EXPECT_TRUE(cards.pending());
    std::vector<ProductGrid::Card> fresh = ProductGrid::cards(*readings);
    ASSERT_EQ(cards.cards().size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (i < std::size_t(kShare))
            EXPECT_EQ(cards.cards()[i], fresh[i]) << i;
        else
            EXPECT_EQ(cards.cards()[i], ProductGrid::productSide(products[i])) << i;
    }

    // Meanwhile: a card read and one not read yet gain a finished task; one not read is renamed.
    for (const std::size_t i : {std::size_t(1), std::size_t(count - 1)}) {
        BacklogTask t = f.task(QStringLiteral("more"), TaskState::Closed);
        t.productID = products[i].id;
        f.add(t);
    }
    f.model->products().renameProduct(products[std::size_t(count - 2)].id, QStringLiteral("Renamed"));
    cards.refresh();
    refreshAll("first look");
    EXPECT_FALSE(cards.pending());
    fresh = ProductGrid::cards(*readings);
    EXPECT_EQ(cards.cards(), fresh);
    EXPECT_EQ(fresh[1].finished, 2);
    EXPECT_EQ(fresh.back().finished, 2);

    // A product pinned: every card is read again, those not read yet showing what they showed.
    f.model->products().togglePinned(products.back().id);
    ASSERT_TRUE(cards.refresh());
    EXPECT_EQ(cards.madeLastTime(), kShare);
    fresh = ProductGrid::cards(*readings);
    EXPECT_EQ(cards.cards(), fresh);
    EXPECT_EQ(refreshAll("products changed"), 2);
    EXPECT_EQ(cards.cards(), fresh);
}

} // namespace gridcardstest
} // namespace orvane::test
