/*
 * Checks how tasks, resources, supervisor instances and finished work are matched to products. The
 * tests fill a ProductsFixture model through its stores, build a ProductLookups over it and
 * compare the answers with expected lists written by hand or worked out by a plain walk over the
 * backlog. Stored order matters in many of them: the backlog puts a new task first, so expected
 * titles run from the last added to the first. Some tests change the stores, or a link on disk,
 * after a first answer and ask again, so a result remembered too long would fail them.
 */
#include "products/ProductLookups.h"

#include "ProductsTestSupport.h"
#include "engine/files/InstanceNames.h"
#include "persistence/ConversationStore.h"
#include "products/grid/ProductGrid.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Access = ResourceAccess;

// The slug is derived from the same path that goes into projectPath, so the two agree as they
// would for a real instance. Leaving doneResult out means the work has no result yet.
SupervisorInstance instanceOf(const Project& project, bool watchdogAlive, std::optional<QString> doneResult = {})
{
    SupervisorInstance instance;
    instance.slug = InstanceNames::instanceName(project.path);
    instance.projectPath = project.path;
    instance.watchdogAlive = watchdogAlive;
    instance.doneResult = std::move(doneResult);
    return instance;
}

// Keeps the order of the tasks, so comparing two title lists checks order as well as membership.
std::vector<QString> titles(const std::vector<BacklogTask>& tasks)
{
    std::vector<QString> out;
    for (const BacklogTask& task : tasks)
        out.push_back(task.title);
    return out;
}

// The rules in their order: the task's own product while it exists, then the product
// working in its project, then in the project registered at its folder.
TEST(ProductLookups, ProductForTaskFollowsItsRulesInOrder)
{
    ProductsFixture f(QStringLiteral("lookups-rules"));
    const Project app = f.project(QStringLiteral("app"));
    const Project docs = f.project(QStringLiteral("docs"));
    const Project shared = f.project(QStringLiteral("shared"));
    // Alpha works in app but only reads docs through Access::Source. That is why the rows below
    // naming docs alone, by project or by folder, expect no product.
    const Product alpha = f.product(QStringLiteral("Alpha"), {f.resource(app), f.resource(docs, Access::Source)});
    // Beta and Gamma both work in the shared project. Beta is created first, and that decides the
    // tie.
    const Product beta = f.product(QStringLiteral("Beta"), {f.resource(shared)});
    const Product gamma = f.product(QStringLiteral("Gamma"), {f.resource(shared)});
    const Product gone = f.product(QStringLiteral("Gone"), {});
    // Created and then removed, so gone.id is an id the store once knew. A task carrying it has to
    // fall through to its project instead of stopping at the id.
    f.model->products().removeProduct(gone.id, kNow);

    // The three optional fields are copied unchanged into a task, and the name becomes its title
    // so the second pass can recognise it.
    struct Case {
        const char* name;
        std::optional<QUuid> productID;
        std::optional<QUuid> projectID;
        std::optional<QString> projectPath;
        std::optional<QUuid> expected;
    };
    // Rows set the rules against one another. "own product" names Beta as well as app, where Alpha
    // works, and expects Beta because the task's own id is tried first. An unknown project id does
    // not end the search: app.path still leads to Alpha. The trailing slash on a folder must not
    // keep it from matching the registered path.
    const Case cases[] = {
        {"own product", beta.id, app.id, std::nullopt, beta.id},
        {"removed product, connected project", gone.id, app.id, std::nullopt, alpha.id},
        {"unknown product id, no project", QUuid::createUuid(), std::nullopt, std::nullopt, std::nullopt},
        {"project read only", std::nullopt, docs.id, std::nullopt, std::nullopt},
        {"folder read only", std::nullopt, std::nullopt, docs.path, std::nullopt},
        {"folder of a working project", std::nullopt, std::nullopt, app.path + QStringLiteral("/"), alpha.id},
        {"unknown project, known folder", std::nullopt, QUuid::createUuid(), app.path, alpha.id},
        {"first of two working products", std::nullopt, shared.id, std::nullopt, beta.id},
        {"unregistered folder", std::nullopt, std::nullopt, f.folders + QStringLiteral("/elsewhere"), std::nullopt},
        {"nothing named", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    // Built while the backlog has none of these tasks, yet used again after they are added. It
    // must therefore read the tasks as they are when asked.
    const ProductLookups lookups(*f.model);
    for (const Case& c : cases) {
        BacklogTask task = f.task(QString::fromUtf8(c.name));
        task.productID = c.productID;
        task.projectID = c.projectID;
        task.projectPath = c.projectPath;
        // Asked before the task is stored, so the answer rests on the task's own fields and not on
        // its being in the backlog.
        EXPECT_EQ(lookups.productForTask(task), c.expected) << c.name;
        f.add(task);
    }
    // A pass over the whole backlog reads the stores once and must answer alike.
    for (const Product& product : {alpha, beta, gamma}) {
        // The tasks were stored in case order, each in front of the last, so the expected titles
        // are built back to front. Alpha gets "unknown project, known folder", "folder of a
        // working project", "removed product, connected project". Gamma gets none, although it
        // works in the shared project too.
        std::vector<QString> expected;
        for (const Case& c : cases) {
            if (c.expected == product.id)
                expected.insert(expected.begin(), QString::fromUtf8(c.name));
        }
        EXPECT_EQ(titles(lookups.tasksOfProduct(product)), expected) << product.name.toStdString();
    }
}

// The tasks of each product are grouped once per change of the stores; after every change
// of a table (of the backlog, and of the products alone) the grouping and the grid's counts
// agree with asking task by task.
TEST(ProductLookups, TheTasksOfEachProductFollowEveryChangeOfTheStores)
{
    ProductsFixture f(QStringLiteral("lookups-index"));
    const Project app = f.project(QStringLiteral("app"));
    const Project site = f.project(QStringLiteral("site"));
    // No product has this project at first. Its task belongs to nobody until Alpha takes the
    // folder.
    const Project spare = f.project(QStringLiteral("spare"));
    const Product alpha = f.product(QStringLiteral("Alpha"), {f.resource(app)});
    // Beta only reads site at the start, so a task known by that folder is not Beta's until the
    // access changes.
    const Product beta = f.product(QStringLiteral("Beta"), {f.resource(site, Access::Source)});
    BacklogStore& backlog = f.model->backlog();
    // Returns a copy, which a change can edit and hand back to the store. The title must be in the
    // backlog at that moment, because the result of find_if is dereferenced directly.
    const auto taskOf = [&](const QString& title) { return *std::find_if(backlog.tasks().begin(), backlog.tasks().end(),
                                                                         [&](const BacklogTask& t) { return t.title == title; }); };

    // The changes run in this order and build on one another: later ones look up tasks by title
    // that the first one adds, and "by folder" has to reach Beta before it is removed. Moving an
    // entry changes what the others test.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"tasks by id, project and folder", [&] {
             // These tasks name their home in one way each. After this step "by id" is Beta's and
             // "by project" is Alpha's, while "by folder" and "spare" have no product yet.
             BacklogTask byID = f.task(QStringLiteral("by id"), TaskState::Review);
             byID.productID = beta.id;
             BacklogTask byProject = f.task(QStringLiteral("by project"), TaskState::Review);
             byProject.projectID = app.id;
             BacklogTask byFolder = f.task(QStringLiteral("by folder"), TaskState::Merged);
             byFolder.projectPath = site.path;
             BacklogTask spareTask = f.task(QStringLiteral("spare"));
             spareTask.projectID = spare.id;
             for (const BacklogTask& t : {byID, byProject, byFolder, spareTask})
                 f.add(t);
         }},
        {"a state changes", [&] { backlog.setState(taskOf(QStringLiteral("by project")).id, TaskState::Approved); }},
        {"runs end together", [&] {
             // Two tasks change in a single store call. Beta's review count drops from 1 to 0 and
             // its finished count rises from 0 to 1, while "spare" enters review without a product
             // and counts for Alpha only once its folder is taken.
             BacklogTask a = taskOf(QStringLiteral("by id"));
             a.state = TaskState::Closed;
             BacklogTask b = taskOf(QStringLiteral("spare"));
             b.state = TaskState::Review;
             backlog.update(std::vector<BacklogTask>{a, b});
         }},
        {"the site becomes Beta's workspace", [&] {
             // No task is touched here, yet "by folder" must now be Beta's. A grouping renewed
             // only on backlog changes would miss it.
             f.model->products().setResourceAccess(Access::Workspace, beta.resources[0].id, beta.id);
         }},
        {"Alpha takes the spare folder", [&] { f.model->products().addResource(f.resource(spare), alpha.id); }},
        {"a task moves to another product", [&] {
             // The task keeps app as its project, so it leaves Alpha only because its own product
             // id comes first.
             BacklogTask t = taskOf(QStringLiteral("by project"));
             t.productID = beta.id;
             backlog.update(t);
         }},
        {"a task goes", [&] { backlog.remove(taskOf(QStringLiteral("by folder")).id); }},
        {"Beta is removed", [&] { f.model->products().removeProduct(beta.id, kNow); }},
    };
    // Made once and kept through the whole list of changes, unlike the lookups below, so a count
    // held over from an earlier round would show up here.
    const ModelGridReadings grid(*f.model, {});
    for (const auto& [name, change] : changes) {
        change();
        const ProductLookups lookups(*f.model);
        for (const Product& product : f.model->products().products()) {
            // The reference answer: ask for the product of one task after another, in stored
            // order. The grouped list must match it in order too.
            std::vector<QString> walked;
            qint64 review = 0;
            qint64 finished = 0;
            for (const BacklogTask& task : backlog.tasks()) {
                if (lookups.productForTask(task) != product.id)
                    continue;
                walked.push_back(task.title);
                // The conditional covers the whole && expression, so this adds 1 for an unfinished
                // task in review and 0 otherwise.
                review += !ProductLookups::isFinished(task) && task.state == TaskState::Review ? 1 : 0;
                finished += ProductLookups::isFinished(task) ? 1 : 0;
            }
            EXPECT_EQ(titles(lookups.tasksOfProduct(product)), walked) << name << ", " << product.name.toStdString();
            EXPECT_EQ(grid.reviewCount(product), review) << name << ", " << product.name.toStdString();
            EXPECT_EQ(grid.finishedCount(product), finished) << name << ", " << product.name.toStdString();
        }
    }
    // Beta's tasks went to the products that work in their folders, or to none.
    EXPECT_EQ(titles(ProductLookups(*f.model).tasksOfProduct(alpha)),
              (std::vector<QString>{QStringLiteral("spare"), QStringLiteral("by project")}));
}

// A task known only by its folder goes where the folder leads now: when a link is moved to
// another product's folder, no store changes, and the task follows within the few seconds a
// resolved folder is trusted.
TEST(ProductLookups, ATaskKnownByItsFolderFollowsTheFolderWhenNoStoreChanges)
{
    ProductsFixture f(QStringLiteral("lookups-moved-link"));
    const Project app = f.project(QStringLiteral("app"));
    const Project site = f.project(QStringLiteral("site"));
    const Product alpha = f.product(QStringLiteral("Alpha"), {f.resource(app)});
    const Product beta = f.product(QStringLiteral("Beta"), {f.resource(site)});
    // The link's own path is registered to no project; only the folder it points to is.
    const QString link = QDir(f.folders).filePath(QStringLiteral("current"));
    ASSERT_TRUE(QFile::link(app.path, link));
    BacklogTask task = f.task(QStringLiteral("by link"));
    task.projectPath = link;
    f.add(task);
    const std::vector<QString> byLink{QStringLiteral("by link")};
    // Besides checking the start, this resolves the link once before it moves, so there is an
    // earlier result that could be held on to.
    EXPECT_EQ(titles(ProductLookups(*f.model).tasksOfProduct(alpha)), byLink);

    // The old link has to go first, because QFile::link does not overwrite an existing entry.
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(site.path, link));
    // Asks repeatedly with new lookups, since the old target may still be given for a short time
    // after the move.
    EXPECT_TRUE(test::waitFor("the task to follow the link", [&] {
        return titles(ProductLookups(*f.model).tasksOfProduct(beta)) == byLink;
    }));
    // Checked only after Beta has the task; earlier, Alpha could still be listed for it. The task
    // must have moved, not been doubled.
    EXPECT_TRUE(ProductLookups(*f.model).tasksOfProduct(alpha).empty());
}

TEST(ProductLookups, TasksOfAProductKeepStoredOrderAndNoneListsEveryTask)
{
    ProductsFixture f(QStringLiteral("lookups-tasks"));
    const Project app = f.project(QStringLiteral("app"));
    const Product alpha = f.product(QStringLiteral("Alpha"), {f.resource(app)});
    const Product beta = f.product(QStringLiteral("Beta"), {});

    // Names no product, project or folder of its own in this test, so it should appear only when
    // no product is asked for.
    BacklogTask loose = f.task(QStringLiteral("loose"));
    BacklogTask byProject = f.task(QStringLiteral("by project"));
    byProject.projectID = app.id;
    BacklogTask byID = f.task(QStringLiteral("by id"));
    byID.productID = alpha.id;
    // The store puts each new task first.
    f.add(loose);
    f.add(byProject);
    f.add(byID);

    const ProductLookups lookups(*f.model);
    // std::nullopt means no filter by product, so the task without a product is listed as well.
    EXPECT_EQ(titles(lookups.tasksForProduct(std::nullopt)),
              (std::vector<QString>{QStringLiteral("by id"), QStringLiteral("by project"), QStringLiteral("loose")}));
    EXPECT_EQ(titles(lookups.tasksOfProduct(alpha)),
              (std::vector<QString>{QStringLiteral("by id"), QStringLiteral("by project")}));
    // A stored product without resources or tasks gives an empty list.
    EXPECT_TRUE(lookups.tasksOfProduct(beta).empty());
}

TEST(ProductLookups, PlacementCandidatesTellNoProductFromAnUnknownOne)
{
    ProductsFixture f(QStringLiteral("lookups-placement"));
    const Project app = f.project(QStringLiteral("app"));
    const Project docs = f.project(QStringLiteral("docs"));
    // The same project read-only first, then writable: it is listed once, among the writable.
    const Product alpha = f.product(QStringLiteral("Alpha"), {f.resource(app, Access::Source), f.resource(docs, Access::Source),
                                                             f.resource(app)});
    const ProductLookups lookups(*f.model);

    // No product named gives no list at all, whereas an id that is not stored gives a list that is
    // present but empty. Callers can tell the two apart only through has_value().
    EXPECT_FALSE(lookups.placementCandidates(std::nullopt).has_value());
    const auto unknown = lookups.placementCandidates(QUuid::createUuid());
    ASSERT_TRUE(unknown.has_value());
    EXPECT_TRUE(unknown->empty());
    const auto candidates = lookups.placementCandidates(alpha.id);
    ASSERT_TRUE(candidates.has_value());
    // Three resource rows give two candidates, because app's two rows count as one project.
    ASSERT_EQ(candidates->size(), 2u);
    EXPECT_EQ((*candidates)[0].id, app.id);
    EXPECT_EQ((*candidates)[1].id, docs.id);
}

// Live means a watchdog alive and no done result, in the folder of a project the store holds.
TEST(ProductLookups, ResourcesAndTheLiveInstanceFollowTheSnapshot)
{
    ProductsFixture f(QStringLiteral("lookups-live"));
    const Project done = f.project(QStringLiteral("done"));
    const Project dead = f.project(QStringLiteral("dead"));
    const Project live = f.project(QStringLiteral("live"));
    // A website has no project behind it, so its row stays without one and can never be live here.
    ProductResource site;
    site.id = QUuid::createUuid();
    site.kind = ResourceKind::Website;
    site.urlString = QStringLiteral("https://example.org");
    // Starts as a resource of the live project but is pointed at a project id the store does not
    // hold. The live instance must not be credited to it.
    ProductResource orphan = f.resource(live);
    orphan.projectID = QUuid::createUuid();
    const Product alpha = f.product(QStringLiteral("Alpha"), {site, orphan, f.resource(done), f.resource(dead),
                                                             f.resource(live, Access::Source)});
    SupervisorSnapshot snapshot;
    // The first instance has a watchdog but also a result, the second has neither. Only the third
    // meets both conditions for being live.
    snapshot.instances = {instanceOf(done, true, QStringLiteral("done")), instanceOf(dead, false),
                          instanceOf(live, true)};
    f.model->setSnapshot(snapshot);

    const ProductLookups lookups(*f.model);
    const auto rows = lookups.resolvedResources(alpha);
    // Resources that lead to no project keep their rows, so row numbers match the order in which
    // Alpha lists its resources.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_FALSE(rows[0].project.has_value());
    EXPECT_FALSE(rows[1].project.has_value());
    std::vector<bool> liveness;
    for (const auto& row : rows)
        liveness.push_back(row.isLive);
    // The one live row is linked with Access::Source: reading a project is enough to see its
    // instance, though not to own its tasks.
    EXPECT_EQ(liveness, (std::vector<bool>{false, false, false, false, true}));

    const SupervisorInstance* instance = lookups.liveInstance(alpha);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->projectPath, live.path);

    // A product that is no longer stored has no instance, whatever its copy says.
    f.model->products().removeProduct(alpha.id, kNow);
    EXPECT_EQ(lookups.liveInstance(alpha), nullptr);
}

TEST(ProductLookups, OpenTasksAndHistorySplitOnFinishedStatesLatestFirst)
{
    ProductsFixture f(QStringLiteral("lookups-history"));
    const Product alpha = f.product(QStringLiteral("Alpha"), {});
    // Stores the task and returns it, so its id can be used for conversation entries. An hoursAgo
    // of 5 puts updatedAt 18000 seconds before kNow.
    auto make = [&](const char* title, TaskState state, int hoursAgo) {
        BacklogTask t = f.task(QString::fromUtf8(title), state);
        t.productID = alpha.id;
        t.updatedAt = kNow.addSecs(-3600 * hoursAgo);
        // The detail differs from task to task, which shows whose text a history row falls back
        // to.
        t.detail = QStringLiteral("detail of ") + t.title;
        return f.add(t);
    };
    // Added out of time order on purpose of the check: stored order alone would give neither the
    // open list nor the history expected below.
    make("failed", TaskState::Failed, 5);
    make("review", TaskState::Review, 1);
    make("review twin", TaskState::Review, 1);
    BacklogTask closed = make("closed", TaskState::Closed, 3);
    BacklogTask merged = make("merged", TaskState::Merged, 2);
    make("approved", TaskState::Approved, 4);

    // The newest foreman entry with text is the summary; an empty one is passed over.
    auto foreman = [&](const BacklogTask& task, const QString& text, int minutesAgo) {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = alpha.id;
        entry.kind = ConversationEntry::Kind::Foreman;
        entry.at = kNow.addSecs(-60 * minutesAgo);
        entry.text = text;
        entry.taskID = task.id;
        f.model->conversations().append(entry);
    };
    // The entry with text is 20 minutes old and the empty one 10, so simply taking the newest
    // would leave the summary blank.
    foreman(closed, QStringLiteral("closed it myself"), 20);
    foreman(closed, QString(), 10);

    const ProductLookups lookups(*f.model);
    // Equal update times keep stored order: the later added task is stored first.
    EXPECT_EQ(titles(lookups.openTasks(alpha)),
              (std::vector<QString>{QStringLiteral("review twin"), QStringLiteral("review"), QStringLiteral("failed")}));
    // Both tasks in review count; the failed one is open but not in review.
    EXPECT_EQ(lookups.reviewCount(alpha), 2);

    // Finished work is ordered by its time: merged 2 hours ago, closed 3, approved 4.
    const auto history = lookups.productHistory(alpha);
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].title, QStringLiteral("merged"));
    // finalizingSince was not set here, so the finish time comes from updatedAt.
    EXPECT_EQ(history[0].finishedAt, merged.updatedAt);
    EXPECT_FALSE(history[0].closedByYou);
    // Without a foreman entry for the task, its detail serves as the summary.
    EXPECT_EQ(history[0].summary, QStringLiteral("detail of merged"));
    EXPECT_EQ(history[1].title, QStringLiteral("closed"));
    EXPECT_TRUE(history[1].closedByYou);
    EXPECT_EQ(history[1].summary, QStringLiteral("closed it myself"));
    EXPECT_EQ(history[2].title, QStringLiteral("approved"));
    EXPECT_FALSE(history[2].closedByYou);
}

TEST(ProductLookups, HistoryShowsWhenFinalizingBegan)
{
    ProductsFixture f(QStringLiteral("lookups-finalizing"));
    const Product alpha = f.product(QStringLiteral("Alpha"), {});
    BacklogTask t = f.task(QStringLiteral("merged"), TaskState::Merged);
    t.productID = alpha.id;
    // 9000 seconds is two and a half hours before kNow. Once this is set it is the finish time
    // shown, ahead of updatedAt.
    t.finalizingSince = kNow.addSecs(-9000);
    t.lastOutcome = QStringLiteral("merged into main");
    f.add(t);
    const auto history = ProductLookups(*f.model).productHistory(alpha);
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].finishedAt, *t.finalizingSince);
    EXPECT_EQ(history[0].outcome, t.lastOutcome);
}

// Active first in update order, then planned by priority and age; ideas and other states out.
TEST(ProductLookups, TaskStatesListActiveThenPlanned)
{
    ProductsFixture f(QStringLiteral("lookups-states"));
    const Product alpha = f.product(QStringLiteral("Alpha"), {});
    // Returns the task without storing it, so that a caller can set further fields before f.add.
    auto make = [&](const char* title, TaskState state, Priority priority, int createdDaysAgo, int updatedHoursAgo) {
        BacklogTask t = f.task(QString::fromUtf8(title), state);
        t.productID = alpha.id;
        t.priority = priority;
        t.createdAt = kNow.addDays(-createdDaysAgo);
        t.updatedAt = kNow.addSecs(-3600 * updatedHoursAgo);
        return t;
    };
    // The planned tasks were updated 1 to 3 hours ago, later than the active ones listed, and
    // still come after them. Between the two P2 tasks the one created 9 days ago precedes the one
    // created 3 days ago.
    f.add(make("planned p2 old", TaskState::Ready, Priority::P2, 9, 1));
    f.add(make("planned p2 new", TaskState::Ready, Priority::P2, 3, 2));
    f.add(make("planned p0", TaskState::Ready, Priority::P0, 1, 3));
    BacklogTask running = make("running", TaskState::Executing, Priority::P3, 1, 8);
    f.add(running);
    // A blocked task counts as active when it says what it waits for. "blocked quiet" has no
    // externalBlocker and is left out.
    BacklogTask asking = make("blocked asking", TaskState::Blocked, Priority::P3, 1, 6);
    asking.externalBlocker = QStringLiteral("needs a key");
    f.add(asking);
    f.add(make("blocked quiet", TaskState::Blocked, Priority::P3, 1, 4));
    // Executing, top priority and updated just now, it would lead the list if its type were not
    // checked.
    BacklogTask idea = make("idea", TaskState::Executing, Priority::P0, 1, 0);
    idea.type = TaskType::Idea;
    f.add(idea);
    f.add(make("in review", TaskState::Review, Priority::P0, 1, 0));
    // Still Ready, but dispatchedAt moves it from planned to active. Updated 5 hours ago, it
    // precedes the tasks updated 6 and 8 hours ago.
    BacklogTask dispatched = make("dispatched", TaskState::Ready, Priority::P1, 1, 5);
    dispatched.dispatchedAt = kNow.addSecs(-60);
    f.add(dispatched);

    EXPECT_EQ(titles(ProductLookups(*f.model).productTaskStates(alpha)),
              (std::vector<QString>{QStringLiteral("dispatched"), QStringLiteral("blocked asking"), QStringLiteral("running"),
                                    QStringLiteral("planned p0"), QStringLiteral("planned p2 old"),
                                    QStringLiteral("planned p2 new")}));
}

TEST(ProductLookups, ClientDeliveryComesFromTheTasksProject)
{
    ProductsFixture f(QStringLiteral("lookups-client"));
    const Project client = f.project(QStringLiteral("client"));
    const Project own = f.project(QStringLiteral("own"));
    f.model->projects().setDelivery(client.id, DeliveryMode::Client);
    f.model->projects().setDelivery(own.id, DeliveryMode::Personal);
    // The task is never stored in this test; the same lookups judge it again as its projectID
    // changes.
    const ProductLookups lookups(*f.model);
    BacklogTask task = f.task(QStringLiteral("t"));
    EXPECT_FALSE(lookups.taskIsForClient(task));
    // A project id the store does not know is treated like no project: not for a client.
    task.projectID = QUuid::createUuid();
    EXPECT_FALSE(lookups.taskIsForClient(task));
    task.projectID = own.id;
    EXPECT_FALSE(lookups.taskIsForClient(task));
    task.projectID = client.id;
    EXPECT_TRUE(lookups.taskIsForClient(task));
}

} // namespace
} // namespace orvane::test
