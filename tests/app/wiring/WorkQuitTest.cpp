// Quitting the real application ends the foreman's sessions with the model.
#include "app/AppEntry.h"

#include "app/root/SurfaceFactory.h"
#include "app/wiring/WorkWiring.h"
#include "core/AppModel.h"
#include "core/ModelRun.h"
#include "foreman/ForemanArea.h"
#include "foreman/ForemanTestSupport.h"
#include "foreman/turn/ForemanChatTurn.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The foreman's session stays for the next message; quitting, before any object goes, leaves
// no child of it behind.
TEST(WorkQuit, QuittingLeavesNoForemanProcess)
{
    // The foreman's fence hides the home, and with it a checkout there: claude comes from an
    // install of the test's own, as in the fenced foreman tests.
    qputenv("PATH", (installedClaudeBin() + u(":") + qEnvironmentVariable("PATH")).toUtf8());
    app::AppEntry entry(static_cast<QApplication&>(*QCoreApplication::instance()));
    entry.build();
    ASSERT_NE(entry.work(), nullptr);
    // The model's start, from the event loop, is what finds `claude`.
    ASSERT_TRUE(waitFor("the model's start", [&] { return entry.run()->claudeAvailable(); }, std::chrono::minutes(2)));

    AppModel& model = *entry.model();
    const QString folder = QDir::homePath() + u("/Code/quit-shop");
    QDir().mkpath(folder);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = u("shop");
    resource.projectID = model.projects().addProject(folder).id;
    const Product shop = model.products().createProduct(u("Shop"), {resource}, QString());
    ForemanChatTurn& turn = entry.work()->foreman().chatTurn();
    turn.askForeman(u("що в коді?"), shop, std::nullopt, kNow);
    const ForemanKey key{shop.id, model.conversations().currentChat(shop.id).id};
    ASSERT_TRUE(waitFor("the foreman's answer", [&] { return turn.waitingEntries(key).isEmpty(); }));
    ASSERT_FALSE(liveChildren().isEmpty());

    entry.finish();
    EXPECT_TRUE(waitFor("no foreman process left", [] { return liveChildren().isEmpty(); }));
    app::SurfaceFactory::shared().reset();
}

} // namespace
} // namespace orvane::test
