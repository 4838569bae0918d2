#include "LogCapture.h"

#include "model/common/Json.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "persistence/ProductsStore.h"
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

const QUuid kProjectA = QUuid::fromString(QStringLiteral("{aaaaaaaa-0000-4000-8000-000000000001}"));
const QUuid kProjectB = QUuid::fromString(QStringLiteral("{bbbbbbbb-0000-4000-8000-000000000002}"));

ProductResource resource(const char* name, std::optional<QUuid> project, ResourceAccess access = ResourceAccess::Workspace)
{
    ProductResource r;
    r.id = QUuid::createUuid();
    r.name = QString::fromUtf8(name);
    r.projectID = project;
    r.access = access;
    return r;
}

class ProductsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writer = std::make_unique<CoalescedWrites>(std::make_unique<ManualScheduler>());
        dir = test::makeTempDir(QStringLiteral("products"));
        productsPath = dir + QStringLiteral("/products.json");
        removedPath = dir + QStringLiteral("/products-removed.json");
        clock = utc("2025-03-01T10:00:00Z");
    }

    std::unique_ptr<ProductsStore> open()
    {
        ProductsStore::Options options;
        options.writer = writer.get();
        options.now = [this] { return clock; };
        return std::make_unique<ProductsStore>(productsPath, dir + QStringLiteral("/products-adopted.json"),
                                               dir + QStringLiteral("/products-summaries-cleaned.json"), QString(),
                                               options);
    }

    // Removes the file, runs `op` and tells whether the file was written again.
    bool writes(const QString& path, const std::function<void()>& op)
    {
        QFile::remove(path);
        op();
        return QFile::exists(path);
    }

    QJsonArray fileArray(const QString& path) const
    {
        return QJsonDocument::fromJson(test::readFile(path)).array();
    }

    QStringList setAside() const
    {
        return QDir(dir).entryList({QStringLiteral("*.corrupt-*")}, QDir::Files);
    }

    std::unique_ptr<CoalescedWrites> writer;
    QString dir;
    QString productsPath;
    QString removedPath;
    QDateTime clock;
};

TEST_F(ProductsStoreTest, RemovedFileNameFollowsTheProductsFile)
{
    EXPECT_EQ(ProductsStore::removedPathFor(QStringLiteral("/s/products.json")), QStringLiteral("/s/products-removed.json"));
    EXPECT_EQ(ProductsStore::removedPathFor(QStringLiteral("/s/other")), QStringLiteral("/s/other-removed.json"));
}

TEST_F(ProductsStoreTest, UnreadableElementsAreKeptAndWrittenBackUnchanged)
{
    const QByteArray products = R"([
        {"id": "11111111-1111-4111-8111-111111111111", "name": "Good", "addedAt": "2025-01-01T00:00:00Z"},
        {"name": "no id, from a newer version", "future": {"x": 1}},
        42,
        {"id": "22222222-2222-4222-8222-222222222222", "name": "Fractional",
         "addedAt": "2025-01-02T03:04:05.678Z", "lastOpenedAt": "2025-01-03T00:00:00.5+01:00",
         "decisions": [{"id": "33333333-3333-4333-8333-333333333333", "at": "2025-01-04T00:00:00.25Z", "text": "d"}]}
    ])";
    const QByteArray removed = R"([
        {"product": {"id": "44444444-4444-4444-8444-444444444444", "name": "Gone"}, "removedAt": "2025-02-01T00:00:00Z"},
        {"product": {"id": "55555555-5555-4555-8555-555555555555"}, "removedAt": "yesterday"}
    ])";
    test::writeFile(productsPath, products);
    test::writeFile(removedPath, removed);
    test::LogCapture log("app.orvane.state");

    auto store = open();
    EXPECT_EQ(store->loadStatus(), LoadStatus::Loaded);
    ASSERT_EQ(store->products().size(), 2u);
    EXPECT_EQ(store->unreadableCount(), 2);
    EXPECT_EQ(log.count(), 3); // two products and one removed entry
    const Product& fractional = store->products()[1];
    EXPECT_EQ(fractional.addedAt, utc("2025-01-02T03:04:05Z"));
    EXPECT_EQ(fractional.lastOpenedAt, utc("2025-01-02T23:00:00Z"));
    ASSERT_EQ(fractional.legacyDecisions.size(), 1u);
    EXPECT_EQ(fractional.legacyDecisions[0].at, utc("2025-01-04T00:00:00Z"));
    ASSERT_EQ(store->removed().size(), 1u);

    store->renameProduct(store->products()[0].id, QStringLiteral("Renamed"));
    const QJsonArray written = fileArray(productsPath);
    const QJsonArray original = QJsonDocument::fromJson(products).array();
    ASSERT_EQ(written.size(), 4);
    EXPECT_EQ(written[0].toObject().value(QStringLiteral("name")).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(written[1], original[1]);
    EXPECT_EQ(written[2], original[2]);

    store->removeProduct(store->products()[0].id, utc("2025-03-01T09:00:00Z"));
    const QJsonArray writtenRemoved = fileArray(removedPath);
    ASSERT_EQ(writtenRemoved.size(), 3);
    EXPECT_EQ(writtenRemoved[1], QJsonDocument::fromJson(removed).array()[1]);
    EXPECT_TRUE(setAside().isEmpty());
}

TEST_F(ProductsStoreTest, AFileThatIsNotAListIsSetAsideNotOverwritten)
{
    for (const QByteArray& bytes : {QByteArray("{\"id\": 1}"), QByteArray("[{\"id\": "), QByteArray("\xff\xfe")}) {
        orvane::test::removeTree(dir);
        QDir().mkpath(dir);
        test::writeFile(productsPath, bytes);
        auto store = open();
        EXPECT_EQ(store->loadStatus(), LoadStatus::Corrupt) << bytes.toStdString();
        EXPECT_TRUE(store->products().empty());
        const QStringList aside = setAside();
        ASSERT_EQ(aside.size(), 1);
        store->createProduct(QStringLiteral("Fresh"), {}, {});
        EXPECT_EQ(fileArray(productsPath).size(), 1);
        EXPECT_EQ(test::readFile(dir + QLatin1Char('/') + aside[0]), bytes);
    }
}

TEST_F(ProductsStoreTest, MissingFilesLoadEmptyWithoutWriting)
{
    auto store = open();
    EXPECT_EQ(store->loadStatus(), LoadStatus::Missing);
    EXPECT_EQ(store->removedLoadStatus(), LoadStatus::Missing);
    EXPECT_TRUE(store->products().empty());
    EXPECT_FALSE(QFile::exists(productsPath));
    EXPECT_FALSE(QFile::exists(removedPath));
}

TEST_F(ProductsStoreTest, ChangesAreWrittenAtOnceAndReadBack)
{
    auto store = open();
    const Product made = store->createProduct(QStringLiteral("  Orchard \n"), {resource("repo", kProjectA)},
                                              QStringLiteral(" brief kept as typed "));
    EXPECT_EQ(made.name, QStringLiteral("Orchard"));
    EXPECT_EQ(made.brief, QStringLiteral(" brief kept as typed "));
    EXPECT_EQ(made.addedAt, clock);
    EXPECT_FALSE(made.lastOpenedAt);
    EXPECT_FALSE(made.iconScanned);
    store->setSummary(QStringLiteral(" summary "), made.id);
    store->togglePinned(made.id);

    auto again = open();
    ASSERT_EQ(again->products().size(), 1u);
    EXPECT_EQ(again->products()[0], store->products()[0]);
    EXPECT_EQ(again->products()[0].summary, QStringLiteral(" summary "));
    EXPECT_TRUE(again->products()[0].pinned);
}

TEST_F(ProductsStoreTest, BlankNames)
{
    auto store = open();
    const Product untitled = store->createProduct(QStringLiteral(" \t\n "), {}, {});
    EXPECT_EQ(untitled.name, QStringLiteral("Untitled product"));

    QSignalSpy changed(store.get(), &ProductsStore::productsChanged);
    EXPECT_FALSE(writes(productsPath, [&] { store->renameProduct(untitled.id, QStringLiteral("  \n")); }));
    EXPECT_EQ(store->products()[0].name, QStringLiteral("Untitled product"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(writes(productsPath, [&] { store->renameProduct(untitled.id, QStringLiteral(" Named ")); }));
    EXPECT_EQ(store->products()[0].name, QStringLiteral("Named"));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(ProductsStoreTest, UnknownIdsChangeAndWriteNothing)
{
    auto store = open();
    const Product p = store->createProduct(QStringLiteral("P"), {resource("r", kProjectA)}, {});
    const QUuid other = QUuid::createUuid();
    QSignalSpy changed(store.get(), &ProductsStore::productsChanged);
    const std::vector<std::function<void()>> ops = {
        [&] { store->markOpened(other); },
        [&] { store->markWorkedOn(other); },
        [&] { store->renameProduct(other, QStringLiteral("x")); },
        [&] { store->setSummary(QStringLiteral("x"), other); },
        [&] { store->setBrief(QStringLiteral("x"), other); },
        [&] { store->togglePinned(other); },
        [&] { store->addResource(resource("x", std::nullopt), other); },
        [&] { store->removeResource(p.resources[0].id, other); },
        [&] { store->setResourceAccess(ResourceAccess::Source, p.resources[0].id, other); },
        [&] { store->setResourceAccess(ResourceAccess::Source, other, p.id); },
        [&] { store->recordIconScan(QStringLiteral("/i.png"), other); },
        [&] { store->setIcon(QStringLiteral("/i.png"), other); },
        [&] { store->removeProduct(other, clock); },
        [&] { EXPECT_FALSE(store->restoreProduct(other)); },
        [&] { store->forgetRemoved(other); },
    };
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_FALSE(writes(productsPath, ops[i])) << "operation " << i;
        EXPECT_FALSE(QFile::exists(removedPath)) << "operation " << i;
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(store->product(std::nullopt));
    EXPECT_FALSE(store->product(other));
    EXPECT_EQ(store->product(p.id)->name, QStringLiteral("P"));
}

TEST_F(ProductsStoreTest, MarkOpenedWritesAtMostHourlyButAlwaysStampsInMemory)
{
    auto store = open();
    const QUuid id = store->createProduct(QStringLiteral("P"), {}, {}).id;
    QSignalSpy changed(store.get(), &ProductsStore::productsChanged);

    EXPECT_TRUE(writes(productsPath, [&] { store->markOpened(id); })); // never opened: at once
    clock = clock.addSecs(600);
    EXPECT_FALSE(writes(productsPath, [&] { store->markOpened(id); }));
    EXPECT_EQ(store->products()[0].lastOpenedAt, clock);
    EXPECT_EQ(changed.count(), 2);
    clock = clock.addSecs(3599);
    EXPECT_FALSE(writes(productsPath, [&] { store->markOpened(id); })); // 3599 s after the last stamp
    clock = clock.addSecs(3600);
    EXPECT_TRUE(writes(productsPath, [&] { store->markOpened(id); }));
    EXPECT_EQ(open()->products()[0].lastOpenedAt, clock);

    // The same second again is no change: nothing to tell anyone.
    changed.clear();
    store->markOpened(id);
    EXPECT_EQ(changed.count(), 0);

    // A stamp in the future: negative spacing, no write.
    clock = clock.addSecs(-7200);
    EXPECT_FALSE(writes(productsPath, [&] { store->markOpened(id); }));
    EXPECT_EQ(store->products()[0].lastOpenedAt, clock);
}

TEST_F(ProductsStoreTest, MarkWorkedOnStampsBothDatesAndWrites)
{
    auto store = open();
    const QUuid id = store->createProduct(QStringLiteral("P"), {}, {}).id;
    clock = clock.addSecs(5);
    EXPECT_TRUE(writes(productsPath, [&] { store->markWorkedOn(id); }));
    EXPECT_EQ(store->products()[0].lastWorkedAt, clock);
    EXPECT_EQ(store->products()[0].lastOpenedAt, clock);
}

TEST_F(ProductsStoreTest, Orders)
{
    auto store = open();
    const QUuid a = store->createProduct(QStringLiteral("a never worked"), {}, {}).id;
    const QUuid b = store->createProduct(QStringLiteral("b never worked"), {}, {}).id;
    const QUuid c = store->createProduct(QStringLiteral("c worked today"), {}, {}).id;
    const QUuid d = store->createProduct(QStringLiteral("d pinned, never worked"), {}, {}).id;
    const QUuid e = store->createProduct(QStringLiteral("e worked earlier"), {}, {}).id;
    store->togglePinned(d);
    store->markWorkedOn(e);
    clock = clock.addSecs(60);
    store->markWorkedOn(c);

    const auto ids = [](const std::vector<Product>& list) {
        std::vector<QUuid> out;
        for (const Product& p : list)
            out.push_back(p.id);
        return out;
    };
    EXPECT_EQ(ids(store->orderedProducts()), (std::vector<QUuid>{d, a, b, c, e}));
    EXPECT_EQ(ids(store->sortedProducts()), (std::vector<QUuid>{d, c, e, a, b}));
}

TEST_F(ProductsStoreTest, LastOpenedProduct)
{
    auto store = open();
    const QUuid a = store->createProduct(QStringLiteral("a"), {}, {}).id;
    const QUuid b = store->createProduct(QStringLiteral("b"), {}, {}).id;
    EXPECT_FALSE(store->lastOpenedProduct());
    store->markOpened(b);
    store->markOpened(a); // same second: a tie goes to the earlier stored
    EXPECT_EQ(store->lastOpenedProduct()->id, a);
    clock = clock.addSecs(1);
    store->markOpened(b);
    EXPECT_EQ(store->lastOpenedProduct()->id, b);
}

TEST_F(ProductsStoreTest, ProductForProjectPrefersTheWorkspace)
{
    auto store = open();
    const QUuid reader = store->createProduct(QStringLiteral("reads A"), {resource("a", kProjectA, ResourceAccess::Source)}, {}).id;
    const QUuid worker = store->createProduct(QStringLiteral("works in A"), {resource("a", kProjectA)}, {}).id;
    const QUuid onlyReads = store->createProduct(QStringLiteral("reads B"), {resource("b", kProjectB, ResourceAccess::Source)}, {}).id;
    EXPECT_EQ(store->productForProject(kProjectA)->id, worker);
    EXPECT_EQ(store->productForProject(kProjectB)->id, onlyReads);
    EXPECT_FALSE(store->productForProject(QUuid::createUuid()));
    Q_UNUSED(reader);
}

TEST_F(ProductsStoreTest, Resources)
{
    auto store = open();
    const ProductResource first = resource("first", kProjectA);
    const QUuid id = store->createProduct(QStringLiteral("P"), {first, resource("loose", std::nullopt)}, {}).id;

    // Same project: only the first such resource is renamed.
    ProductResource again = resource("renamed", kProjectA, ResourceAccess::Source);
    again.note = QStringLiteral("note");
    store->addResource(again, id);
    ASSERT_EQ(store->products()[0].resources.size(), 2u);
    EXPECT_EQ(store->products()[0].resources[0].name, QStringLiteral("renamed"));
    EXPECT_EQ(store->products()[0].resources[0].id, first.id);
    EXPECT_EQ(store->products()[0].resources[0].access, ResourceAccess::Workspace);
    EXPECT_TRUE(store->products()[0].resources[0].note.isEmpty());

    // No project id: always appended.
    store->addResource(resource("loose", std::nullopt), id);
    store->addResource(resource("loose", std::nullopt), id);
    EXPECT_EQ(store->products()[0].resources.size(), 4u);

    store->setResourceAccess(ResourceAccess::Source, first.id, id);
    EXPECT_EQ(store->products()[0].resources[0].access, ResourceAccess::Source);
    EXPECT_TRUE(writes(productsPath, [&] { store->setResourceAccess(ResourceAccess::Source, first.id, id); }));

    EXPECT_TRUE(writes(productsPath, [&] { store->removeResource(QUuid::createUuid(), id); }));
    store->removeResource(first.id, id);
    EXPECT_EQ(store->products()[0].resources.size(), 3u);
}

// A start scans every product's icon, one answer at a time: the burst is written once and
// told once, with one new revision that the listener reads, and the file then holds every scan.
TEST_F(ProductsStoreTest, TheIconScansOfAStartAreWrittenAndToldOnce)
{
    constexpr int kProducts = 12;
    auto store = open();
    std::vector<QUuid> ids;
    for (int i = 0; i < kProducts; ++i)
        ids.push_back(store->createProduct(QStringLiteral("P%1").arg(i), {}, {}).id);
    QSignalSpy changed(store.get(), &ProductsStore::productsChanged);
    std::vector<quint64> toldRevisions;
    QObject::connect(store.get(), &ProductsStore::productsChanged,
                     [&] { toldRevisions.push_back(store->revision()); });
    const int writes = writer->writtenCount(productsPath);
    const quint64 revision = store->revision();

    for (int i = 0; i < kProducts; ++i)
        store->recordIconScan(i % 2 ? std::optional<QString>(QStringLiteral("/icon%1.png").arg(i)) : std::nullopt, ids[i]);
    for (const Product& p : store->products())
        EXPECT_TRUE(p.iconScanned) << "known at once";
    EXPECT_EQ(writer->writtenCount(productsPath), writes);
    EXPECT_EQ(store->revision(), revision) << "the burst takes its revision when it is told";
    ASSERT_TRUE(test::waitFor("the scans to be told", [&] { return changed.count() > 0; }));
    // The quit path's flush.
    writer->flushAll();
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(toldRevisions.size(), 1u);
    EXPECT_NE(toldRevisions.front(), revision);
    EXPECT_EQ(store->revision(), toldRevisions.front());
    EXPECT_EQ(writer->writtenCount(productsPath), writes + 1);
    const QJsonArray file = fileArray(productsPath);
    ASSERT_EQ(file.size(), kProducts);
    for (int i = 0; i < kProducts; ++i) {
        EXPECT_TRUE(file.at(i).toObject().value(QStringLiteral("iconScanned")).toBool()) << i;
        EXPECT_EQ(file.at(i).toObject().value(QStringLiteral("iconPath")).toString(),
                  i % 2 ? QStringLiteral("/icon%1.png").arg(i) : QString()) << i;
    }

    // Scanned again (another start): nothing more.
    store->recordIconScan(QStringLiteral("/other.png"), ids[0]);
    writer->flushAll();
    EXPECT_EQ(writer->writtenCount(productsPath), writes + 1);
    EXPECT_EQ(store->revision(), toldRevisions.front());

    // A scan still waiting when the store goes reaches the file at quit.
    const QUuid late = store->createProduct(QStringLiteral("Late"), {}, {}).id;
    store->recordIconScan(QStringLiteral("/late.png"), late);
    store.reset();
    writer->flushAll();
    EXPECT_EQ(fileArray(productsPath).last().toObject().value(QStringLiteral("iconPath")).toString(),
              QStringLiteral("/late.png"));
}

TEST_F(ProductsStoreTest, Icons)
{
    auto store = open();
    const QUuid id = store->createProduct(QStringLiteral("P"), {}, {}).id;
    store->recordIconScan(std::nullopt, id);
    EXPECT_TRUE(store->products()[0].iconScanned);
    EXPECT_FALSE(store->products()[0].iconPath);
    EXPECT_FALSE(writes(productsPath, [&] { store->recordIconScan(QStringLiteral("/found.png"), id); }));
    EXPECT_FALSE(store->products()[0].iconPath);

    store->setIcon(QStringLiteral("/chosen.png"), id);
    EXPECT_EQ(store->products()[0].iconPath, QStringLiteral("/chosen.png"));
    store->setIcon(std::nullopt, id);
    EXPECT_FALSE(store->products()[0].iconPath);
    EXPECT_TRUE(store->products()[0].iconScanned);
}

TEST_F(ProductsStoreTest, RemoveRestoreForgetAndPrune)
{
    auto store = open();
    const QUuid a = store->createProduct(QStringLiteral("a"), {resource("ra", kProjectA)}, {}).id;
    const QUuid b = store->createProduct(QStringLiteral("b"), {resource("rb", kProjectB)}, {}).id;
    const QUuid c = store->createProduct(QStringLiteral("c"), {}, {}).id;
    QSignalSpy removedChanged(store.get(), &ProductsStore::removedChanged);

    store->removeProduct(a, utc("2025-01-01T00:00:00Z"));
    store->removeProduct(b, utc("2025-02-01T00:00:00Z"));
    EXPECT_EQ(store->products().size(), 1u);
    ASSERT_EQ(store->removed().size(), 2u);
    EXPECT_EQ(removedChanged.count(), 2);
    EXPECT_EQ(open()->removed(), store->removed());

    const auto using_ = store->removedProductsUsing({kProjectB, QUuid::createUuid()});
    ASSERT_EQ(using_.size(), 1u);
    EXPECT_EQ(using_[0].id, b);

    // Restored at the end of the stored order.
    const auto restored = store->restoreProduct(a);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->name, QStringLiteral("a"));
    EXPECT_EQ(store->products().back().id, a);
    EXPECT_EQ(store->products().front().id, c);
    EXPECT_EQ(store->removed().size(), 1u);

    // Removing a again replaces nothing twice; restoring an id already back only clears the entry.
    store->removeProduct(a, utc("2025-02-15T00:00:00Z"));
    store->createProduct(QStringLiteral("x"), {}, {});
    std::vector<Product> before = store->products();
    EXPECT_EQ(store->removed().size(), 2u);

    // Pruning: nothing older than the cut-off writes nothing.
    EXPECT_FALSE(writes(removedPath, [&] { EXPECT_TRUE(store->pruneRemoved(utc("2025-01-15T00:00:00Z")).empty()); }));
    EXPECT_TRUE(writes(removedPath, [&] {
        EXPECT_EQ(store->pruneRemoved(utc("2025-02-10T00:00:00Z")), std::vector<QUuid>{b});
    }));
    ASSERT_EQ(store->removed().size(), 1u);
    EXPECT_EQ(store->removed()[0].product.id, a);

    EXPECT_FALSE(writes(removedPath, [&] { store->forgetRemoved(b); }));
    EXPECT_TRUE(writes(removedPath, [&] { store->forgetRemoved(a); }));
    EXPECT_TRUE(store->removed().empty());
    EXPECT_EQ(store->products(), before);
}

TEST_F(ProductsStoreTest, RestoringAnIdThatIsBackOnlyClearsTheEntry)
{
    test::writeFile(productsPath, R"([{"id": "11111111-1111-4111-8111-111111111111", "name": "live"}])");
    test::writeFile(removedPath, R"([{"product": {"id": "11111111-1111-4111-8111-111111111111", "name": "old"},
                                     "removedAt": "2025-01-01T00:00:00Z"}])");
    auto store = open();
    const auto restored = store->restoreProduct(store->products()[0].id);
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->name, QStringLiteral("old"));
    ASSERT_EQ(store->products().size(), 1u);
    EXPECT_EQ(store->products()[0].name, QStringLiteral("live"));
    EXPECT_TRUE(store->removed().empty());
}

TEST_F(ProductsStoreTest, EqualValuesDoNotNotifyButStillWrite)
{
    auto store = open();
    const QUuid id = store->createProduct(QStringLiteral("P"), {}, QStringLiteral("b")).id;
    QSignalSpy changed(store.get(), &ProductsStore::productsChanged);
    EXPECT_TRUE(writes(productsPath, [&] { store->setBrief(QStringLiteral("b"), id); }));
    EXPECT_TRUE(writes(productsPath, [&] { store->setSummary(QString(), id); }));
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
} // namespace orvane
