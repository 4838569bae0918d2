#include "readiness/ConnectedFolders.h"

#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace orvane;
using namespace orvane::test;

TEST(ModelProbeNeighboursTest, ConnectedFoldersFollowProductsAndResourcesInOrderWithRepeats)
{
    const QString dir = QDir(makeTempDir(QStringLiteral("connected"))).canonicalPath();
    CoalescedWrites writer(std::make_unique<ManualScheduler>());
    ProjectsStore::Options projectOptions;
    projectOptions.writer = &writer;
    ProjectsStore projects(dir + QStringLiteral("/projects.json"), [](const QString& p) { return p; }, projectOptions);
    ProductsStore::Options productOptions;
    productOptions.writer = &writer;
    ProductsStore products(dir + QStringLiteral("/products.json"), dir + QStringLiteral("/adopted.json"),
                           dir + QStringLiteral("/summaries.json"), QString(), productOptions);
    for (const char* name : {"shop", "blog"})
        QDir().mkpath(dir + QLatin1Char('/') + QString::fromLatin1(name));
    const Project shop = projects.addProject(dir + QStringLiteral("/shop"));
    const Project blog = projects.addProject(dir + QStringLiteral("/blog"));

    auto resource = [](std::optional<QUuid> project) {
        ProductResource r;
        r.id = QUuid::createUuid();
        r.projectID = project;
        return r;
    };
    // A web site without a project and a project that is gone give nothing.
    products.createProduct(QStringLiteral("First"),
                           {resource(blog.id), resource(std::nullopt), resource(QUuid::createUuid()), resource(shop.id)}, QString());
    products.createProduct(QStringLiteral("Second"), {resource(blog.id)}, QString());

    EXPECT_EQ(connectedFolderPaths(products, projects), (QStringList{blog.path, shop.path, blog.path}));
}
