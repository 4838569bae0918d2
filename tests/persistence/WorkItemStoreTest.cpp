/*
 * Runs WorkItemStore against a real JSON file in a temporary folder and checks the items in
 * memory, the signals sent and what is on disk. The fixture lends each store one shared writer and
 * a fixed clock, and a test usually opens a store, changes it, then opens a second one on the same
 * path to read back what the first wrote. No test drives the scheduler, so the file checks expect
 * a change to be on disk by the time the call that made it returns.
 */
#include "LogCapture.h"

#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "persistence/WorkItemStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::utc;

// The product item() gives by default; a test that needs a second product overwrites productID.
// The raw JSON in UnreadableItemsAndStreamsAreKept spells the same id without braces.
const QUuid kProduct = QUuid::fromString(QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}"));

// Makes a new id on each call, so equal titles still mean different streams. To put one stream
// into two items, keep the returned value and pass it twice, as PreemptedStreams does.
WorkItem::Stream stream(const char* title, std::vector<QUuid> dependsOn = {})
{
    WorkItem::Stream s;
    s.id = QUuid::createUuid();
    s.title = QString::fromLatin1(title);
    s.dependsOn = std::move(dependsOn);
    return s;
}

// The dates are texts for utc(). Without a due text dueBy stays unset, which the ordering tests
// treat as a case of its own and not as a very late date.
WorkItem item(const char* title, WorkPriority priority, const char* created, std::optional<const char*> due = std::nullopt,
              std::vector<WorkItem::Stream> streams = {})
{
    WorkItem i;
    i.id = QUuid::createUuid();
    i.productID = kProduct;
    i.title = QString::fromLatin1(title);
    i.priority = priority;
    i.createdAt = utc(created);
    if (due)
        i.dueBy = utc(*due);
    i.streams = std::move(streams);
    return i;
}

// The stores are locals of the test bodies and the writer is a member, so each store is destroyed
// before the writer it was given a raw pointer to.
class WorkItemStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writer = std::make_unique<CoalescedWrites>(std::make_unique<ManualScheduler>());
        dir = test::makeTempDir(QStringLiteral("workitems"));
        path = dir + QStringLiteral("/work-items.json");
    }

    // Every store opened in one test shares the path and the writer, so a second one loads what
    // the first has written so far. The clock stands at 10:00 UTC on 1 March 2025, whatever day
    // the test runs.
    std::unique_ptr<WorkItemStore> open()
    {
        WorkItemStore::Options options;
        // A borrowed pointer: the fixture keeps ownership.
        options.writer = writer.get();
        options.now = [] { return utc("2025-03-01T10:00:00Z"); };
        return std::make_unique<WorkItemStore>(path, options);
    }

    // Tells whether op wrote the file at all, even with the same content, by deleting it first and
    // looking for it afterwards. When op writes nothing the file stays deleted, so reading back
    // through open() makes sense only after a later write.
    bool writes(const std::function<void()>& op)
    {
        QFile::remove(path);
        op();
        return QFile::exists(path);
    }

    std::unique_ptr<CoalescedWrites> writer;
    QString dir;
    QString path;
};

// Keeps the order and any repeats, so comparing two lists checks the sequence as well as the
// members.
QStringList titles(const std::vector<WorkItem>& items)
{
    QStringList out;
    for (const WorkItem& i : items)
        out << i.title;
    return out;
}

TEST_F(WorkItemStoreTest, PriorityOrder)
{
    // Each case adds its items in an order that differs from the expected one, so insertion order
    // alone cannot pass. In the first, whenFree has the earliest due date and still comes last,
    // while urgent has none and comes first.
    const struct {
        const char* what;
        std::vector<WorkItem> items;
        QStringList order;
    } cases[] = {
        {"priority wins over dates",
         {item("normal", WorkPriority::Normal, "2025-01-01T00:00:00Z", "2025-01-02T00:00:00Z"),
          item("urgent", WorkPriority::Urgent, "2025-01-05T00:00:00Z"),
          item("whenFree", WorkPriority::WhenFree, "2024-01-01T00:00:00Z", "2024-01-02T00:00:00Z")},
         {QStringLiteral("urgent"), QStringLiteral("normal"), QStringLiteral("whenFree")}},
        {"a dated item before an older undated one",
         {item("undated", WorkPriority::Normal, "2025-01-01T00:00:00Z"),
          item("dated", WorkPriority::Normal, "2025-02-01T00:00:00Z", "2025-03-02T00:00:00Z")},
         {QStringLiteral("dated"), QStringLiteral("undated")}},
        {"earlier due first, then earlier creation",
         {item("later-due", WorkPriority::Normal, "2025-01-01T00:00:00Z", "2025-03-05T00:00:00Z"),
          item("same-due-newer", WorkPriority::Normal, "2025-01-03T00:00:00Z", "2025-03-02T00:00:00Z"),
          item("same-due-older", WorkPriority::Normal, "2025-01-02T00:00:00Z", "2025-03-02T00:00:00Z"),
          item("undated-newer", WorkPriority::Normal, "2025-01-09T00:00:00Z"),
          item("undated-older", WorkPriority::Normal, "2025-01-08T00:00:00Z")},
         {QStringLiteral("same-due-older"), QStringLiteral("same-due-newer"), QStringLiteral("later-due"),
          QStringLiteral("undated-older"), QStringLiteral("undated-newer")}},
    };
    for (const auto& c : cases) {
        // Without this the store would load the items of the case before and add the new ones to
        // them.
        QFile::remove(path);
        auto store = open();
        for (const WorkItem& i : c.items)
            store->add(i);
        EXPECT_EQ(titles(store->inPriorityOrder()), c.order) << c.what;
        // Asked after the sorted list on purpose: items() must still be in insertion order, so
        // inPriorityOrder() may not reorder the stored items.
        EXPECT_EQ(titles(store->items()), titles(c.items)) << c.what;
    }
}

TEST_F(WorkItemStoreTest, AddedItemsReadBackAndAreFound)
{
    auto store = open();
    const WorkItem::Stream s1 = stream("s1");
    const WorkItem a = store->add(item("a", WorkPriority::Normal, "2025-01-01T00:00:00Z", std::nullopt, {s1}));
    // Fills what the first item leaves empty (a due date, a chat, a preempted stream), so the
    // comparison after reopening covers these fields both set and unset.
    WorkItem b = item("b", WorkPriority::Urgent, "2025-01-02T00:00:00Z", "2025-01-03T00:00:00Z", {stream("s2")});
    // A product other than kProduct, so that itemsForProduct(kProduct) has something to leave out.
    b.productID = QUuid::createUuid();
    b.chatID = QUuid::createUuid();
    b.preemptedStreamIDs = {b.streams[0].id};
    store->add(b);

    auto again = open();
    EXPECT_EQ(again->items(), store->items());
    // The lookup takes an optional id, and no id finds no item.
    EXPECT_FALSE(again->item(std::nullopt));
    EXPECT_EQ(again->item(b.id)->title, QStringLiteral("b"));
    EXPECT_EQ(titles(again->itemsForProduct(kProduct)), QStringList{QStringLiteral("a")});
    EXPECT_EQ(again->itemContainingStream(s1.id)->id, a.id);
    EXPECT_FALSE(again->itemContainingStream(QUuid::createUuid()));
}

TEST_F(WorkItemStoreTest, PreemptedStreams)
{
    auto store = open();
    // One stream id held by two items: a lookup by stream alone meets the first item, while
    // markPreempted also names the item it means.
    const WorkItem::Stream shared = stream("shared");
    const WorkItem first = store->add(item("first", WorkPriority::Normal, "2025-01-01T00:00:00Z", std::nullopt, {shared}));
    const WorkItem second = store->add(item("second", WorkPriority::Normal, "2025-01-02T00:00:00Z", std::nullopt, {shared}));
    QSignalSpy changed(store.get(), &WorkItemStore::itemsChanged);

    EXPECT_TRUE(writes([&] { store->markPreempted(shared.id, second.id); }));
    // Marking twice is a no-op: nothing is written, and the id is not listed a second time, which
    // the comparison with a one-element vector shows.
    EXPECT_FALSE(writes([&] { store->markPreempted(shared.id, second.id); }));
    EXPECT_EQ(store->item(second.id)->preemptedStreamIDs, std::vector<QUuid>{shared.id});
    EXPECT_FALSE(writes([&] { store->markPreempted(shared.id, QUuid::createUuid()); }));

    // Only the first item holding the stream is looked at, and it is not marked there.
    EXPECT_FALSE(writes([&] { store->clearPreempted(shared.id); }));
    EXPECT_EQ(store->item(second.id)->preemptedStreamIDs.size(), 1u);

    // Now the first holder carries the mark too, so the same call that did nothing before has
    // something to clear.
    store->markPreempted(shared.id, first.id);
    EXPECT_TRUE(writes([&] { store->clearPreempted(shared.id); }));
    EXPECT_TRUE(store->item(first.id)->preemptedStreamIDs.empty());
    // Three: the mark on second, the mark on first and the clearing of first. The spy was made
    // after both adds, and the repeated mark, the mark on an unknown item and the clearing that
    // found nothing send no signal.
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(WorkItemStoreTest, PriorityAndDueAreWrittenEvenWhenUnchanged)
{
    auto store = open();
    const WorkItem a = store->add(item("a", WorkPriority::Normal, "2025-01-01T00:00:00Z"));
    QSignalSpy changed(store.get(), &WorkItemStore::itemsChanged);
    EXPECT_TRUE(writes([&] { store->setPriority(a.id, WorkPriority::Normal); }));
    // Writing and signalling are separate: setting Normal on a Normal item rewrites the file but
    // tells listeners nothing.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(writes([&] { store->setPriority(a.id, WorkPriority::WhenFree); }));
    EXPECT_TRUE(writes([&] { store->setDueBy(a.id, utc("2025-04-01T12:00:00.750Z")); }));
    // Due moments are cut to whole seconds, so 12:00:00.750 reads back as 12:00:00. The next line
    // shows the item in memory was cut as well; otherwise it would differ from its reloaded copy.
    EXPECT_EQ(open()->item(a.id)->dueBy, utc("2025-04-01T12:00:00Z"));
    EXPECT_EQ(store->item(a.id), open()->item(a.id));
    EXPECT_TRUE(writes([&] { store->setDueBy(a.id, std::nullopt); }));
    EXPECT_FALSE(store->item(a.id)->dueBy);
    // The change to WhenFree, the new due moment and its removal; the first call changed no value
    // and is not counted.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_FALSE(writes([&] { store->setPriority(QUuid::createUuid(), WorkPriority::Urgent); }));
    EXPECT_FALSE(writes([&] { store->setDueBy(QUuid::createUuid(), std::nullopt); }));
}

TEST_F(WorkItemStoreTest, RemovingStreams)
{
    auto store = open();
    WorkItem::Stream s1 = stream("s1");
    WorkItem::Stream s2 = stream("s2", {s1.id});
    WorkItem::Stream s3 = stream("s3", {s1.id, s2.id});
    WorkItem three = item("three", WorkPriority::Normal, "2025-01-01T00:00:00Z", std::nullopt, {s1, s2, s3});
    // The first stream is listed twice, so removing it must drop every mention: {s1, s2, s1}
    // becomes {s2}.
    three.preemptedStreamIDs = {s1.id, s2.id, s1.id};
    store->add(three);
    // Another item's mention of the stream is not touched.
    WorkItem::Stream foreign = stream("foreign", {s1.id});
    const WorkItem other = store->add(item("other", WorkPriority::Normal, "2025-01-02T00:00:00Z", std::nullopt, {foreign}));

    EXPECT_FALSE(writes([&] { store->removeStream(QUuid::createUuid()); }));

    store->removeStream(s1.id);
    const WorkItem kept = *store->item(three.id);
    ASSERT_EQ(kept.streams.size(), 2u);
    EXPECT_EQ(kept.streams[0].title, QStringLiteral("s2"));
    EXPECT_EQ(kept.streams[1].title, QStringLiteral("s3"));
    // s2 depended on s1 alone and is left with no dependency; s3 goes from {s1, s2} to {s2}.
    EXPECT_TRUE(kept.streams[0].dependsOn.empty());
    EXPECT_EQ(kept.streams[1].dependsOn, std::vector<QUuid>{s2.id});
    EXPECT_EQ(kept.preemptedStreamIDs, std::vector<QUuid>{s2.id});
    EXPECT_EQ(store->item(other.id)->streams[0].dependsOn, std::vector<QUuid>{s1.id});

    // The only stream going takes its item with it.
    EXPECT_TRUE(writes([&] { store->removeStream(foreign.id); }));
    EXPECT_FALSE(store->item(other.id));
    // Reopened from disk: the item that lost its only stream is gone from the file too, and only
    // "three" remains.
    EXPECT_EQ(open()->items().size(), 1u);
}

// Each change names the items it added, changed and removed, and the products they were and
// are in, so that a listener redoes only what concerns it.
TEST_F(WorkItemStoreTest, EachChangeNamesItsItemsAndTheirProducts)
{
    auto store = open();
    const WorkItem::Stream lone = stream("lone");
    const WorkItem::Stream kept = stream("kept");
    const WorkItem::Stream going = stream("going");
    const WorkItem a = store->add(item("a", WorkPriority::Normal, "2025-01-01T00:00:00Z", std::nullopt, {lone}));
    WorkItem elsewhere = item("b", WorkPriority::Normal, "2025-01-02T00:00:00Z", std::nullopt, {kept, going});
    elsewhere.productID = QUuid::createUuid();
    const WorkItem b = store->add(elsewhere);
    // Made here but added by the first step below. The table needs its id beforehand, and add() is
    // expected to keep that id.
    const WorkItem c = item("c", WorkPriority::Normal, "2025-01-03T00:00:00Z");

    // The steps run in order on one store and build on each other: the stream that gets marked is
    // the one removed next. Removing it leaves b with a stream, so b is reported as changed;
    // removing the only stream of a reports a as removed.
    const struct {
        const char* what;
        std::function<void()> change;
        // A list a step does not name stays empty, so the comparison also catches an item reported
        // under the wrong heading.
        ItemChanges told;
    } cases[] = {
        {"an item added", [&] { store->add(c); }, {.added = {c.id}, .products = {kProduct}}},
        {"a priority", [&] { store->setPriority(b.id, WorkPriority::Urgent); },
         {.changed = {b.id}, .products = {b.productID}}},
        {"a due moment", [&] { store->setDueBy(a.id, utc("2025-04-01T12:00:00Z")); },
         {.changed = {a.id}, .products = {kProduct}}},
        {"a stream marked", [&] { store->markPreempted(going.id, b.id); },
         {.changed = {b.id}, .products = {b.productID}}},
        {"one of two streams gone", [&] { store->removeStream(going.id); },
         {.changed = {b.id}, .products = {b.productID}}},
        {"the last stream gone", [&] { store->removeStream(lone.id); },
         {.removed = {a.id}, .products = {kProduct}}},
    };
    for (const auto& step : cases) {
        // A new spy for each step, so the count starts from zero and the signal belongs to that
        // step alone.
        QSignalSpy changed(store.get(), &WorkItemStore::itemsChanged);
        step.change();
        ASSERT_EQ(changed.count(), 1) << step.what;
        EXPECT_EQ(changed.at(0).at(0).value<ItemChanges>(), step.told) << step.what;
    }
}

TEST_F(WorkItemStoreTest, UnreadableItemsAndStreamsAreKept)
{
    // Three kinds of damage: a good item with one stream that lacks an id, an item without a
    // product, and an entry that is not an object at all.
    const QByteArray bytes = R"([
        {"id": "11111111-1111-4111-8111-111111111111", "productID": "aaaaaaaa-0000-4000-8000-000000000001",
         "title": "keeps an unreadable stream", "createdAt": "2025-01-01T00:00:00.5Z", "dueBy": "2025-02-01T00:00:00.25Z",
         "streams": [{"id": "22222222-2222-4222-8222-222222222222", "title": "ok"}, {"title": "no id"}]},
        {"id": "33333333-3333-4333-8333-333333333333", "title": "no product"},
        [1, 2]
    ])";
    test::writeFile(path, bytes);
    // Has to exist before open(), because the messages it counts are logged while the store loads.
    test::LogCapture log("app.orvane.state");
    auto store = open();
    ASSERT_EQ(store->items().size(), 1u);
    // Two entries fail as a whole. The item with one bad stream is still read and is the single
    // member of items().
    EXPECT_EQ(store->unreadableCount(), 2);
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(store->items()[0].createdAt, utc("2025-01-01T00:00:00Z"));
    EXPECT_EQ(store->items()[0].dueBy, utc("2025-02-01T00:00:00Z"));

    // The last readable stream goes, but the item still holds one that could not be read.
    store->removeStream(QUuid::fromString(QStringLiteral("{22222222-2222-4222-8222-222222222222}")));
    // In RemovingStreams an item goes with its last stream; here the stream without an id still
    // counts as content, so the item must stay.
    ASSERT_EQ(store->items().size(), 1u);
    const QJsonArray written = QJsonDocument::fromJson(test::readFile(path)).array();
    const QJsonArray original = QJsonDocument::fromJson(bytes).array();
    // The one readable item and the two unreadable entries, which are written back at their old
    // places, 1 and 2.
    ASSERT_EQ(written.size(), 3);
    // Only the original stream at index 1, the one without an id, is left, with its JSON as it
    // was.
    EXPECT_EQ(written[0].toObject().value(QStringLiteral("streams")).toArray(),
              QJsonArray{original[0].toObject().value(QStringLiteral("streams")).toArray()[1]});
    EXPECT_EQ(written[1], original[1]);
    EXPECT_EQ(written[2], original[2]);
}

TEST_F(WorkItemStoreTest, UnreadableFileIsSetAsideAndNotWrittenAtCreation)
{
    // Valid JSON, but an object where the store reads an array, so the shape alone makes the file
    // Corrupt.
    test::writeFile(path, "{\"items\": []}");
    auto store = open();
    EXPECT_EQ(store->loadStatus(), LoadStatus::Corrupt);
    EXPECT_TRUE(store->items().empty());
    // Opening moves the bad file away and does not put an empty one in its place.
    EXPECT_FALSE(QFile::exists(path));
    const QStringList aside = QDir(dir).entryList({QStringLiteral("work-items.json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    // This writes a new file at the usual path; the check after it shows that the copy set aside
    // keeps its bytes.
    store->add(item("new", WorkPriority::Normal, "2025-01-01T00:00:00Z"));
    EXPECT_EQ(test::readFile(dir + QLatin1Char('/') + aside[0]), QByteArray("{\"items\": []}"));
}

} // namespace
} // namespace orvane
