// The screen area's services in the running application: the run makes them at its start,
// and a picture may go only where agents work.
#include "app/wiring/ScreenWiring.h"

#include "capture/ScriptedDesktop.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/services/AutomationDoor.h"
#include "core/services/RequestProof.h"
#include "engine/files/InstanceNames.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/Persistence.h"
#include "persistence/ProjectsStore.h"
#include "screen/CaptureService.h"
#include "screen/UIControlService.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Exercises app::ScreenWiring over a model opened by ModelFixture: the folders a picture may be
// written to, the services joinRun arranges, and a screenshot request from its file to its answer.
// joinRun leaves a factory in options.makeServices, which the tests call themselves, so they need
// no ModelRun. In the last test the chat's secret proves the request, the chat's session gives the
// folder, and runspec.json under that folder's instance sets how many pictures may be taken.
TEST(ScreenWiring, PicturesGoOnlyToTheStateFoldersTheCopiesAndTheProjectsOfTheMoment)
{
    ModelFixture base(QStringLiteral("screen-roots"));
    AppModel& model = base.open();
    const QString engine = model.settings().stateDirURL().toLocalFile();
    // The comparison is exact, order included: without a project there are three roots and nothing
    // else.
    EXPECT_EQ(app::ScreenWiring::pictureRoots(model),
              (QStringList{engine, Persistence::stateFolder(), Persistence::copiesRoot()}));

    const QString project = makeTempDir(QStringLiteral("screen-roots-project"));
    model.projects().addProject(project);
    const QStringList roots = app::ScreenWiring::pictureRoots(model);
    // Three fixed roots and one project make 4. It must stop the test on failure, since last()
    // needs a list that is not empty.
    ASSERT_EQ(roots.size(), 4);
    EXPECT_EQ(QDir::cleanPath(roots.last()), QDir::cleanPath(project)) << "a project added later counts at once";
}

TEST(ScreenWiring, TheRunMakesBothServicesAtItsStartAndTellsThemTheSwitch)
{
    ModelFixture base(QStringLiteral("screen-run"));
    AppModel& model = base.open();
    AppSettings settings = model.settings();
    settings.workersMayDriveApps = false;
    model.setSettings(settings);
    ModelRun::Options options;
    app::ScreenWiring::joinRun(model, options);
    ASSERT_TRUE(options.makeServices);
    const RunServices made = options.makeServices();
    ASSERT_NE(made.screenshots, nullptr);
    // Each service comes twice, as an owning pointer and as a plain typed one. Both must be the
    // same object, or the run would start one while its users talk to another.
    EXPECT_EQ(made.screenshotsService.get(), made.screenshots);
    ASSERT_NE(made.uiControl, nullptr);
    EXPECT_EQ(made.uiControlService.get(), made.uiControl);
    EXPECT_FALSE(made.screenshots->running()) << "made idle; the run starts them";

    // The first call has no earlier settings to compare with, so the switch must be taken from the
    // new ones alone.
    made.uiControlService->followSettings(model.settings(), nullptr);
    EXPECT_FALSE(made.uiControl->enabled());
    settings.workersMayDriveApps = true;
    // The local copy was changed but not stored, so the model still holds false as the earlier
    // value and the service sees false become true.
    made.uiControlService->followSettings(settings, &model.settings());
    EXPECT_TRUE(made.uiControl->enabled());
}

// A screenshot is taken only for a request proven by a live chat's session, and spends from the
// run of the folder that chat works in.
TEST(ScreenWiring, ARequestProvenByAChatSpendsFromTheRunOfItsFolder)
{
    ModelFixture base(QStringLiteral("screen-asking"));
    AppModel& model = base.open();
    const QString project = QDir(makeTempDir(QStringLiteral("screen-asking-project"))).canonicalPath();
    model.projects().addProject(project);
    const Product product = model.products().createProduct(QStringLiteral("Site"), {}, {});
    const Chat chat = model.conversations().createChat(product.id);
    ChatSessionBinding binding;
    binding.projectPath = project;
    model.conversations().setSession(binding, chat.id);
    const QString secret = model.automationDoor().sessionTokens().tokenFor(chat.id);
    const QString engine = model.settings().stateDirURL().toLocalFile();
    // The instance folder's name is derived from the project's path, so the path must be spelled
    // here just as the session binding spells it.
    const QString instance = engine + QStringLiteral("/instances/") + InstanceNames::folderKey(project);
    // One screenshot is allowed, so the second proven request is the first to go over.
    writeFile(instance + QStringLiteral("/runspec.json"), R"({"budgets":{"screenshots":1,"ui_interactions":1}})");

    ModelRun::Options options;
    app::ScreenWiring::joinRun(model, options);
    const RunServices made = options.makeServices();
    auto desktop = std::make_shared<ScriptedDesktop>();
    desktop->picture = QImage(32, 32, QImage::Format_RGB32);
    desktop->picture.fill(Qt::white);
    // The scripted desktop is set before start, so the first request already gets its 32 by 32
    // picture and not one of the real screen.
    made.screenshots->setDesktop(desktop);
    made.screenshots->start(engine);
    const QString folder = engine + QStringLiteral("/capture-requests/");
    // Writes one request and returns how it ended. The atomic write keeps the service from reading
    // half a file, and waiting for both the .done file and an idle service keeps one request from
    // overlapping the next.
    const auto ask = [&](const QString& id, const QByteArray& bytes) {
        writeFileAtomically(folder + id + QStringLiteral(".json"), bytes);
        const QString done = folder + id + QStringLiteral(".done");
        EXPECT_TRUE(waitFor("the answer", [&] { return QFileInfo::exists(done) && !made.screenshots->busy(); }));
        const QJsonObject reply = QJsonDocument::fromJson(readFile(done)).object();
        return reply.value(QStringLiteral("ok")).toBool() ? QStringLiteral("(taken)") : reply.value(QStringLiteral("error")).toString();
    };
    // The proof covers the exact bytes of the body together with the request's id, so a body
    // signed for r1 does not serve as r2.
    const auto proven = [&](const QString& id, const QString& out) {
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("out"), project + QLatin1Char('/') + out},
                                                          {QStringLiteral("at"), model.now().toSecsSinceEpoch()}})
                                    .toJson(QJsonDocument::Compact);
        // Dropping the closing brace makes room for the proof as a last field: {"at":5,"out":"x"}
        // becomes {"at":5,"out":"x","proof":"..."}. The proof itself is computed over the body
        // with its brace still on.
        return body.chopped(1) + ",\"proof\":\"" + RequestProof::mac(secret.toUtf8(), id, body) + "\"}";
    };
    // The refusal spends nothing: the budget of 1 is still whole for r1 below.
    EXPECT_EQ(ask(QStringLiteral("plain"), QJsonDocument(QJsonObject{{QStringLiteral("out"), project + QStringLiteral("/p.png")}}).toJson()),
              QStringLiteral("The request does not say which chat asks. Ask again in the chat."));
    EXPECT_EQ(ask(QStringLiteral("r1"), proven(QStringLiteral("r1"), QStringLiteral("a.png"))), QStringLiteral("(taken)"));
    // This proof is as good as r1's; only the budget differs, with 1 allowed and 1 spent.
    EXPECT_EQ(ask(QStringLiteral("r2"), proven(QStringLiteral("r2"), QStringLiteral("b.png"))),
              QStringLiteral("This run's budget of 1 screenshots is used up; nothing was done."));
    EXPECT_TRUE(QFileInfo::exists(project + QStringLiteral("/a.png")));
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/b.png")));
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/p.png")));
    made.screenshots->stop();
}

} // namespace
} // namespace orvane::test
