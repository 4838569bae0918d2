/*
 * Checks which folders and pages ReportRoots gives for a product and one of its chats, using real
 * folders, files and a symbolic link, because the answer depends on what exists on disk. Roots
 * prepares report folders and chats, the tests fill the model with projects, tasks and items, and
 * the list from of() is compared in order. A single path is checked through confined(), which does
 * not need the page to exist. The last test passes the same TaskFolders to repeated calls and
 * compares each answer with one read afresh.
 */
#include "chat/reports/ReportRoots.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/WorkItemStore.h"
#include "products/ProductsTestSupport.h"

#include <QDir>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

using namespace orvane;
using namespace orvane::test;

namespace {

// The reports path is built from the fixture's engine folder, so the fixture has to be declared
// first.
struct Roots {
    ProductsFixture f{QStringLiteral("roots")};
    QString reports = f.engineState + QStringLiteral("/reports");

    // Creates the folder along with missing parents and returns its path. Calling it for a folder
    // that exists changes nothing, so tests may use it just to get the path.
    QString folderIn(const QString& name) const
    {
        const QString path = reports + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }
    // Stores the page paths exactly as given, so that empty, missing or outside paths reach
    // ReportRoots unfiltered.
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
    // The shop is listed twice on purpose, and the expected list has it twice: repeated resources
    // are not merged. The deleted project and the file system root are both left out.
    const Product product = r.f.product(QStringLiteral("Shop"), {ProductsFixture::resource(shop), ProductsFixture::resource(gone),
                                                                 ProductsFixture::resource(root), ProductsFixture::resource(shop)});
    // Removed only after the product refers to it, so the product keeps a resource whose folder no
    // longer exists.
    orvane::test::removeTree(gone.path);

    BacklogTask reported = r.f.task(QStringLiteral("reported"));
    reported.productID = product.id;
    reported.boundReportKey = QStringLiteral("checkout-a1");
    r.f.add(reported);
    // Without a bound key a task's folder is named after the first eight digits of its id. That
    // folder is not made until the end of the test, so the task adds nothing before then.
    BacklogTask unreported = r.f.task(QStringLiteral("no folder yet"));
    unreported.productID = product.id;
    r.f.add(unreported);
    BacklogTask escaping = r.f.task(QStringLiteral("escaping key"));
    escaping.productID = product.id;
    // Joined to the reports folder this would name its parent, which exists, so its absence from
    // the result shows that the key itself is turned down.
    escaping.boundReportKey = QStringLiteral("..");
    r.f.add(escaping);
    // Its folder is created below, so only the missing product can keep it out of the list.
    BacklogTask unowned = r.f.task(QStringLiteral("no product"));
    unowned.boundReportKey = QStringLiteral("unowned");
    r.f.add(unowned);
    r.folderIn(QStringLiteral("checkout-a1"));
    r.folderIn(QStringLiteral("unowned"));

    WorkItem item;
    // A fixed id makes the folder name predictable: the first eight digits in lower case, so
    // ABCDEF12 gives "abcdef12".
    item.id = QUuid(QStringLiteral("{ABCDEF12-3456-4789-8abc-def012345678}"));
    item.productID = product.id;
    item.title = QStringLiteral("Checkout");
    item.createdAt = kNow;
    r.f.model->workItems().add(item);
    const QString itemFolder = r.folderIn(QStringLiteral("abcdef12"));
    const QString productFolder = r.folderIn(ReportRoots::productSlug(product.id));
    EXPECT_TRUE(ReportRoots::productSlug(product.id).startsWith(QStringLiteral("product-")));
    // Eight characters of "product-" and eight more after it.
    EXPECT_EQ(ReportRoots::productSlug(product.id).size(), 16);

    const QString page = r.folderIn(QStringLiteral("chat-1")) + QStringLiteral("/index.html");
    writeFile(page, "<p>report</p>");
    // An empty path, an existing page and a page that was never written; only the second is
    // expected back.
    const QUuid chat = r.chatWith(product.id, {QString(), page, r.reports + QStringLiteral("/chat-2/index.html")});

    // Task folders come before the item's, then the product's, and the chat's page is last. The
    // page is compared in its resolved form, the folders as they were joined.
    const QStringList expected{shop.path,
                               shop.path,
                               r.reports + QStringLiteral("/checkout-a1"),
                               itemFolder,
                               productFolder,
                               CanonicalPaths::resolve(page)};
    EXPECT_EQ(ReportRoots(*r.f.model).of(product.id, chat), expected);
    // A chat alone gives nothing; without it, its pages are left out.
    EXPECT_EQ(ReportRoots(*r.f.model).of(std::nullopt, chat), QStringList{});
    // The first five entries are everything except the chat's page.
    EXPECT_EQ(ReportRoots(*r.f.model).of(product.id, std::nullopt), expected.mid(0, 5));

    // A task's folder made later is there at the next call.
    r.folderIn(unreported.id.toString(QUuid::WithoutBraces).left(8).toLower());
    // The five entries from before plus the new task folder.
    EXPECT_EQ(ReportRoots(*r.f.model).of(product.id, std::nullopt).size(), 6);
}

TEST(ReportRoots, AChatsPagesCountOnlyInsideTheReportsFolderOrTheProductsProjectFolders)
{
    Roots r;
    const Project shop = r.f.project(QStringLiteral("shop"));
    const Project foreign = r.f.project(QStringLiteral("foreign"));
    const Product product = r.f.product(QStringLiteral("Shop"), {ProductsFixture::resource(shop)});
    // Gives the foreign folder an owner, so its page lies in a known project folder, only not in
    // one of this product's.
    r.f.product(QStringLiteral("Other"), {ProductsFixture::resource(foreign)});
    const QString outside = makeTempDir(QStringLiteral("roots-outside"));
    writeFile(outside + QStringLiteral("/index.html"), "<p>elsewhere</p>");
    writeFile(foreign.path + QStringLiteral("/index.html"), "<p>another product</p>");
    writeFile(shop.path + QStringLiteral("/docs/index.html"), "<p>the shop's</p>");
    // The link lies inside the shop's folder but leads out of it, so a check of the path's text
    // alone would accept the page behind it.
    ASSERT_TRUE(QFile::link(outside, shop.path + QStringLiteral("/linked")));
    const QString inReports = r.folderIn(QStringLiteral("r1")) + QStringLiteral("/index.html");
    writeFile(inReports, "<p>report</p>");

    // Two of these nine stay. The first two lie elsewhere, the third leaves through the link, and
    // "/.." and "/r1/../../" both climb to the parent of the reports folder. The root and the
    // relative path are dropped too. "/r1/./index.html" resolves to the page in r1, and the shop's
    // docs page is inside a project folder.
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
    // Skips the first entry, the shop's own folder, and leaves the chat's pages in the order the
    // chat holds them.
    EXPECT_EQ(roots.mid(1), (QStringList{CanonicalPaths::resolve(inReports),
                                         CanonicalPaths::resolve(shop.path + QStringLiteral("/docs/index.html"))}));

    const ReportRoots confining(*r.f.model);
    // The page does not exist yet, but a path inside the reports folder is still accepted: the
    // existing part is resolved and the rest added to it.
    EXPECT_EQ(confining.confined(r.reports + QStringLiteral("/not-yet/index.html"), product.id),
              CanonicalPaths::resolve(r.reports) + QStringLiteral("/not-yet/index.html"));
    // Begins with the same text as the reports folder but names a sibling of it, so the comparison
    // has to respect whole folder names.
    EXPECT_EQ(confining.confined(r.reports + QStringLiteral("-elsewhere/index.html"), product.id), std::nullopt);
    EXPECT_EQ(confining.confined(foreign.path + QStringLiteral("/index.html"), product.id), std::nullopt);
}

// Folders read with the task reports' names kept answer as a fresh reading does after every
// change of the backlog, and for another product asked with the same keeping.
TEST(ReportRoots, KeptTaskFoldersFollowTheBacklog)
{
    Roots r;
    const Product shop = r.f.product(QStringLiteral("Shop"), {});
    const Product blog = r.f.product(QStringLiteral("Blog"), {});
    BacklogTask first = r.f.task(QStringLiteral("first"));
    first.productID = shop.id;
    first.boundReportKey = QStringLiteral("first-key");
    // Takes the stored task back, so the later update starts from what the backlog holds.
    first = r.f.add(first);
    // All folders exist from the start, so a change in the answers can come only from the backlog.
    for (const char* name : {"first-key", "second-key", "rebound-key", "blog-key"})
        r.folderIn(QString::fromLatin1(name));
    // One object for every step and both products, so anything out of date in it would show in a
    // later comparison.
    ReportRoots::TaskFolders kept;
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    // The steps build on each other: each one changes the backlog left by the step before, and the
    // first changes nothing, to fill the kept folders.
    const std::vector<Step> steps{
        {"as it was", [] {}},
        {"a task added", [&] {
             BacklogTask second = r.f.task(QStringLiteral("second"));
             second.productID = shop.id;
             second.boundReportKey = QStringLiteral("second-key");
             r.f.add(second);
         }},
        {"a task's key bound anew", [&] {
             // Works on a copy with the same id, so the update replaces the stored task's key and
             // does not add a second task.
             BacklogTask rebound = first;
             rebound.boundReportKey = QStringLiteral("rebound-key");
             r.f.model->backlog().update(rebound);
         }},
        {"a task of another product", [&] {
             BacklogTask other = r.f.task(QStringLiteral("other"));
             other.productID = blog.id;
             other.boundReportKey = QStringLiteral("blog-key");
             r.f.add(other);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // Asking for the shop again after the blog shows that folders kept for one product are not
        // given out for another.
        for (const Product& product : {shop, blog, shop}) {
            const QStringList fresh = ReportRoots(*r.f.model).of(product.id, std::nullopt);
            EXPECT_EQ(ReportRoots(*r.f.model).of(product.id, std::nullopt, kept), fresh);
        }
    }
    // Names the expected folders outright, since two equal answers could both be wrong.
    // "first-key" must be gone although its folder is still on disk, because no task is bound to
    // it any more.
    const QStringList shopRoots = ReportRoots(*r.f.model).of(shop.id, std::nullopt, kept);
    EXPECT_TRUE(shopRoots.contains(r.reports + QStringLiteral("/rebound-key")));
    EXPECT_FALSE(shopRoots.contains(r.reports + QStringLiteral("/first-key")));
    EXPECT_TRUE(shopRoots.contains(r.reports + QStringLiteral("/second-key")));
}
