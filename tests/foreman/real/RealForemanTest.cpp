// The foreman with the real Claude Code (the project's pinned version, from the machine's
// cache) inside its fence, talking to the project's own model service on loopback. Skips in
// one line when the programs cannot be installed.
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "foreman/ForemanArea.h"
#include "foreman/turn/ForemanChatTurn.h"
#include "model/work/BacklogTask.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include "support/RealAgents.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

const QDateTime kRealNow = QDateTime::fromString(QStringLiteral("2026-12-19T10:00:00Z"), Qt::ISODate);

class RealNeighbours final : public ForemanAreaNeighbours {
public:
    QString phaseLabel(WorkerPhase) const override { return QStringLiteral("Working"); }
    void reportWholeProduct(const QUuid&) override {}
    std::vector<BacklogTask> openTasks(const Product&) const override { return {}; }
    std::vector<FinishedWork> productHistory(const Product&) const override { return {}; }
    bool claudeAvailable() const override { return true; }
    void postForemanMessage(const QString& text, const QUuid&) override { posted.append(text); }
    QStringList posted;
};

TEST(RealForeman, TheRealClaudeCodeAnswersFromInsideTheFence)
{
    const std::optional<QString> agents = realAgentsFolder();
    if (!agents)
        GTEST_SKIP() << "the real Claude Code could not be installed (realagents.install says why)";

    RealModelService service(makeTempDir(QStringLiteral("real-foreman-service")));
    ASSERT_TRUE(waitFor("the model service listens", [&] { return service.listens(); }));
    const QString port = service.port();
    // The key is whole: Claude Code remembers a key by its last 20 characters.
    const QByteArray key = "sk-ant-test-0000";
    qputenv("ANTHROPIC_BASE_URL", "http://127.0.0.1:" + port.toUtf8());
    qputenv("ANTHROPIC_API_KEY", key);
    qputenv("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC", "1");
    qputenv("DISABLE_AUTOUPDATER", "1");
    writeFile(QDir::homePath() + QStringLiteral("/.claude.json"),
              R"({"hasCompletedOnboarding":true,"customApiKeyResponses":{"approved":[")" + key + R"("],"rejected":[]}})");

    const QString stateFolder = makeTempDir(QStringLiteral("real-foreman-state"));
    const QString engineState = makeTempDir(QStringLiteral("real-foreman-engine"));
    qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
    AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
    Clock clock = [] { return kRealNow; };
    AppModel appModel(ModelCreation::openParts(stateFolder, settings, clock), settings, clock);
    const QString folder = QDir::homePath() + QStringLiteral("/Code/real-shop");
    QDir().mkpath(folder);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = QStringLiteral("shop");
    resource.projectID = appModel.projects().addProject(folder).id;
    const Product shop = appModel.products().createProduct(QStringLiteral("Shop"), {resource}, QString());

    RealNeighbours neighbours;
    ForemanArea area(appModel, neighbours, stateFolder, *agents + QStringLiteral("/node_modules/.bin:/usr/bin:/bin"));
    area.chatTurn().askForeman(QStringLiteral("Hello foreman"), shop, std::nullopt, kRealNow);
    const auto answer = [&] {
        QString text;
        for (const ConversationEntry& entry : appModel.conversations().entriesOfProduct(shop.id)) {
            if (entry.kind == ConversationEntry::Kind::Foreman)
                text = entry.text;
        }
        return text;
    };
    ASSERT_TRUE(waitFor("the real foreman's answer", [&] { return !answer().isEmpty(); },
                        std::chrono::minutes(3)))
        << answer().toStdString() << " | " << neighbours.posted.join(u'|').toStdString();
    // The model service answers with the prompt's first line: the foreman's brief opens it.
    EXPECT_TRUE(answer().startsWith(QStringLiteral("Answer to: "))) << answer().toStdString();
    EXPECT_TRUE(readFile(service.requests()).contains("Hello foreman"));
    EXPECT_TRUE(neighbours.posted.isEmpty()) << neighbours.posted.join(u'|').toStdString();

    area.stopAll();
    service.end();
    EXPECT_TRUE(waitFor("no foreman process left", [] { return liveChildren().isEmpty(); }));
}

} // namespace
} // namespace orvane::test
