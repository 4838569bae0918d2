#include "chat/reports/ReportRoots.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/WorkItemStore.h"
#include "products/ProductsTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace {

struct Roots {
    ProductsFixture f{QStringLiteral("roots")};
    QString reports = f.engineState + QStringLiteral("/reports");

    QString folderIn(const QString& name) const
    {
        const QString path = reports + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }
    QUuid chatWith(const QUuid& productID, const std::vector<QString>& paths) const
    {
        ConversationStore& store = f.model->conversations();
        const QUuid id = store.createChat(productID).id;
        ChatSessionBinding binding;
        binding.reportPaths = paths;
        store.setSession(binding, id);
        return id;
    }
};

} // namespace

TEST(ReportRoots, ProjectsThenTasksItemsAndTheProductThenTheChatsPagesThatExist)
{
    Roots r;
    const Project shop = r.f.project(QStringLiteral("shop"));
    const Project gone = r.f.project(QStringLiteral("gone"));
    const Project root = r.f.model->projects().addProject(QStringLiteral("/"));
    const Product product = r.f.product(QStringLiteral("Shop"), {ProductsFixture::resource(shop), ProductsFixture::resource(gone),
                                                                 ProductsFixture::resource(root), ProductsFixture::resource(shop)});
    QDir(gone.path).removeRecursively();

    BacklogTask reported = r.f.task(QStringLiteral("reported"));
    reported.productID = product.id;
    reported.boundReportKey = QStringLiteral("checkout-a1");
    r.f.add(reported);
    BacklogTask unreported = r.f.task(QStringLiteral("no folder yet"));
    unreported.productID = product.id;
    r.f.add(unreported);
    BacklogTask escaping = r.f.task(QStringLiteral("escaping key"));
    escaping.productID = product.id;
    escaping.boundReportKey = QStringLiteral("..");
    r.f.add(escaping);
    BacklogTask unowned = r.f.task(QStringLiteral("no product"));
    unowned.boundReportKey = QStringLiteral("unowned");
    r.f.add(unowned);
    r.folderIn(QStringLiteral("checkout-a1"));
    r.folderIn(QStringLiteral("unowned"));

    WorkItem item;
    item.id = QUuid(QStringLiteral("{ABCDEF12-3456-4789-8abc-def012345678}"));
    item.productID = product.id;
    item.title = QStringLiteral("Checkout");
    item.createdAt = kNow;
    r.f.model->workItems().add(item);
    const QString itemFolder = r.folderIn(QStringLiteral("abcdef12"));
    const QString productFolder = r.folderIn(ReportRoots::productSlug(product.id));
    EXPECT_TRUE(ReportRoots::productSlug(product.id).startsWith(QStringLiteral("product-")));
    EXPECT_EQ(ReportRoots::productSlug(product.id).size(), 16);

    const QString page = r.folderIn(QStringLiteral("chat-1")) + QStringLiteral("/index.html");
    writeFile(page, "<p>report</p>");
    const QUuid chat = r.chatWith(product.id, {QString(), page, r.reports + QStringLiteral("/chat-2/index.html")});

    const QStringList expected{shop.path,
                               shop.path,
                               r.reports + QStringLiteral("/checkout-a1"),
                               itemFolder,
                               productFolder,
                               CanonicalPaths::resolve(page)};
    EXPECT_EQ(ReportRoots(*r.f.model).of(product.id, chat), expected);
    // A chat alone gives nothing; without it, its pages are left out.
    EXPECT_EQ(ReportRoots(*r.f.model).of(std::nullopt, chat), QStringList{});
    EXPECT_EQ(ReportRoots(*r.f.model).of(product.id, std::nullopt), expected.mid(0, 5));

    // A task's folder made later is there at the next call.
    r.folderIn(unreported.id.toString(QUuid::WithoutBraces).left(8).toLower());
    EXPECT_EQ(ReportRoots(*r.f.model).of(product.id, std::nullopt).size(), 6);
}

TEST(ReportRoots, AChatsPagesCountOnlyInsideTheReportsFolderOrTheProductsProjectFolders)
{
    Roots r;
    const Project shop = r.f.project(QStringLiteral("shop"));
    const Project foreign = r.f.project(QStringLiteral("foreign"));
    const Product product = r.f.product(QStringLiteral("Shop"), {ProductsFixture::resource(shop)});
    r.f.product(QStringLiteral("Other"), {ProductsFixture::resource(foreign)});
    const QString outside = makeTempDir(QStringLiteral("roots-outside"));
    writeFile(outside + QStringLiteral("/index.html"), "<p>elsewhere</p>");
    writeFile(foreign.path + QStringLiteral("/index.html"), "<p>another product</p>");
    writeFile(shop.path + QStringLiteral("/docs/index.html"), "<p>the shop's</p>");
    ASSERT_TRUE(QFile::link(outside, shop.path + QStringLiteral("/linked")));
    const QString inReports = r.folderIn(QStringLiteral("r1")) + QStringLiteral("/index.html");
    writeFile(inReports, "<p>report</p>");

    const QUuid chat = r.chatWith(product.id, {outside + QStringLiteral("/index.html"),
                                               foreign.path + QStringLiteral("/index.html"),
                                               shop.path + QStringLiteral("/linked/index.html"),
                                               r.reports + QStringLiteral("/.."),
                                               r.reports + QStringLiteral("/r1/../../"),
                                               QStringLiteral("/"),
                                               QStringLiteral("relative/index.html"),
                                               r.reports + QStringLiteral("/r1/./index.html"),
                                               shop.path + QStringLiteral("/docs/index.html")});
    const QStringList roots = ReportRoots(*r.f.model).of(product.id, chat);
    EXPECT_EQ(roots.mid(1), (QStringList{CanonicalPaths::resolve(inReports),
                                         CanonicalPaths::resolve(shop.path + QStringLiteral("/docs/index.html"))}));

    const ReportRoots confining(*r.f.model);
    EXPECT_EQ(confining.confined(r.reports + QStringLiteral("/not-yet/index.html"), product.id),
              CanonicalPaths::resolve(r.reports) + QStringLiteral("/not-yet/index.html"));
    EXPECT_EQ(confining.confined(r.reports + QStringLiteral("-elsewhere/index.html"), product.id), std::nullopt);
    EXPECT_EQ(confining.confined(foreign.path + QStringLiteral("/index.html"), product.id), std::nullopt);
}
