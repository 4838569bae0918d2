#include "model/common/Json.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane {
namespace {

QByteArray projectJson(const char* id, const char* name, const char* kind, bool pinned, const char* notes = "")
{
    return QStringLiteral(R"({"id": "%1", "name": "%2", "path": "/p/%2", "kind": "%3", "stacks": [],
                             "pinned": %4, "addedAt": "2024-06-01T08:00:00Z", "notes": "%5"})")
        .arg(QString::fromLatin1(id), QString::fromLatin1(name), QString::fromLatin1(kind),
             pinned ? QStringLiteral("true") : QStringLiteral("false"), QString::fromLatin1(notes))
        .toUtf8();
}

const char* kBeta = "11111111-1111-4111-8111-111111111111";
const char* kAlpha = "22222222-2222-4222-8222-222222222222";
const char* kUsed = "33333333-3333-4333-8333-333333333333";

class ProductsStoreMigrationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writer = std::make_unique<CoalescedWrites>(std::make_unique<ManualScheduler>());
        dir = test::makeTempDir(QStringLiteral("migrations"));
    }

    QString at(const char* name) const { return dir + QLatin1Char('/') + QString::fromLatin1(name); }

    std::unique_ptr<ProductsStore> products()
    {
        ProductsStore::Options options;
        options.writer = writer.get();
        return std::make_unique<ProductsStore>(at("products.json"), at("products-adopted.json"),
                                               at("products-summaries-cleaned.json"), QString(), options);
    }

    std::unique_ptr<ProjectsStore> projects()
    {
        ProjectsStore::Options options;
        options.writer = writer.get();
        return std::make_unique<ProjectsStore>(at("projects.json"), [](const QString& p) { return p; }, options);
    }

    void writeProjects(std::initializer_list<QByteArray> list)
    {
        test::writeFile(at("projects.json"), "[" + QByteArrayList(list).join(",") + "]");
    }

    std::unique_ptr<CoalescedWrites> writer;
    QString dir;
};

TEST_F(ProductsStoreMigrationsTest, WithNoProjectsOnlyTheFlagIsWritten)
{
    auto store = products();
    store->adoptProjects(*projects());
    EXPECT_FALSE(QFile::exists(at("products.json")));
    EXPECT_EQ(test::readFile(at("products-adopted.json")).trimmed(), QByteArray("true"));
}

TEST_F(ProductsStoreMigrationsTest, ProjectsWithoutAProductBecomeProductsInDisplayOrder)
{
    writeProjects({projectJson(kBeta, "beta", "unknown", true, "beta notes"), projectJson(kAlpha, "Alpha", "backendGo", false),
                   projectJson(kUsed, "used", "webFrontend", false)});
    // "used" is only read by an existing product: it still counts as used.
    test::writeFile(at("products.json"), QStringLiteral(R"([{"id": "44444444-4444-4444-8444-444444444444", "name": "Existing",
        "resources": [{"id": "55555555-5555-4555-8555-555555555555", "name": "u", "kind": "repository",
                       "access": "source", "projectID": "%1", "note": ""}]}])").arg(QString::fromLatin1(kUsed)).toUtf8());
    auto store = products();
    auto registered = projects();
    store->adoptProjects(*registered);

    ASSERT_EQ(store->products().size(), 3u);
    const Product& beta = store->products()[1];
    const Product& alpha = store->products()[2];
    EXPECT_EQ(beta.name, QStringLiteral("beta"));
    EXPECT_EQ(alpha.name, QStringLiteral("Alpha"));
    EXPECT_TRUE(beta.pinned);
    EXPECT_FALSE(alpha.pinned);
    EXPECT_EQ(beta.brief, QStringLiteral("beta notes"));
    EXPECT_EQ(beta.addedAt, QDateTime(QDate(2024, 6, 1), QTime(8, 0), Qt::UTC));
    EXPECT_TRUE(beta.summary.isEmpty());
    EXPECT_FALSE(beta.lastOpenedAt);
    ASSERT_EQ(beta.resources.size(), 1u);
    EXPECT_EQ(beta.resources[0].kind, ResourceKind::Folder);
    EXPECT_EQ(alpha.resources[0].kind, ResourceKind::Repository);
    EXPECT_EQ(beta.resources[0].access, ResourceAccess::Workspace);
    EXPECT_EQ(beta.resources[0].projectID, registered->projects()[0].id);
    EXPECT_EQ(beta.resources[0].name, QStringLiteral("beta"));
    EXPECT_FALSE(beta.resources[0].urlString);
    EXPECT_EQ(QJsonDocument::fromJson(test::readFile(at("products.json"))).array().size(), 3);

    // Done once: a second run, even on a new project, changes nothing.
    writeProjects({projectJson(kBeta, "beta", "unknown", true), projectJson("66666666-6666-4666-8666-666666666666", "new", "maps", false)});
    store->adoptProjects(*projects());
    EXPECT_EQ(store->products().size(), 3u);
}

TEST_F(ProductsStoreMigrationsTest, UnpinnedProjectsAdoptedByName)
{
    writeProjects({projectJson(kBeta, "beta", "maps", false), projectJson(kAlpha, "Alpha", "maps", false)});
    auto store = products();
    store->adoptProjects(*projects());
    ASSERT_EQ(store->products().size(), 2u);
    EXPECT_EQ(store->products()[0].name, QStringLiteral("Alpha"));
    EXPECT_EQ(store->products()[1].name, QStringLiteral("beta"));
}

TEST_F(ProductsStoreMigrationsTest, AFlagHoldingFalseOrJunkLetsTheMigrationRun)
{
    for (const QByteArray& flag : {QByteArray("false"), QByteArray("yes please")}) {
        orvane::test::removeTree(dir);
        QDir().mkpath(dir);
        writeProjects({projectJson(kAlpha, "Alpha", "maps", false)});
        test::writeFile(at("products-adopted.json"), flag);
        auto store = products();
        store->adoptProjects(*projects());
        EXPECT_EQ(store->products().size(), 1u) << flag.toStdString();
        EXPECT_EQ(test::readFile(at("products-adopted.json")).trimmed(), QByteArray("true"));
    }
}

TEST_F(ProductsStoreMigrationsTest, NotRunOnWhatCouldNotBeRead)
{
    const struct {
        const char* what;
        QByteArray products;
        QByteArray projects;
    } cases[] = {
        // The unreadable product may well be the one that uses the project.
        {"an unreadable product", R"([{"name": "no id", "resources": [{"projectID": "22222222-2222-4222-8222-222222222222"}]}])",
         "[" + projectJson(kAlpha, "Alpha", "maps", false) + "]"},
        {"an unreadable products file", "[{", "[" + projectJson(kAlpha, "Alpha", "maps", false) + "]"},
        {"an unreadable projects file", "[]", "{}"},
        {"an unreadable project", "[]", "[" + projectJson(kAlpha, "Alpha", "maps", false) + ", 7]"},
    };
    for (const auto& c : cases) {
        orvane::test::removeTree(dir);
        QDir().mkpath(dir);
        test::writeFile(at("products.json"), c.products);
        test::writeFile(at("projects.json"), c.projects);
        auto store = products();
        const auto before = store->products();
        store->adoptProjects(*projects());
        EXPECT_EQ(store->products(), before) << c.what;
        EXPECT_FALSE(QFile::exists(at("products-adopted.json"))) << c.what;
    }
}

TEST_F(ProductsStoreMigrationsTest, GeneratedSummariesAreEmptiedOnce)
{
    test::writeFile(at("products.json"), R"([
        {"id": "11111111-1111-4111-8111-111111111111", "summary": "Web app"},
        {"id": "22222222-2222-4222-8222-222222222222", "summary": "Web app "},
        {"id": "33333333-3333-4333-8333-333333333333", "summary": "web app"},
        {"id": "44444444-4444-4444-8444-444444444444", "summary": "Project"},
        {"id": "55555555-5555-4555-8555-555555555555", "summary": "Maps / Geo"}
    ])");
    auto store = products();
    store->cleanGeneratedSummaries();
    QStringList summaries;
    for (const Product& p : store->products())
        summaries << p.summary;
    EXPECT_EQ(summaries, (QStringList{QString(), QStringLiteral("Web app "), QStringLiteral("web app"), QString(), QString()}));
    EXPECT_EQ(products()->products()[0].summary, QString());
    EXPECT_EQ(test::readFile(at("products-summaries-cleaned.json")).trimmed(), QByteArray("true"));

    // Once done it does not run again.
    store->setSummary(QStringLiteral("Landing"), store->products()[0].id);
    store->cleanGeneratedSummaries();
    EXPECT_EQ(store->products()[0].summary, QStringLiteral("Landing"));
}

TEST_F(ProductsStoreMigrationsTest, NothingToCleanWritesOnlyTheFlag)
{
    test::writeFile(at("products.json"), R"([{"id": "11111111-1111-4111-8111-111111111111", "summary": "mine"}])");
    const QByteArray before = test::readFile(at("products.json"));
    auto store = products();
    store->cleanGeneratedSummaries();
    EXPECT_EQ(test::readFile(at("products.json")), before);
    EXPECT_TRUE(QFile::exists(at("products-summaries-cleaned.json")));
}

} // namespace
} // namespace orvane
