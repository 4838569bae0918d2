// Sharing as the running application has it: the wiring's server under the model's share
// center, the request folder answered over the model's projects, the user told of each share
// an agent made, and the settings window's list of links.
#include "app/wiring/ShareWiring.h"
#include "core/services/RequestProof.h"

#include "app/SettingsWindow.h"
#include "app/root/SurfaceFactory.h"
#include "app/wiring/SettingsWiring.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/services/AutomationDoor.h"
#include "share/ShareCenter.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "settings/views/AdvancedSection.h"
#include "settings/views/SettingsView.h"
#include "share/ShareServer.h"
#include "share/views/SharedLinksList.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// A request as the chat's session writes it: proven under its secret, which the file does not hold.
QByteArray provenUnder(const QString& secret, const QString& id, QJsonObject body)
{
    body.insert(QStringLiteral("at"), QDateTime::currentSecsSinceEpoch());
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return text.chopped(1) + ",\"proof\":\"" + RequestProof::mac(secret.toUtf8(), id, text) + "\"}";
}

TEST(ShareWiring, AgentsShareThroughTheModelAndTheUserIsTold)
{
    ModelFixture base(QStringLiteral("share-wiring"));
    AppModel& model = base.open();
    const QString project = QDir(makeTempDir(QStringLiteral("share-wiring-project"))).canonicalPath();
    ASSERT_TRUE(QDir(project).mkpath(QStringLiteral("out")));
    writeFile(project + QStringLiteral("/out/index.html"), "<h1>out</h1>");
    model.projects().addProject(project);
    // Another product's folder, with a file its agent must not reach.
    const QString other = QDir(makeTempDir(QStringLiteral("share-wiring-other"))).canonicalPath();
    writeFile(other + QStringLiteral("/customers.csv"), "name,card\n");
    model.projects().addProject(other);
    // The chat whose session works in the project, and its secret.
    const Product product = model.products().createProduct(QStringLiteral("Site"), {}, {});
    const Chat chat = model.conversations().createChat(product.id);
    ChatSessionBinding binding;
    binding.projectPath = project;
    binding.activeRunID = QStringLiteral("run-1");
    model.conversations().setSession(binding, chat.id);
    const QString token = model.automationDoor().sessionTokens().tokenFor(chat.id);
    const QString engine = makeTempDir(QStringLiteral("share-wiring-engine"));
    {
        auto wiring = std::make_unique<app::ShareWiring>(model);
        ShareCenter& shares = model.shares();
        EXPECT_EQ(ShareCenter::current(), &shares);
        EXPECT_EQ(shares.server(), &wiring->server());
        shares.setEnabled(true);
        // Listening before the request, so its answer does not depend on how fast a busy
        // machine binds a port.
        wiring->server().start(0);
        ASSERT_TRUE(waitFor("the share server to listen",
                            [&] { return wiring->server().state().kind == ShareServer::State::Kind::Listening; }));
        shares.start(engine);

        const QString folder = engine + QStringLiteral("/share-requests");
        writeFile(folder + QStringLiteral("/r1.json"),
                  provenUnder(token, QStringLiteral("r1"),
                              QJsonObject{{QStringLiteral("path"), QStringLiteral("out")},
                                          {QStringLiteral("project"), other},
                                          {QStringLiteral("title"), QStringLiteral("Build <output>")}}));
        // Naming another product's project, with or without a secret, reaches nothing there.
        writeFile(folder + QStringLiteral("/r2.json"),
                  provenUnder(token, QStringLiteral("r2"),
                              QJsonObject{{QStringLiteral("path"), other + QStringLiteral("/customers.csv")},
                                          {QStringLiteral("project"), other}}));
        writeFile(folder + QStringLiteral("/r3.json"),
                  QJsonDocument(QJsonObject{{QStringLiteral("path"), QStringLiteral("customers.csv")},
                                            {QStringLiteral("project"), other}})
                      .toJson());
        // The secret itself in the file: refused, whatever it asks.
        writeFile(folder + QStringLiteral("/r4.json"),
                  QJsonDocument(QJsonObject{{QStringLiteral("path"), QStringLiteral("out")}, {QStringLiteral("turn"), token}})
                      .toJson());
        ASSERT_TRUE(waitFor("the reply", [&] { return QFileInfo::exists(folder + QStringLiteral("/r1.done")); }));
        const QJsonObject reply = QJsonDocument::fromJson(readFile(folder + QStringLiteral("/r1.done"))).object();
        ASSERT_TRUE(reply.value(QStringLiteral("ok")).toBool()) << reply.value(QStringLiteral("error")).toString().toStdString();
        for (const char* refused : {"/r2", "/r3"}) {
            const QString done = folder + QString::fromLatin1(refused) + QStringLiteral(".done");
            ASSERT_TRUE(waitFor("the refusal", [&] { return QFileInfo::exists(done); })) << refused;
            EXPECT_FALSE(QJsonDocument::fromJson(readFile(done)).object().value(QStringLiteral("ok")).toBool(true)) << refused;
        }
        ASSERT_TRUE(waitFor("the refusal", [&] { return QFileInfo::exists(folder + QStringLiteral("/r4.done")); }));
        EXPECT_EQ(QJsonDocument::fromJson(readFile(folder + QStringLiteral("/r4.done"))).object().value(QStringLiteral("error")),
                  QStringLiteral("The request holds its session's secret, which no file may hold. Nothing was done."));
        ASSERT_EQ(shares.store().links().size(), 1u);
        EXPECT_EQ(shares.store().links().front().project, project) << "the asking chat's folder, not the one named";
        EXPECT_EQ(wiring->server().state().kind, ShareServer::State::Kind::Listening);
        ASSERT_FALSE(model.toasts().isEmpty());
        const QString name = QFileInfo(project).fileName();
        EXPECT_EQ(model.toasts().last().text,
                  QStringLiteral("An agent shared “Build <output>” from %1 with the phone.").arg(name));

        // The settings window lists the link under the switch.
        app::SurfaceFactory::shared().reset();
        app::registerSettingsWindow(app::SurfaceFactory::shared(), model);
        app::SettingsWindow* window = app::SettingsWindow::openOrRaise();
        ASSERT_NE(window, nullptr);
        auto* view = window->findChild<SettingsView*>();
        ASSERT_NE(view, nullptr);
        view->advanced()->setOpen(true);
        auto* list = view->findChild<SharedLinksList*>();
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(list->isHidden());
        EXPECT_EQ(list->rowTokens(), QStringList{reply.value(QStringLiteral("token")).toString()});
        list->removeAll();
        EXPECT_TRUE(list->isHidden());
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        app::SurfaceFactory::shared().reset();

        shares.stop();
    }
    // The wiring's server goes with it; the model's center is left without one.
    EXPECT_EQ(ShareCenter::current(), nullptr);
    EXPECT_EQ(model.shares().server(), nullptr);
}

// A request is taken once and only while it is fresh: the same request written again after its
// writer took it away shares nothing more, and one made too long ago is refused, saying why.
// What the door answers is proven to the asking session.
TEST(ShareWiring, AReplayedOrStaleRequestSharesNothing)
{
    ModelFixture base(QStringLiteral("share-wiring-replay"));
    AppModel& model = base.open();
    const QString project = QDir(makeTempDir(QStringLiteral("share-wiring-replay-project"))).canonicalPath();
    writeFile(project + QStringLiteral("/notes.txt"), "notes\n");
    writeFile(project + QStringLiteral("/other.txt"), "other\n");
    model.projects().addProject(project);
    const Product product = model.products().createProduct(QStringLiteral("Site"), {}, {});
    const Chat chat = model.conversations().createChat(product.id);
    ChatSessionBinding binding;
    binding.projectPath = project;
    binding.activeRunID = QStringLiteral("run-1");
    model.conversations().setSession(binding, chat.id);
    const QString token = model.automationDoor().sessionTokens().tokenFor(chat.id);
    const QString engine = makeTempDir(QStringLiteral("share-wiring-replay-engine"));
    auto wiring = std::make_unique<app::ShareWiring>(model);
    ShareCenter& shares = model.shares();
    shares.setEnabled(true);
    wiring->server().start(0);
    ASSERT_TRUE(waitFor("the share server to listen",
                        [&] { return wiring->server().state().kind == ShareServer::State::Kind::Listening; }));
    shares.start(engine);
    const QString folder = engine + QStringLiteral("/share-requests");
    const auto answer = [&](const QString& id) { return QJsonDocument::fromJson(readFile(folder + u("/") + id + u(".done"))).object(); };

    const QByteArray first = provenUnder(token, u("r1"), QJsonObject{{u("path"), u("notes.txt")}, {u("project"), project}});
    writeFileAtomically(folder + u("/r1.json"), first);
    ASSERT_TRUE(waitFor("the answer", [&] { return QFileInfo::exists(folder + u("/r1.done")); }));
    EXPECT_TRUE(answer(u("r1")).value(u("ok")).toBool());
    EXPECT_TRUE(RequestProof::answerProven(readFile(folder + u("/r1.done")), u("r1"), token.toUtf8()));
    ASSERT_EQ(shares.store().links().size(), 1u);

    // Its writer takes request and answer away; another agent writes the request again.
    QFile::remove(folder + u("/r1.json"));
    QFile::remove(folder + u("/r1.done"));
    writeFileAtomically(folder + u("/r1.json"), first);
    // A request that came after it is answered once the replay had its turn.
    ASSERT_TRUE(waitForALaterChangeTime(folder + u("/r1.json")));
    writeFileAtomically(folder + u("/r3.json"), provenUnder(token, u("r3"), QJsonObject{{u("path"), u("other.txt")}, {u("project"), project}}));
    ASSERT_TRUE(waitFor("the later answer", [&] { return QFileInfo::exists(folder + u("/r3.done")); }));
    EXPECT_TRUE(answer(u("r3")).value(u("ok")).toBool());
    EXPECT_FALSE(QFileInfo::exists(folder + u("/r1.done"))) << "taken again";
    EXPECT_EQ(shares.store().links().size(), 2u) << "the later request's link alone";

    QJsonObject old{{u("path"), u("notes.txt")}, {u("project"), project}, {u("at"), QDateTime::currentSecsSinceEpoch() - 600}};
    const QByteArray oldText = QJsonDocument(old).toJson(QJsonDocument::Compact);
    writeFileAtomically(folder + u("/r2.json"),
                        oldText.chopped(1) + ",\"proof\":\"" + RequestProof::mac(token.toUtf8(), u("r2"), oldText) + "\"}");
    ASSERT_TRUE(waitFor("the refusal", [&] { return QFileInfo::exists(folder + u("/r2.done")); }));
    EXPECT_EQ(answer(u("r2")).value(u("error")), u("The request is too old. Ask again."));
    EXPECT_TRUE(RequestProof::answerProven(readFile(folder + u("/r2.done")), u("r2"), token.toUtf8()))
        << "the refusal is proven to the session too";
    EXPECT_EQ(shares.store().links().size(), 2u);
    shares.stop();
}

} // namespace
} // namespace orvane::test
