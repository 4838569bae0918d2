// The screen request folders take only a request that proves the session asking, and spend
// from that session's run's budget whatever the agent did to its variables or its count.
#include "AskingWorld.h"

#include "capture/ScriptedDesktop.h"
#include "core/services/RequestFolderService.h"
#include "core/services/RequestProof.h"
#include "screen/CaptureService.h"
#include "screen/UIControlService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace orvane::screen_proofs_test {
namespace {

using test::u;

// What the engine's tool wrote, kept as the service answers it, so a test can ask it again.
struct KeptRequests {
    QHash<QString, QByteArray> bytes;
    template <typename Service>
    void keepFrom(Service& service)
    {
        service.setReplyWriter([this](const QString& path, const QByteArray& reply) {
            const QString request = path.chopped(5) + u(".json");
            if (QFileInfo::exists(request))
                bytes.insert(QFileInfo(request).completeBaseName(), test::readFile(request));
            return RequestFolderService::writeAnswerBytes(path, reply);
        });
    }
    // The one request kept so far.
    std::pair<QString, QByteArray> only() const
    {
        return bytes.size() == 1 ? std::pair{bytes.constBegin().key(), bytes.constBegin().value()}
                                 : std::pair<QString, QByteArray>{};
    }
};

// Asks `bytes` again under `id`, as an agent would copy a request it saw, and reads the answer.
template <typename Service>
QJsonObject askAgain(const QString& folder, const QString& id, const QByteArray& bytes, Service& service)
{
    QFile::remove(folder + u("/") + id + u(".done"));
    test::writeFileAtomically(folder + u("/") + id + u(".json"), bytes);
    const QString done = folder + u("/") + id + u(".done");
    EXPECT_TRUE(test::waitFor("the answer", [&] { return QFileInfo::exists(done) && !service.busy(); }));
    return QJsonDocument::fromJson(test::readFile(done)).object();
}

QString error(const QJsonObject& reply)
{
    return reply.value(u("ok")).toBool() ? u("(answered)") : reply.value(u("error")).toString();
}

struct Capture {
    test::AskingWorld world;
    std::shared_ptr<ScriptedDesktop> desktop = std::make_shared<ScriptedDesktop>();
    CaptureService service;
    KeptRequests kept;
    QString folder = world.state + u("/capture-requests");

    Capture()
    {
        desktop->picture = QImage(64, 48, QImage::Format_RGB32);
        desktop->picture.fill(Qt::white);
        service.setDesktop(desktop);
        service.setAskingRuns(world.wiring());
        kept.keepFrom(service);
        service.start(world.state);
        // The engine asks only a service whose heartbeat it finds: it is written off this thread.
        RequestFolderService::flushHeartbeats();
    }
    test::AskingWorld::Ran shoot(const QString& name, const QStringList& without = {})
    {
        return world.run(u("capture"), {u("--out"), world.state + u("/") + name}, without);
    }
};

TEST(ScreenProofs, ACaptureIsTakenOnlyForTheSessionItProvesAndOnce)
{
    Capture c;
    const auto good = c.shoot(u("a.png"));
    ASSERT_EQ(good.code, 0) << good.err.toStdString();
    EXPECT_EQ(good.out, c.world.state + u("/a.png"));
    EXPECT_TRUE(QFileInfo::exists(c.world.state + u("/a.png")));
    const auto [id, bytes] = c.kept.only();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_FALSE(bytes.contains(c.world.secret.toUtf8())) << "the secret lies in no file";

    // Asked again, word for word: refused.
    EXPECT_EQ(error(askAgain(c.folder, id, bytes, c.service)), u("This request was answered before. Nothing was done again."));
    // The same proof over another picture's path: refused.
    QByteArray changed = bytes;
    changed.replace("a.png", "b.png");
    EXPECT_EQ(error(askAgain(c.folder, id, changed, c.service)), u("This chat's turn is over. Ask again in the chat."));
    EXPECT_FALSE(QFileInfo::exists(c.world.state + u("/b.png")));
    // A request without its proof proves nothing; a session without its secret, which could
    // tell no answer from another agent's text, asks nothing.
    EXPECT_EQ(error(askAgain(c.folder, u("bare"), RequestProof::split(bytes)->body, c.service)),
              u("The request does not say which chat asks. Ask again in the chat."));
    const QStringList before = QDir(c.folder).entryList(QDir::Files);
    const auto unproven = c.shoot(u("c.png"), {u("ORVANE_CHAT_TURN")});
    EXPECT_EQ(unproven.code, 1);
    EXPECT_TRUE(unproven.err.contains(u("started without its secret"))) << unproven.err.toStdString();
    EXPECT_EQ(QDir(c.folder).entryList(QDir::Files), before) << "nothing was asked";
    EXPECT_FALSE(QFileInfo::exists(c.world.state + u("/c.png")));
    // The secret itself in the request: refused, whatever it asks.
    EXPECT_EQ(error(askAgain(c.folder, u("with-secret"),
                             QJsonDocument(QJsonObject{{u("out"), c.world.state + u("/d.png")}, {u("turn"), c.world.secret}})
                                 .toJson(),
                             c.service)),
              u("The request holds its session's secret, which no file may hold. Nothing was done."));
    EXPECT_FALSE(QFileInfo::exists(c.world.state + u("/d.png")));
}

// The run's budget holds whatever the asking agent did to its variables or its count.
TEST(ScreenProofs, ACaptureSpendsFromTheRunOfTheSessionItProves)
{
    struct Way {
        const char* name;
        QStringList without;
        bool rewriteCount;
    };
    for (const Way& way : {Way{"variables cleared", {u("CORVATHANE_INSTANCE")}, false},
                           Way{"count rewritten", {}, true}}) {
        SCOPED_TRACE(way.name);
        Capture c;
        c.world.budgets({{u("screenshots"), 1}, {u("ui_interactions"), 5}});
        const auto first = c.shoot(u("a.png"), way.without);
        ASSERT_EQ(first.code, 0) << first.err.toStdString();
        if (way.rewriteCount)
            test::writeFile(c.world.instance + u("/budget-used.json"), "{}");
        const auto second = c.shoot(u("b.png"), way.without);
        EXPECT_EQ(second.code, 1);
        EXPECT_EQ(second.err, u("This run's budget of 1 screenshots is used up; nothing was done."));
        EXPECT_FALSE(QFileInfo::exists(c.world.state + u("/b.png")));
    }
}

// A request proven under chat A's secret spends from A's run alone, whichever instance its
// session names: B keeps its whole budget.
TEST(ScreenProofs, ACaptureProvenByOneChatNeverSpendsAnothersRun)
{
    Capture c;
    c.world.budgets({{u("screenshots"), 1}});
    const QString other = u("other-fedcba987654");
    const QString otherSecret = c.world.otherChat(other);
    test::writeFile(c.world.state + u("/instances/") + other + u("/runspec.json"), R"({"budgets":{"screenshots":1}})");
    // A names B's instance: the engine's own count is B's, the application's is A's.
    const auto first = c.world.run(u("capture"), {u("--out"), c.world.state + u("/a.png")}, {}, {{u("CORVATHANE_INSTANCE"), other}});
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    test::writeFile(c.world.state + u("/instances/") + other + u("/budget-used.json"), "{}");
    const auto again = c.world.run(u("capture"), {u("--out"), c.world.state + u("/b.png")}, {}, {{u("CORVATHANE_INSTANCE"), other}});
    EXPECT_EQ(again.err, u("This run's budget of 1 screenshots is used up; nothing was done."));
    // The engine's count, which A's session spent, is no check of the application's.
    test::writeFile(c.world.state + u("/instances/") + other + u("/budget-used.json"), "{}");
    const auto ofB = c.world.run(u("capture"), {u("--out"), c.world.state + u("/c.png")}, {},
                                 {{u("CORVATHANE_INSTANCE"), other}, {u("ORVANE_CHAT_TURN"), otherSecret}});
    EXPECT_EQ(ofB.code, 0) << ofB.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(c.world.state + u("/c.png")));
}

// A dispatched task run's secret proves its worker's requests; the run spends from the budgets
// the application dispatched it with, not from what its instance's runspec.json says, and once
// the run has ended its secret proves nothing.
TEST(ScreenProofs, ATaskRunsCaptureSpendsTheBudgetItWasDispatchedWith)
{
    Capture c;
    // The agent can write its instance: it gives itself more.
    c.world.budgets({{u("screenshots"), 9}});
    RunSecrets::Run run{u("D-7"), c.world.name, {{u("screenshots"), 1}, {u("ui_interactions"), 15}}};
    const QString secret = c.world.door.runSecrets().secretFor(run);
    const QList<std::pair<QString, QString>> asRun{{u("ORVANE_CHAT_TURN"), secret}};
    const auto first = c.world.run(u("capture"), {u("--out"), c.world.state + u("/a.png")}, {}, asRun);
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    const auto [id, bytes] = c.kept.only();
    EXPECT_FALSE(bytes.contains(secret.toUtf8()));
    EXPECT_EQ(error(askAgain(c.folder, id, bytes, c.service)), u("This request was answered before. Nothing was done again."));
    QByteArray changed = bytes;
    changed.replace("a.png", "e.png");
    EXPECT_EQ(error(askAgain(c.folder, id, changed, c.service)), u("This chat's turn is over. Ask again in the chat."));
    EXPECT_EQ(error(askAgain(c.folder, u("in-the-clear"),
                             QJsonDocument(QJsonObject{{u("out"), c.world.state + u("/f.png")}, {u("turn"), secret}}).toJson(),
                             c.service)),
              u("The request holds its session's secret, which no file may hold. Nothing was done."));
    EXPECT_FALSE(QFileInfo::exists(c.world.state + u("/e.png")));
    EXPECT_FALSE(QFileInfo::exists(c.world.state + u("/f.png")));
    test::writeFile(c.world.instance + u("/budget-used.json"), "{}");
    const auto second = c.world.run(u("capture"), {u("--out"), c.world.state + u("/b.png")}, {u("CORVATHANE_INSTANCE")}, asRun);
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.err, u("This run's budget of 1 screenshots is used up; nothing was done."));
    EXPECT_FALSE(QFileInfo::exists(c.world.state + u("/b.png")));
    // The chat working in the same instance has a run of its own.
    const auto ofChat = c.world.run(u("capture"), {u("--out"), c.world.state + u("/c.png")});
    EXPECT_EQ(ofChat.code, 0) << ofChat.err.toStdString();
    // Ended, the run's secret proves nothing.
    c.world.door.runSecrets().end(u("D-7"));
    // Its refusal proves nothing to the session (no live secret is its), which believes no
    // answer and gives up at its deadline.
    QList<std::pair<QString, QString>> briefly = asRun;
    briefly.append({u("SUPERVISOR_REQUEST_WAIT"), u("3")});
    const auto ended = c.world.run(u("capture"), {u("--out"), c.world.state + u("/d.png")}, {}, briefly);
    EXPECT_EQ(ended.code, 3) << ended.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(c.world.state + u("/d.png")));
}

struct Interface {
    test::AskingWorld world;
    std::shared_ptr<ScriptedDesktop> desktop = std::make_shared<ScriptedDesktop>();
    std::shared_ptr<RecordedInput> input = std::make_shared<RecordedInput>();
    std::shared_ptr<ScriptedAccessibility> accessibility = std::make_shared<ScriptedAccessibility>();
    UIControlService service;
    KeptRequests kept;
    QString folder = world.state + u("/ui-requests");

    Interface()
    {
        desktop->apps = {{4711, u("TextEdit"), u("textedit"), {}}};
        desktop->shown = {{1, 4711, QRect(0, 0, 800, 600), u("Notes")}};
        accessibility->apps[4711] = {u("TextEdit"), {ScriptedNode::make(u("frame"), u("Notes"))}, nullptr};
        service.setBackends({desktop, input, accessibility});
        service.setAskingRuns(world.wiring());
        kept.keepFrom(service);
        service.start(world.state);
        // The engine asks only a service whose heartbeat it finds: it is written off this thread.
        RequestFolderService::flushHeartbeats();
    }
    test::AskingWorld::Ran ui(const QStringList& arguments, const QStringList& without = {})
    {
        return world.run(u("ui"), arguments, without);
    }
};

TEST(ScreenProofs, AnInterfaceActionIsTakenOnlyForTheSessionItProvesAndOnce)
{
    Interface i;
    // The point of a click keeps its own key: the proof's time goes elsewhere.
    const auto good = i.ui({u("click"), u("--pid"), u("4711"), u("--at"), u("5,5")});
    ASSERT_EQ(good.code, 0) << good.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(good.out.toUtf8()).object().value(u("result")), u("clicked 5,5"));
    const auto [id, bytes] = i.kept.only();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_FALSE(bytes.contains(i.world.secret.toUtf8()));
    const qsizetype events = i.input->events.size();

    EXPECT_EQ(error(askAgain(i.folder, id, bytes, i.service)), u("This request was answered before. Nothing was done again."));
    QByteArray changed = bytes;
    changed.replace("5,5", "9,9");
    EXPECT_EQ(error(askAgain(i.folder, id, changed, i.service)), u("This chat's turn is over. Ask again in the chat."));
    EXPECT_EQ(error(askAgain(i.folder, u("bare"), RequestProof::split(bytes)->body, i.service)),
              u("The request does not say which chat asks. Ask again in the chat."));
    const auto unproven = i.ui({u("click"), u("--pid"), u("4711"), u("--at"), u("7,7")}, {u("ORVANE_CHAT_TURN")});
    EXPECT_EQ(unproven.code, 1);
    EXPECT_TRUE(unproven.err.contains(u("started without its secret"))) << unproven.err.toStdString();
    EXPECT_EQ(i.input->events.size(), events) << "nothing was clicked again";
}

TEST(ScreenProofs, AnInterfaceActionSpendsFromTheRunOfTheSessionItProves)
{
    struct Way {
        const char* name;
        QStringList without;
        bool rewriteCount;
    };
    for (const Way& way : {Way{"variables cleared", {u("CORVATHANE_INSTANCE")}, false},
                           Way{"count rewritten", {}, true}}) {
        SCOPED_TRACE(way.name);
        Interface i;
        i.world.budgets({{u("screenshots"), 1}, {u("ui_interactions"), 1}});
        const auto first = i.ui({u("click"), u("--pid"), u("4711"), u("--at"), u("5,5")}, way.without);
        ASSERT_EQ(first.code, 0) << first.err.toStdString();
        if (way.rewriteCount)
            test::writeFile(i.world.instance + u("/budget-used.json"), "{}");
        // Looking costs nothing.
        const auto looked = i.ui({u("apps")}, way.without);
        EXPECT_EQ(looked.code, 0) << looked.err.toStdString();
        const qsizetype events = i.input->events.size();
        const auto second = i.ui({u("click"), u("--pid"), u("4711"), u("--at"), u("6,6")}, way.without);
        EXPECT_EQ(second.code, 1);
        EXPECT_EQ(second.err, u("This run's budget of 1 actions on other applications is used up; nothing was done."));
        EXPECT_EQ(i.input->events.size(), events);
    }
}

// A task run's actions on other applications count against the run's own budget; looking
// costs nothing.
TEST(ScreenProofs, ATaskRunsActionsSpendTheBudgetItWasDispatchedWith)
{
    Interface i;
    i.world.budgets({{u("ui_interactions"), 9}});
    const QString secret =
        i.world.door.runSecrets().secretFor({u("D-8"), i.world.name, {{u("screenshots"), 1}, {u("ui_interactions"), 1}}});
    const QList<std::pair<QString, QString>> asRun{{u("ORVANE_CHAT_TURN"), secret}};
    const auto first = i.world.run(u("ui"), {u("click"), u("--pid"), u("4711"), u("--at"), u("5,5")}, {}, asRun);
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    EXPECT_EQ(i.world.run(u("ui"), {u("apps")}, {}, asRun).code, 0);
    const qsizetype events = i.input->events.size();
    test::writeFile(i.world.instance + u("/budget-used.json"), "{}");
    const auto second = i.world.run(u("ui"), {u("click"), u("--pid"), u("4711"), u("--at"), u("6,6")}, {}, asRun);
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.err, u("This run's budget of 1 actions on other applications is used up; nothing was done."));
    EXPECT_EQ(i.input->events.size(), events);
}

} // namespace
} // namespace orvane::screen_proofs_test
