#include "foreman/routing/ForemanRouter.h"
#include "foreman/routing/ForemanRoutingReader.h"

#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "model/product/Product.h"
#include "model/work/BacklogTask.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

class NoProductFacts final : public ForemanProductNeighbours {
public:
    std::vector<BacklogTask> openTasks(const Product&) const override { return {}; }
    std::vector<FinishedWork> productHistory(const Product&) const override
    {
        return {{u("Old fix"), kNow.addDays(-1)}};
    }
};

TEST(ForemanRoutingReader, ReadsTheTargetedProductElseTheOneOnScreen)
{
    const QString stateFolder = makeTempDir(u("reader-state"));
    const QString engineState = makeTempDir(u("reader-engine"));
    qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
    AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
    Clock clock = [] { return kNow; };
    AppModel model(ModelCreation::openParts(stateFolder, settings, clock), settings, clock);
    const QString folder = QDir::homePath() + u("/Code/reader-shop");
    QDir().mkpath(folder);
    const Project project = model.projects().addProject(folder);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = u("shop");
    resource.projectID = project.id;
    const Product shop = model.products().createProduct(u("Shop"), {resource}, u("Sells tea."));
    const Product other = model.products().createProduct(u("Other"), {}, QString());

    ConversationEntry said;
    said.id = QUuid::createUuid();
    said.productID = shop.id;
    said.kind = ConversationEntry::Kind::User;
    said.at = kNow;
    said.text = u("hello");
    model.conversations().append(said);

    NoProductFacts facts;
    const ForemanRoutingReader reader(model, facts);
    EXPECT_EQ(reader.read(std::nullopt).product, std::nullopt);
    EXPECT_EQ(ForemanRouter::recentReplies(reader.read(std::nullopt), 10), u("(порожньо)"));

    model.setRoute(Route::product(shop.id));
    const RoutingFacts onScreen = reader.read(std::nullopt);
    ASSERT_TRUE(onScreen.product);
    EXPECT_EQ(ForemanRouter::productMemory(onScreen),
              u("ПРОДУКТ: Shop\nПро продукт: Sells tea.\nРесурси:\n  • shop [можна змінювати] ~/Code/reader-shop\n"
                "Нещодавно завершено:\n  • Old fix (") + onScreen.product->finished[0].dayLabel + u(")"));
    EXPECT_EQ(ForemanRouter::recentReplies(onScreen, 10), u("Користувач: hello"));

    // The conversation's target wins over the screen.
    EXPECT_EQ(reader.read(other.id).product->name, u("Other"));
    EXPECT_EQ(ForemanRouter::stateBlock(onScreen).split(u'\n').size(), 5);
}

} // namespace
} // namespace orvane::test
