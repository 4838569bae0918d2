#include "AppTestSupport.h"

#include "app/PaletteSearch.h"
#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvane;
using app::PaletteSearch;
using app::SearchResult;

namespace {

QStringList titles(const QList<SearchResult>& results)
{
    QStringList out;
    for (const SearchResult& r : results)
        out.append(r.title);
    return out;
}

struct Palette {
    test::AppModelFixture fixture{QStringLiteral("palette")};
    AppModel& model = *fixture.model;

    QUuid product(const QString& name, const QString& summary = {})
    {
        const QUuid id = model.products().createProduct(name, {}, {}).id;
        if (!summary.isEmpty())
            model.products().setSummary(summary, id);
        return id;
    }
    QUuid chat(const QUuid& productID, const QString& title, const QStringList& messages = {},
               const QStringList& reports = {})
    {
        ConversationStore& store = model.conversations();
        const QUuid id = store.createChat(productID).id;
        for (const QString& text : messages) {
            ConversationEntry entry;
            entry.id = QUuid::createUuid();
            entry.productID = productID;
            entry.chatID = id;
            entry.kind = ConversationEntry::Kind::User;
            entry.at = test::kNow;
            entry.text = text;
            store.append(entry);
        }
        // After the messages: the first one may name the chat.
        store.renameChat(id, title);
        if (!reports.isEmpty()) {
            ChatSessionBinding binding;
            binding.reportPaths = std::vector<QString>(reports.cbegin(), reports.cend());
            store.setSession(binding, id);
        }
        return id;
    }
    [[nodiscard]] QList<SearchResult> search(const QString& query) const { return PaletteSearch(model).results(query); }
};

TEST(PaletteSearch, EmptyQueryListsTheFirstEightProducts)
{
    Palette p;
    for (int i = 0; i < 12; ++i)
        p.product(QStringLiteral("Product %1").arg(i), i == 0 ? QStringLiteral("the first") : QString());
    for (const QString& query : {QString(), QStringLiteral("   \n\t")}) {
        const QList<SearchResult> results = p.search(query);
        ASSERT_EQ(results.size(), 8);
        const std::vector<Product> sorted = p.model.products().sortedProducts();
        for (qsizetype i = 0; i < 8; ++i) {
            EXPECT_EQ(results[i].kind, SearchResult::Kind::Product);
            EXPECT_EQ(results[i].productID, sorted[size_t(i)].id);
            EXPECT_EQ(results[i].id, QStringLiteral("p-") + sorted[size_t(i)].id.toString(QUuid::WithoutBraces).toUpper());
            EXPECT_EQ(results[i].subtitle, sorted[size_t(i)].summary.isEmpty() ? QStringLiteral("0 resources") : sorted[size_t(i)].summary);
            EXPECT_FALSE(results[i].initials.isEmpty());
        }
    }
}

TEST(PaletteSearch, FindsChatsByTheirMessagesAndReportsByTheirPaths)
{
    Palette p;
    const QUuid product = p.product(QStringLiteral("Harbor"));
    // The reports folder as a path with a detour: it is offered in its canonical form.
    const QString reports = CanonicalPaths::resolve(p.fixture.engineState) + QStringLiteral("/reports");
    const QString detour = p.fixture.engineState + QStringLiteral("/reports/x/..");
    const QUuid byMessage = p.chat(product, QStringLiteral("Plain"), {QStringLiteral("the LIGHTHOUSE keeper")},
                                   {detour + QStringLiteral("/one.html"), reports + QStringLiteral("/two.html")});
    const QUuid byPath = p.chat(product, QStringLiteral("Other"), {QStringLiteral("nothing here")},
                                {reports + QStringLiteral("/lighthouse.html"), reports + QStringLiteral("/else.html")});
    const QUuid archived = p.chat(product, QStringLiteral("Old lighthouse"));
    p.model.conversations().setArchived(archived, true);

    const QList<SearchResult> results = p.search(QStringLiteral("  LightHouse "));
    QStringList ids;
    for (const SearchResult& r : results)
        ids.append(r.id);
    const auto id = [](const QUuid& u) { return u.toString(QUuid::WithoutBraces).toUpper(); };
    ASSERT_EQ(ids.size(), 5);
    // The chat found by a message, followed by all of its reports.
    const qsizetype chatAt = ids.indexOf(QStringLiteral("c-") + id(byMessage));
    ASSERT_GE(chatAt, 0);
    EXPECT_EQ(ids.value(chatAt + 1), QStringLiteral("r-") + id(byMessage) + QLatin1Char('-') + reports + QStringLiteral("/one.html"));
    EXPECT_EQ(ids.value(chatAt + 2), QStringLiteral("r-") + id(byMessage) + QLatin1Char('-') + reports + QStringLiteral("/two.html"));
    // Only the matching report of the other chat, under that chat's title; not the chat.
    EXPECT_FALSE(ids.contains(QStringLiteral("c-") + id(byPath)));
    const qsizetype reportAt =
        ids.indexOf(QStringLiteral("r-") + id(byPath) + QLatin1Char('-') + reports + QStringLiteral("/lighthouse.html"));
    ASSERT_GE(reportAt, 0);
    EXPECT_EQ(results[reportAt].title, QStringLiteral("Other"));
    EXPECT_EQ(results[reportAt].subtitle, QStringLiteral("Harbor · Report"));
    EXPECT_EQ(results[reportAt].reportPath, reports + QStringLiteral("/lighthouse.html"));
    // The archived chat has the longest title: last, marked.
    EXPECT_EQ(ids.last(), QStringLiteral("c-") + id(archived));
    EXPECT_TRUE(results.last().subtitle.startsWith(QStringLiteral("Harbor · ")));
    EXPECT_TRUE(results.last().subtitle.endsWith(QStringLiteral(" · Archived")));
    for (const SearchResult& r : results) {
        EXPECT_NE(r.kind, SearchResult::Kind::Task);
        EXPECT_NE(r.kind, SearchResult::Kind::Decision);
    }
    // The chats' words kept between searches find the same, the first time and the next.
    app::PaletteChatWords words;
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(PaletteSearch(p.model, {}, &words).results(QStringLiteral("  LightHouse ")), results) << pass;
    EXPECT_EQ(words.reads(), 3);
}

TEST(PaletteSearch, AReportPathOutsideTheReportsAndProjectFoldersIsNotOffered)
{
    Palette p;
    const QString project = test::makeTempDir(QStringLiteral("palette-project"));
    const Project registered = p.model.projects().addProject(project);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = QStringLiteral("app");
    resource.projectID = registered.id;
    const QUuid product = p.model.products().createProduct(QStringLiteral("Harbor"), {resource}, {}).id;
    const QString outside = test::makeTempDir(QStringLiteral("palette-outside"));
    const QString reports = p.fixture.engineState + QStringLiteral("/reports");
    const QString linked = project + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(outside, linked));
    const QUuid chat = p.chat(product, QStringLiteral("Lighthouse"), {},
                              {QStringLiteral("/etc/passwd"), reports + QStringLiteral("/../lighthouse.html"),
                               QStringLiteral("reports/lighthouse.html"), linked + QStringLiteral("/lighthouse.html"),
                               outside + QStringLiteral("/lighthouse.html"), project + QStringLiteral("/lighthouse.html")});
    QStringList offered;
    for (const SearchResult& r : p.search(QStringLiteral("lighthouse"))) {
        if (r.kind == SearchResult::Kind::Report && r.chatID == chat)
            offered.append(*r.reportPath);
    }
    EXPECT_EQ(offered, QStringList{CanonicalPaths::resolve(project) + QStringLiteral("/lighthouse.html")});
}

TEST(PaletteSearch, ProductsFirstThenShorterTitlesStable)
{
    Palette p;
    const QUuid first = p.product(QStringLiteral("A very long product name with x in it"));
    const QUuid second = p.product(QStringLiteral("Second"));
    p.chat(first, QStringLiteral("xyz"));
    p.chat(first, QStringLiteral("xy"));
    p.chat(second, QStringLiteral("ax"));
    p.chat(first, QStringLiteral("x"));
    // Two user-perceived characters, four code units.
    p.chat(second, QString::fromUtf8("x\u0301e\u0301"));
    EXPECT_EQ(titles(p.search(QStringLiteral("x"))),
              (QStringList{QStringLiteral("A very long product name with x in it"), QStringLiteral("x"), QStringLiteral("xy"),
                           QStringLiteral("ax"), QString::fromUtf8("x\u0301e\u0301"), QStringLiteral("xyz")}));
}

TEST(PaletteSearch, AtMostTwentyAndNamesKeptAsTheyAre)
{
    Palette p;
    const QUuid product = p.product(QStringLiteral("<b>Bold</b> & co"));
    for (int i = 0; i < 25; ++i)
        p.chat(product, QStringLiteral("match %1").arg(i, 2, 10, QLatin1Char('0')));
    const QList<SearchResult> results = p.search(QStringLiteral("match"));
    ASSERT_EQ(results.size(), 20);
    EXPECT_EQ(results.first().title, QStringLiteral("match 00"));
    EXPECT_TRUE(results.first().subtitle.startsWith(QStringLiteral("<b>Bold</b> & co · ")));
    EXPECT_EQ(titles(p.search(QStringLiteral("<b>"))), QStringList{QStringLiteral("<b>Bold</b> & co")});
}

TEST(PaletteSearch, SameReportInTwoChatsIsTwoResults)
{
    Palette p;
    const QUuid product = p.product(QStringLiteral("Twin"));
    const QString shared = p.fixture.engineState + QStringLiteral("/reports/shared/report.html");
    p.chat(product, QStringLiteral("one"), {}, {shared});
    p.chat(product, QStringLiteral("two"), {}, {shared});
    const QList<SearchResult> results = p.search(QStringLiteral("report.html"));
    ASSERT_EQ(results.size(), 2);
    EXPECT_NE(results[0].id, results[1].id);
}

TEST(PaletteSearch, AutomationsByNameBriefOrRunSummary)
{
    Palette p;
    const QUuid product = p.product(QStringLiteral("Mill"));
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = product;
    automation.projectID = QUuid::createUuid();
    automation.createdAt = test::kNow;
    automation.updatedAt = test::kNow;
    automation.name = QStringLiteral("Nightly");
    automation.brief = QStringLiteral("checks things");
    p.model.automations().add(automation);
    AutomationRun run;
    run.id = QUuid::createUuid();
    run.automationID = automation.id;
    run.occurrence = QStringLiteral("o1");
    run.createdAt = test::kNow;
    run.summary = QStringLiteral("found a Flaky test");
    ASSERT_TRUE(p.model.automations().addRunOnce(run));

    const QList<SearchResult> results =
        PaletteSearch(p.model, [](const Automation&) { return QStringLiteral("Every night"); }).results(QStringLiteral("flaky"));
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].kind, SearchResult::Kind::Automation);
    EXPECT_EQ(results[0].title, QStringLiteral("Nightly"));
    EXPECT_EQ(results[0].subtitle, QStringLiteral("Mill · Every night"));
    EXPECT_EQ(results[0].automationID, automation.id);
    EXPECT_TRUE(p.search(QStringLiteral("unrelated")).isEmpty());
}

} // namespace

#include "app/InterfaceLanguage.h"

namespace {

TEST(PaletteSearch, ResourceCountsInTheirPluralForms)
{
    const std::vector<std::tuple<AppLanguage, qsizetype, const char*>> cases{
        {AppLanguage::En, 1, "1 resource"},
        {AppLanguage::En, 2, "2 resources"},
        {AppLanguage::Uk, 1, "1 ресурс"},
        {AppLanguage::Uk, 3, "3 ресурси"},
        {AppLanguage::Uk, 11, "11 ресурсів"},
        {AppLanguage::Ru, 2, "2 ресурса"},
        {AppLanguage::Ru, 21, "21 ресурс"},
        {AppLanguage::Ru, 5, "5 ресурсов"},
    };
    for (const auto& [language, count, text] : cases) {
        app::InterfaceLanguage::activate(language);
        EXPECT_EQ(PaletteSearch::resourcesText(count), QString::fromUtf8(text));
    }
    app::InterfaceLanguage::activate(AppLanguage::En);
}

} // namespace
