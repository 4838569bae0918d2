/*
 * Runs the launch repairs, and the choice of the first screen, on state folders that the tests
 * prepare. Earlier state is seeded through short-lived stores and flushed to disk before the model
 * opens and reads it. The repairs then work on the open model, and their effect is read back from
 * its stores, events and route and from the archive file. Time moves only when a test sets the
 * fixture's clockNow.
 */
#include "CoreTestSupport.h"

#include "core/LaunchRepairs.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

BacklogTask backlogTask(const QString& title, TaskType type, const QString& detail)
{
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = title;
    task.type = type;
    task.detail = detail;
    task.createdAt = kNow;
    task.updatedAt = kNow;
    return task;
}

// What an earlier launch left in the state folder.
void seedBacklog(const ModelFixture& fixture, const std::vector<BacklogTask>& tasks)
{
    BacklogStore store(fixture.statePath("backlog.json"), fixture.statePath("adopted.json"));
    for (const BacklogTask& task : tasks)
        store.add(task);
    // Writes are coalesced, so without this flush the model opened next could find no backlog on
    // disk.
    CoalescedWrites::shared().flushAll();
}

qsizetype taskEntries(const ConversationStore& store)
{
    qsizetype count = 0;
    for (const ConversationEntry& entry : store.entries())
        count += entry.kind == ConversationEntry::Kind::Task ? 1 : 0;
    return count;
}

} // namespace

TEST(LaunchRepairs, FindingNotesAreArchivedOnceWithTheirCount)
{
    ModelFixture fixture(QStringLiteral("repairs-findings"));
    std::vector<BacklogTask> tasks;
    // The finding-id mark in the detail sets these notes apart from Keep, which has the same type
    // and stays in the backlog.
    for (int i = 0; i < 3; ++i)
        tasks.push_back(backlogTask(QStringLiteral("Note %1").arg(i), TaskType::Idea, QStringLiteral("seen [finding-id: f%1]").arg(i)));
    tasks.push_back(backlogTask(QStringLiteral("Keep"), TaskType::Idea, QStringLiteral("a real idea")));
    seedBacklog(fixture, tasks);

    AppModel& model = fixture.open();
    ASSERT_EQ(model.backlog().tasks().size(), 4u);
    LaunchRepairs repairs(model, fixture.stateFolder);
    repairs.run();
    ASSERT_EQ(model.backlog().tasks().size(), 1u);
    EXPECT_EQ(model.backlog().tasks().front().title, QStringLiteral("Keep"));
    const QList<QByteArray> lines = readFile(fixture.statePath("findings-archive.jsonl")).split('\n');
    EXPECT_EQ(lines.size(), 4); // three lines and the final line feed
    EXPECT_TRUE(lines.first().contains("\"archived_at\":\"2025-03-01T10:00:00Z\""));
    ASSERT_EQ(model.events().events().size(), 1);
    EXPECT_EQ(model.events().events().front().title,
              u("Прибрав 3 технічних нотаток із черги — вони тепер у звітах прогонів, що їх помітили."));

    // A second run finds no marked notes, so it adds neither an event nor archive lines.
    repairs.run();
    EXPECT_EQ(model.events().events().size(), 1);
    EXPECT_EQ(readFile(fixture.statePath("findings-archive.jsonl")).count('\n'), 3);
}

TEST(LaunchRepairs, OrphanTaskEntriesGoOnlyWhenTheBacklogWasReadWhole)
{
    for (const bool corrupt : {false, true}) {
        ModelFixture fixture(corrupt ? QStringLiteral("repairs-orphans-corrupt") : QStringLiteral("repairs-orphans"));
        const BacklogTask kept = backlogTask(QStringLiteral("Known"), TaskType::Feature, {});
        seedBacklog(fixture, {kept});
        {
            // The store is flushed and gone before the model opens the same files. Of its two
            // entries only the first belongs to a task in the backlog.
            ConversationStore store(fixture.statePath("conversations.json"), fixture.statePath("chats.json"));
            const QUuid product = QUuid::createUuid();
            store.postTaskEntry(kept.id, product, QStringLiteral("known"));
            store.postTaskEntry(QUuid::createUuid(), product, QStringLiteral("orphan"));
            CoalescedWrites::shared().flushAll();
        }
        if (corrupt)
            writeFile(fixture.statePath("backlog.json"), "{ this is not the backlog");

        AppModel& model = fixture.open();
        ASSERT_EQ(taskEntries(model.conversations()), 2);
        LaunchRepairs(model, fixture.stateFolder).run();
        // With a readable backlog only the orphan goes, 2 to 1. With a corrupt one no task is
        // known and the entry of kept would look orphaned as well, so both stay.
        EXPECT_EQ(taskEntries(model.conversations()), corrupt ? 2 : 1) << corrupt;
    }
}

TEST(LaunchRepairs, FirstScreenIsTheMostRecentlyActiveOpenedProduct)
{
    ModelFixture fixture(QStringLiteral("repairs-first"));
    AppModel& model = fixture.open();
    LaunchRepairs repairs(model, fixture.stateFolder);
    repairs.openFirstScreen();
    EXPECT_EQ(model.route(), Route::of(Route::Kind::Products));

    ProductsStore& products = model.products();
    const Product first = products.createProduct(QStringLiteral("First"), {}, {});
    const Product pinned = products.createProduct(QStringLiteral("Pinned"), {}, {});
    products.togglePinned(pinned.id);
    repairs.openFirstScreen();
    EXPECT_EQ(model.route(), Route::product(pinned.id)); // none opened: first in display order

    const Product worked = products.createProduct(QStringLiteral("Worked"), {}, {});
    // The model's clock reads clockNow at each call, so this dates the marks that follow: both
    // products are opened two hours before kNow, then worked alone gets a mark 60 s after it.
    fixture.clockNow = kNow.addSecs(-7200);
    products.markOpened(first.id);
    products.markOpened(worked.id);
    fixture.clockNow = kNow.addSecs(60);
    products.markWorkedOn(worked.id);
    model.setRoute(Route::of(Route::Kind::Products));
    // The newer activity of worked beats first; pinned leads the display order but was never
    // opened, so it no longer wins.
    EXPECT_EQ(LaunchRepairs::mostRecentProduct(products)->id, worked.id);
    repairs.openFirstScreen();
    EXPECT_EQ(model.route(), Route::product(worked.id));
}

} // namespace orvane::test
