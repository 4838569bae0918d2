#include "ForemanTestSupport.h"

#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "foreman/ForemanArea.h"
#include "foreman/turn/ForemanChatTurn.h"
#include "model/work/BacklogTask.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

class AreaNeighbours final : public ForemanAreaNeighbours {
public:
    QString phaseLabel(WorkerPhase) const override { return u("Working"); }
    void reportWholeProduct(const QUuid&) override {}
    std::vector<BacklogTask> openTasks(const Product&) const override { return {}; }
    std::vector<FinishedWork> productHistory(const Product&) const override { return {}; }
    bool claudeAvailable() const override { return true; }
    void postForemanMessage(const QString& text, const QUuid& productID) override { posted.emplace_back(text, productID); }
    std::vector<std::pair<QString, QUuid>> posted;
};

// The wired foreman: a product chat's message answered by the fake claude inside the fence,
// with the state lines of the quick answers in the prompt.
TEST(ForemanArea, AnswersAProductChatFromInsideTheFence)
{
    const QString stateFolder = makeTempDir(u("area-state"));
    const QString engineState = makeTempDir(u("area-engine"));
    qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
    AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
    Clock clock = [] { return kNow; };
    AppModel model(ModelCreation::openParts(stateFolder, settings, clock), settings, clock);
    const QString folder = QDir::homePath() + u("/Code/area-shop");
    QDir().mkpath(folder);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = u("shop");
    resource.projectID = model.projects().addProject(folder).id;
    const Product shop = model.products().createProduct(u("Shop"), {resource}, QString());

    AreaNeighbours neighbours;
    ForemanArea area(model, neighbours, stateFolder, installedClaudeBin() + u(":/usr/bin:/bin"));
    area.chatTurn().askForeman(u("що в коді?"), shop, std::nullopt, kNow);
    const ForemanKey key{shop.id, model.conversations().currentChat(shop.id).id};
    ASSERT_TRUE(waitFor("the fenced answer", [&] { return area.chatTurn().waitingEntries(key).isEmpty(); }));
    QString answer;
    for (const ConversationEntry& entry : model.conversations().entriesOfProduct(shop.id)) {
        if (entry.kind == ConversationEntry::Kind::Foreman)
            answer = entry.text;
    }
    EXPECT_TRUE(answer.contains(u("<стан зміни>\nПоточний стан Corvathane:\n- Активних воркерів: 0 ()"))) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith(u("</стан зміни>\n\nщо в коді?")));
    EXPECT_TRUE(neighbours.posted.empty());

    EXPECT_TRUE(area.routingPrompt(u("зроби темну тему"), shop.id).endsWith(u("\nзроби темну тему")));
    area.stopAll();
    EXPECT_TRUE(waitFor("no foreman process left", [] { return liveChildren().isEmpty(); }));
}

} // namespace
} // namespace orvane::test
