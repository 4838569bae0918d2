// Reading backlog.json behind the window: the store answers at once with nothing read, the
// tasks join on the event loop, and nothing written meanwhile replaces the user's file.
#include "model/common/Json.h"
#include "persistence/BacklogStore.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::utc;

// The id is drawn afresh on each call, so two calls with the same n give two different tasks; n
// shows only in the title.
BacklogTask makeTask(int n)
{
    BacklogTask t;
    t.id = QUuid::createUuid();
    t.title = QStringLiteral("Task %1").arg(n);
    t.projectPath = QStringLiteral("/projects/app");
    t.createdAt = utc("2025-03-01T09:00:00Z");
    t.updatedAt = t.createdAt;
    return t;
}

class BacklogStoreLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scheduler moves into the writer, so the raw pointer has to be taken first; it is
        // what lets a test move time forward by hand.
        auto scheduler = std::make_unique<ManualScheduler>();
        timers = scheduler.get();
        writer = std::make_unique<CoalescedWrites>(std::move(scheduler));
        dir = test::makeTempDir(QStringLiteral("backlog-loading"));
        backlogPath = dir + QStringLiteral("/backlog.json");
    }

    // Each call builds a new store over the same two paths and the same writer, so a second store
    // reads what the first one left. The clock callback captures the fixture, so a store must not
    // outlive it.
    std::unique_ptr<BacklogStore> open(BacklogStore::Loading loading)
    {
        BacklogStore::Options options;
        options.writer = writer.get();
        options.now = [this] { return clock; };
        options.copiesFolder = dir + QStringLiteral("/copies");
        options.loading = loading;
        return std::make_unique<BacklogStore>(backlogPath, dir + QStringLiteral("/adopted.json"), options);
    }

    // The file holds `count` tasks; their ids in file order.
    QList<QUuid> writeTasks(int count)
    {
        // Replaces the whole file and makes new ids each time, so a test that loops gets a clean
        // backlog in every pass.
        std::vector<BacklogTask> tasks;
        QList<QUuid> ids;
        for (int n = 0; n < count; ++n) {
            tasks.push_back(makeTask(n));
            ids.append(tasks.back().id);
        }
        test::writeFile(backlogPath, *json::write(json::encode(tasks)));
        return ids;
    }

    // The result is asserted by the callers, so a load that does not finish stops the test before
    // it reads tasks that are not in.
    static bool loaded(const BacklogStore& store)
    {
        return test::waitFor("the tasks", [&] { return store.tasksLoaded(); });
    }

    static QList<QUuid> idsOf(const std::vector<BacklogTask>& tasks)
    {
        QList<QUuid> ids;
        for (const BacklogTask& t : tasks)
            ids.append(t.id);
        return ids;
    }

    // Reads the file itself and not a store, so it shows what was really written. The file must
    // exist and parse as JSON, because the parse result is dereferenced unchecked.
    QList<QUuid> idsOnDisk() const
    {
        QList<QUuid> ids;
        for (const QJsonValue& v : json::parse(test::readFile(backlogPath))->toArray())
            ids.append(QUuid(v.toObject().value(QStringLiteral("id")).toString()));
        return ids;
    }

    std::unique_ptr<CoalescedWrites> writer;
    // Points at the scheduler the writer took over, so it may be used only while the writer lives.
    ManualScheduler* timers = nullptr;
    QDateTime clock = utc("2025-06-01T12:00:00Z");
    QString dir;
    QString backlogPath;
};

TEST_F(BacklogStoreLoadingTest, ALargeBacklogAnswersNotLoadedAtOnceThenArrivesWhole)
{
    const QList<QUuid> stored = writeTasks(20000);

    auto store = open(BacklogStore::Loading::Background);
    QSignalSpy changed(store.get(), &BacklogStore::tasksChanged);
    QSignalSpy read(store.get(), &BacklogStore::tasksRead);
    // Minus one tells a callback that has not run from one that ran and saw zero tasks.
    int seen = -1;
    store->whenTasksLoaded(store.get(), [&] { seen = static_cast<int>(store->tasks().size()); });
    // Nothing between the constructor and this line runs the event loop, so these checks see the
    // store as it is before the tasks can join.
    EXPECT_FALSE(store->tasksLoaded()) << "the tasks join on the event loop, never inside the constructor";
    EXPECT_TRUE(store->tasks().empty());
    EXPECT_FALSE(store->taskIDsForRepairs()) << "no repair may trust a backlog that is not read yet";
    EXPECT_EQ(seen, -1);

    ASSERT_TRUE(loaded(*store));
    EXPECT_EQ(changed.count(), 1) << "screens that read tasks are told once they are in";
    EXPECT_EQ(read.count(), 1);
    EXPECT_EQ(seen, 20000);
    EXPECT_EQ(idsOf(store->tasks()), stored);
    EXPECT_EQ(store->loadStatus(), LoadStatus::Loaded);
    ASSERT_TRUE(store->taskIDsForRepairs());
    EXPECT_EQ(store->taskIDsForRepairs()->size(), 20000);

    // Once the tasks are in, the callback runs before whenTasksLoaded returns, so a late caller
    // needs no path of its own.
    bool atOnce = false;
    store->whenTasksLoaded(store.get(), [&] { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

// A task added before the file is in would otherwise write a backlog of that one task.
TEST_F(BacklogStoreLoadingTest, ATaskAddedBeforeTheLoadEndsIsKeptAndTheFileHoldsBoth)
{
    const QList<QUuid> stored = writeTasks(3);
    const QByteArray bytes = test::readFile(backlogPath);

    auto store = open(BacklogStore::Loading::Background);
    const BacklogTask early = makeTask(99);
    store->add(early);
    EXPECT_EQ(idsOf(store->tasks()), QList<QUuid>{early.id});
    // Both ways to disk are tried, the flush for waiting writes and the clock for the batch delay;
    // neither may touch the file while the load is pending.
    writer->flushAll();
    timers->advance(BacklogStore::kBatchSaveDelay);
    EXPECT_FALSE(store->tasksLoaded());
    EXPECT_EQ(test::readFile(backlogPath), bytes) << "nothing is written before the file is read";

    ASSERT_TRUE(loaded(*store));
    // With stored tasks s0, s1 and s2 the list becomes early, s0, s1, s2, the same order as if the
    // file had been read before the add.
    const QList<QUuid> both = QList<QUuid>{early.id} + stored;
    EXPECT_EQ(idsOf(store->tasks()), both) << "the new task stays in front of the stored ones";
    writer->flushAll();
    EXPECT_EQ(idsOnDisk(), both);
}

// The read tasks join as a whole change naming them; a task added meanwhile was told on its own.
TEST_F(BacklogStoreLoadingTest, TheReadTasksAreToldAsAWholeChangeNamingThem)
{
    const QList<QUuid> stored = writeTasks(3);
    auto store = open(BacklogStore::Loading::Background);
    std::vector<TaskChanges> told;
    QObject::connect(store.get(), &BacklogStore::tasksChanged, [&](const TaskChanges& c) { told.push_back(c); });
    BacklogTask early = makeTask(99);
    early.productID = QUuid::createUuid();
    store->add(early);
    ASSERT_TRUE(loaded(*store));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], (TaskChanges{.added = {early.id}, .products = {*early.productID}}));
    // None of the stored tasks has a product, so the three together give a single null id. The
    // early task is not named again, as the first signal already told it.
    EXPECT_EQ(told[1], (TaskChanges{.added = stored, .products = {QUuid()}, .whole = true}));
}

// A change that needs the stored tasks reads the rest of them on the spot.
TEST_F(BacklogStoreLoadingTest, AChangeBeforeTheLoadEndsActsOnTheWholeBacklog)
{
    // The check gets a plain task list because it runs twice, on the store that made the change
    // and on one reopened from the file.
    struct Case {
        const char* name;
        std::function<void(BacklogStore&, const QList<QUuid>&)> change;
        std::function<void(const std::vector<BacklogTask>&, const QList<QUuid>&)> check;
    };
    const std::vector<Case> cases{
        {"a state", [](BacklogStore& s, const QList<QUuid>& ids) { s.setState(ids[1], TaskState::Review); },
         [](const std::vector<BacklogTask>& tasks, const QList<QUuid>&) {
             ASSERT_EQ(tasks.size(), 3u);
             EXPECT_EQ(tasks[1].state, TaskState::Review);
         }},
        {"a removal", [](BacklogStore& s, const QList<QUuid>& ids) { s.remove(ids[0]); },
         [](const std::vector<BacklogTask>& tasks, const QList<QUuid>& ids) {
             ASSERT_EQ(tasks.size(), 2u);
             EXPECT_EQ(tasks[0].id, ids[1]);
         }},
        {"a batch of updates",
         [](BacklogStore& s, const QList<QUuid>& ids) {
             BacklogTask t = makeTask(7);
             t.id = ids[2];
             t.title = QStringLiteral("Renamed");
             s.update(std::vector<BacklogTask>{t});
         },
         [](const std::vector<BacklogTask>& tasks, const QList<QUuid>&) {
             ASSERT_EQ(tasks.size(), 3u);
             EXPECT_EQ(tasks[2].title, QStringLiteral("Renamed"));
         }},
        {"a blocker", [](BacklogStore& s, const QList<QUuid>& ids) { s.setExternalBlocker(ids[0], QStringLiteral("a key")); },
         [](const std::vector<BacklogTask>& tasks, const QList<QUuid>&) {
             ASSERT_EQ(tasks.size(), 3u);
             EXPECT_EQ(tasks[0].externalBlocker, QStringLiteral("a key"));
         }},
    };
    // The change runs straight after the constructor, with no event loop in between, so
    // tasksLoaded can be true afterwards only because the change itself finished the read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QUuid> stored = writeTasks(3);
        auto store = open(BacklogStore::Loading::Background);
        c.change(*store, stored);
        EXPECT_TRUE(store->tasksLoaded());
        c.check(store->tasks(), stored);
        // The first flush covers changes written at once, the delay lets a batch fall due, and the
        // second flush pushes out whatever the timer handed to the writer.
        writer->flushAll();
        timers->advance(BacklogStore::kBatchSaveDelay);
        writer->flushAll();
        // Loading::Now has the tasks in when the constructor returns, so the check can run without
        // a wait.
        auto reopened = open(BacklogStore::Loading::Now);
        c.check(reopened->tasks(), stored);
    }
}

// A quit while the file is still read loses neither what it holds nor what was added.
TEST_F(BacklogStoreLoadingTest, AStoreClosedWhileReadingKeepsTheFileAndWhatWasAdded)
{
    const QList<QUuid> stored = writeTasks(3);
    const QByteArray bytes = test::readFile(backlogPath);
    // The store goes before its tasks could join; the event loop then runs so that a late result
    // of the read gets its chance to do harm, and the bytes must still be the same.
    open(BacklogStore::Loading::Background).reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(test::readFile(backlogPath), bytes);

    auto store = open(BacklogStore::Loading::Background);
    const BacklogTask early = makeTask(99);
    store->add(early);
    // The writer outlives the store, so the flush after this line has to find the added task and
    // the stored ones already joined.
    store.reset();
    writer->flushAll();
    EXPECT_EQ(idsOnDisk(), QList<QUuid>{early.id} + stored);
}

// A failed read also ends the loading, so waiting for it does not hang; the load status and the
// absent id set are what tell it from an empty backlog.
TEST_F(BacklogStoreLoadingTest, AnUnreadableFileIsSetAsideAndTrustedByNoRepair)
{
    test::writeFile(backlogPath, "[{\"id\": ");
    auto store = open(BacklogStore::Loading::Background);
    ASSERT_TRUE(loaded(*store));
    EXPECT_EQ(store->loadStatus(), LoadStatus::Corrupt);
    EXPECT_FALSE(store->taskIDsForRepairs());
    // The suffix of the copy is not fixed here, so it is found by pattern; exactly one copy with
    // the original bytes must be there.
    const QStringList aside = QDir(dir).entryList({QStringLiteral("backlog.json.corrupt-*")}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(dir + QLatin1Char('/') + aside.first()), QByteArray("[{\"id\": "));
}

} // namespace
} // namespace orvane
