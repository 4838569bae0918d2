#include "ForemanTestSupport.h"

#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "foreman/pool/ForemanPool.h"
#include "foreman/turn/ForemanChatTurn.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

class FakeNeighbours final : public ForemanChatNeighbours {
public:
    bool claudeAvailable() const override { return claude; }
    QString stateSummary() const override { return u("Поточний стан Corvathane: 0 агентів."); }
    QString statusSummary() const override { return u("status summary"); }
    void postForemanMessage(const QString& text, const QUuid& productID) override { posted.emplace_back(text, productID); }

    bool claude = true;
    std::vector<std::pair<QString, QUuid>> posted;
};

struct TurnRig {
    TurnRig()
        : stateFolder(makeTempDir(u("foreman-turn-state")))
        , engineState(makeTempDir(u("foreman-turn-engine")))
    {
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
        AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        Clock clock = [this] { return now; };
        model = std::make_unique<AppModel>(ModelCreation::openParts(stateFolder, settings, clock), settings, clock);
        pool = std::make_unique<ForemanPool>(stateFolder + u("/foreman-sessions.json"), launcher);
        turn = std::make_unique<ForemanChatTurn>(*model, *pool, neighbours, stateFolder);
        const QString folder = makeTempDir(u("foreman-turn-product"));
        const Project project = model->projects().addProject(folder);
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = u("app");
        resource.projectID = project.id;
        product = model->products().createProduct(u("Shop"), {resource}, QString());
    }
    ~TurnRig()
    {
        pool->stopAll();
        waitFor("every foreman process gone", [] { return liveChildren().isEmpty(); });
    }
    [[nodiscard]] std::vector<ConversationEntry> foremanEntries() const
    {
        std::vector<ConversationEntry> out;
        for (const ConversationEntry& entry : model->conversations().entriesOfProduct(product.id)) {
            if (entry.kind == ConversationEntry::Kind::Foreman)
                out.push_back(entry);
        }
        return out;
    }
    [[nodiscard]] ForemanKey key() const { return {product.id, model->conversations().currentChat(product.id).id}; }

    QDateTime now = kNow;
    QString stateFolder;
    QString engineState;
    DirectLauncher launcher;
    FakeNeighbours neighbours;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ForemanPool> pool;
    std::unique_ptr<ForemanChatTurn> turn;
    Product product;
};

TEST(ForemanChatTurn, TwoQuickMessagesGetTwoEntriesEachFilledByItsOwnAnswer)
{
    TurnRig rig;
    rig.turn->askForeman(u("first"), rig.product, std::nullopt, kNow);
    rig.turn->askForeman(u("second"), rig.product, std::nullopt, kNow.addSecs(1));
    // Both entries exist, empty, before any answer.
    ASSERT_EQ(rig.foremanEntries().size(), 2u);
    EXPECT_EQ(rig.foremanEntries()[0].at, kNow.addMSecs(1));
    EXPECT_TRUE(rig.foremanEntries()[0].text.isEmpty());

    ASSERT_TRUE(waitFor("both answers", [&] { return rig.turn->waitingEntries(rig.key()).isEmpty(); }));
    const std::vector<ConversationEntry> entries = rig.foremanEntries();
    ASSERT_EQ(entries.size(), 2u);
    // The fake answers with the text it was sent: the first carries the briefing.
    EXPECT_TRUE(entries[0].text.startsWith(u("fake foreman answer to: Ти — бригадир Corvathane в застосунку Orvane.")));
    EXPECT_TRUE(entries[0].text.contains(u("\n\nПРОДУКТ: Shop\nРесурси:\n  • app [можна змінювати] ")));
    EXPECT_TRUE(entries[0].text.endsWith(u("<стан зміни>\nПоточний стан Corvathane: 0 агентів.\n</стан зміни>\n\nfirst")));
    EXPECT_EQ(entries[1].text,
              u("fake foreman answer to: <стан зміни>\nПоточний стан Corvathane: 0 агентів.\n</стан зміни>\n\nsecond"));
    EXPECT_EQ(rig.launcher.launches.size(), 1u);
    EXPECT_EQ(rig.pool->storedResumeID(rig.key()), u("fake-conversation"));
}

TEST(ForemanChatTurn, WithoutTheLiveForemanTheStatusSummaryIsPosted)
{
    for (const bool settingOff : {true, false}) {
        TurnRig rig;
        if (settingOff) {
            AppSettings settings = rig.model->settings();
            settings.foremanLive = false;
            rig.model->setSettings(settings);
        } else {
            rig.neighbours.claude = false;
        }
        rig.turn->askForeman(u("hello"), rig.product, std::nullopt, kNow);
        EXPECT_TRUE(rig.foremanEntries().empty());
        ASSERT_EQ(rig.neighbours.posted.size(), 1u);
        EXPECT_EQ(rig.neighbours.posted[0], std::make_pair(u("status summary"), rig.product.id));
        EXPECT_TRUE(rig.launcher.launches.empty());
    }
}

TEST(ForemanChatTurn, AnUnavailableSessionLeavesNoEntryAndSaysWhy)
{
    TurnRig rig;
    rig.launcher.refuse = true;
    rig.turn->askForeman(u("hello"), rig.product, std::nullopt, kNow);
    ASSERT_TRUE(waitFor("the refusal", [&] { return !rig.neighbours.posted.empty(); }));
    EXPECT_EQ(rig.neighbours.posted[0], std::make_pair(u("The foreman could not be started."), rig.product.id));
    EXPECT_TRUE(rig.foremanEntries().empty());
    EXPECT_FALSE(rig.turn->briefed(rig.key()));
}

TEST(ForemanChatTurn, AScopeViolationStopsTheSessionAndNamesTheExtras)
{
    struct Case {
        QStringList tools;
        QStringList servers;
        const char* list;
        const char* title;
    };
    const std::vector<Case> cases{
        {{u("Read"), u("Grep"), u("Glob"), u("WebFetch"), u("Bash")}, {u("github")}, "Bash, WebFetch, github",
         "Сесія бригадира піднялась із зайвими інструментами: Bash, WebFetch, github"},
        {{u("Read"), u("Grep")}, {}, "—", "Сесія бригадира піднялась із зайвими інструментами: "},
    };
    for (const Case& c : cases) {
        TurnRig rig;
        const QString settings = makeTempDir(u("foreman-turn-settings")) + u("/conversation.json");
        writeFile(settings, QJsonDocument(QJsonObject{{u("tools"), QJsonArray::fromStringList(c.tools)},
                                                      {u("mcp_servers"), QJsonArray::fromStringList(c.servers)}})
                                .toJson());
        rig.launcher.variables[u("FAKE_CLAUDE_CONVERSATION")] = settings;
        rig.turn->askForeman(u("hello"), rig.product, std::nullopt, kNow);
        ASSERT_TRUE(waitFor("the stopped session's note", [&] { return !rig.neighbours.posted.empty(); }));
        EXPECT_EQ(rig.neighbours.posted[0].first,
                  u("I stopped my own session: it came up with access it was not given (") + u(c.list)
                      + u("). Say it again and I will answer from what I already know."));
        EXPECT_EQ(rig.neighbours.posted[0].second, rig.product.id);
        EXPECT_TRUE(rig.foremanEntries().empty());
        EXPECT_EQ(rig.pool->existing(rig.key()), nullptr);
        EXPECT_FALSE(rig.turn->briefed(rig.key()));
        const std::vector<AppEvent> events = rig.model->events().events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().title, u(c.title));
        EXPECT_EQ(events.back().severity, AppEvent::Severity::Problem);
    }
}

TEST(ForemanChatTurn, AFailedTurnKeepsItsBlocksAndBriefsAgain)
{
    TurnRig rig;
    rig.turn->askForeman(u("[die] hello"), rig.product, std::nullopt, kNow);
    ASSERT_TRUE(waitFor("the failed turn", [&] { return rig.turn->waitingEntries(rig.key()).isEmpty(); }));
    const std::vector<ConversationEntry> entries = rig.foremanEntries();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_FALSE(entries[0].blocks.empty());
    EXPECT_EQ(entries[0].blocks.back().id, u("session-died"));
    EXPECT_FALSE(rig.turn->briefed(rig.key()));
    EXPECT_EQ(rig.model->events().events().back().title, u("Розмова з бригадиром обірвалась."));
    EXPECT_EQ(rig.model->events().events().back().severity, AppEvent::Severity::Attention);
    EXPECT_TRUE(rig.turn->foremanPrompt(u("again"), rig.product, rig.key()).startsWith(ForemanChatTurn::instructions()));
}

TEST(ForemanChatTurn, AStreamingAnswerIsSavedAtMostEveryFiveSeconds)
{
    TurnRig rig;
    rig.turn->askForeman(u("[tool] [hold] look"), rig.product, std::nullopt, kNow);
    ASSERT_TRUE(waitFor("the session's first progress", [&] { return !rig.foremanEntries()[0].blocks.empty(); }));
    const QUuid entry = rig.foremanEntries()[0].id;
    const auto text = [&] { return rig.model->conversations().entry(entry)->text; };
    const auto blocks = [&] { return rig.model->conversations().entry(entry)->blocks; };
    const auto streamed = [](const char* words) {
        ForemanUpdate update;
        update.kind = ForemanUpdate::Kind::Turn;
        update.blocks = {ConversationBlock::make(u("t1"), ConversationBlock::Kind::Markdown, u(words))};
        return update;
    };
    rig.now = kNow.addSecs(100);
    rig.turn->applyForemanUpdate(streamed("one"), rig.key());
    EXPECT_EQ(text(), u("one"));
    rig.now = rig.now.addSecs(5); // not more than five seconds: the blocks only
    rig.turn->applyForemanUpdate(streamed("one two"), rig.key());
    EXPECT_EQ(blocks()[0].text, u("one two"));
    EXPECT_EQ(text(), u("one"));
    rig.now = rig.now.addMSecs(1);
    rig.turn->applyForemanUpdate(streamed("one two three"), rig.key());
    EXPECT_EQ(text(), u("one two three"));
}

TEST(ForemanChatTurn, TheBriefingOfABareOrRemovedProduct)
{
    TurnRig rig;
    Product bare = rig.model->products().createProduct(u("Bare"), {}, QString());
    const ForemanKey key{bare.id, QUuid::createUuid()};
    const QString state = u("<стан зміни>\nПоточний стан Corvathane: 0 агентів.\n</стан зміни>\n\nhi");
    EXPECT_EQ(rig.turn->foremanPrompt(u("hi"), bare, key), ForemanChatTurn::instructions() + u("\n\nПРОДУКТ: Bare\n\n") + state);
    EXPECT_EQ(rig.turn->foremanPrompt(u("hi"), bare, key), state);

    Product removed;
    removed.id = QUuid::createUuid();
    EXPECT_EQ(rig.turn->foremanPrompt(u("hi"), removed, {removed.id, key.chatID}),
              ForemanChatTurn::instructions() + u("\n\n") + state);
}

TEST(ForemanChatTurn, SecretsInTheBriefingAndTheMessageNeverReachTheSession)
{
    TurnRig rig;
    const QString agentLog = makeTempDir(u("foreman-turn-agent-log"));
    rig.launcher.variables[u("FAKE_AGENT_LOG")] = agentLog;
    const QString token = u("ghp_abcdefghijklmnopqrstuvwxyz0123");
    ProductResource site;
    site.id = QUuid::createUuid();
    site.name = u("site");
    site.access = ResourceAccess::Source;
    site.urlString = u("https://deploy:") + token + u("@git.example.com/depot.git");
    ProductResource bare;
    bare.id = QUuid::createUuid();
    bare.name = u("notes");
    bare.access = ResourceAccess::Workspace;
    const Product depot = rig.model->products().createProduct(
        u("Depot"), {site, bare}, u("Code in src/foreman/turn/ForemanChatTurnBriefing; deploy key ") + token);
    rig.model->products().setSummary(u("Ships nightly; api_key=sk-live-abcdefghijklmnop"), depot.id);

    rig.turn->askForeman(u("ship it with token: abcdef123456"), depot, std::nullopt, kNow);
    const ForemanKey key{depot.id, rig.model->conversations().currentChat(depot.id).id};
    ASSERT_TRUE(waitFor("the answer", [&] { return rig.turn->waitingEntries(key).isEmpty() && rig.turn->briefed(key); }));

    // What the session was sent, as the agent read it.
    const QList<QByteArray> lines = readFile(agentLog + u("/claude.lines")).trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1);
    const QString sent = parsed(lines[0])
                             .toObject()
                             .value(u("message"))
                             .toObject()
                             .value(u("content"))
                             .toArray()
                             .at(0)
                             .toObject()
                             .value(u("text"))
                             .toString();
    EXPECT_TRUE(sent.startsWith(ForemanChatTurn::instructions()));
    for (const QString& hidden : {token, u("sk-live-abcdefghijklmnop"), u("abcdef123456"), u("deploy:")})
        EXPECT_FALSE(sent.contains(hidden)) << hidden.toStdString();
    // The names and paths the foreman reads stay as they were.
    EXPECT_TRUE(sent.contains(u("\n\nПРОДУКТ: Depot\nКоротко: Ships nightly; api_key=«сховано»\n"
                                "Про продукт: Code in src/foreman/turn/ForemanChatTurnBriefing; deploy key «сховано»\n"
                                "Ресурси:\n  • site [ТІЛЬКИ ЧИТАННЯ] https://«сховано»@git.example.com/depot.git\n"
                                "  • notes [можна змінювати] —\n\n<стан зміни>")))
        << sent.toStdString();
    EXPECT_TRUE(sent.endsWith(u("</стан зміни>\n\nship it with token=«сховано»"))) << sent.toStdString();
}

TEST(ForemanFolder, PicksTheMainWorkspaceProjectThatExists)
{
    TurnRig rig;
    ProjectsStore& projects = rig.model->projects();
    const Project main = projects.addProject(makeTempDir(u("ff-main")));
    const Project other = projects.addProject(makeTempDir(u("ff-other")));
    const Project source = projects.addProject(makeTempDir(u("ff-source")));
    const QString goneFolder = makeTempDir(u("ff-gone"));
    const Project gone = projects.addProject(goneFolder);
    orvane::test::removeTree(goneFolder);

    const auto resource = [](ResourceAccess access, ResourceKind kind, std::optional<QUuid> projectID) {
        ProductResource r;
        r.id = QUuid::createUuid();
        r.access = access;
        r.kind = kind;
        r.projectID = projectID;
        return r;
    };
    using A = ResourceAccess;
    using K = ResourceKind;
    struct Case {
        const char* name;
        std::vector<ProductResource> resources;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {"the main project", {resource(A::Workspace, K::Folder, other.id), resource(A::Workspace, K::Repository, main.id)},
         main.path},
        {"a source-only main resource gives the first workspace project",
         {resource(A::Source, K::Repository, source.id), resource(A::Workspace, K::Folder, other.id)}, other.path},
        {"only read-only resources", {resource(A::Source, K::Repository, source.id)}, source.path},
        {"a deleted folder gives none, not another project",
         {resource(A::Workspace, K::Repository, gone.id), resource(A::Workspace, K::Folder, other.id)}, std::nullopt},
        {"no resources", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        Product product;
        product.id = QUuid::createUuid();
        product.resources = c.resources;
        EXPECT_EQ(ForemanFolder::productFolder(product, projects), c.expected) << c.name;
    }
    EXPECT_EQ(ForemanFolder::productFolder(std::nullopt, projects), std::nullopt);

    ForemanFolder folder(rig.stateFolder);
    EXPECT_EQ(folder.scopeFolder(), rig.stateFolder + u("/foreman-scope"));
    EXPECT_TRUE(QFileInfo(folder.scopeFolder()).isDir());
    const QString blocked = makeTempDir(u("ff-blocked"));
    writeFile(blocked + u("/foreman-scope"), "in the way");
    ForemanFolder blockedFolder(blocked);
    EXPECT_EQ(blockedFolder.scopeFolder(), blocked + u("/foreman-scope"));
}

TEST(ForemanFolder, PlainTextKeepsProseBlocksOnly)
{
    using K = ConversationBlock::Kind;
    const std::vector<ConversationBlock> blocks{
        ConversationBlock::make(u("a"), K::Markdown, u("  first  ")), ConversationBlock::make(u("b"), K::Error, u("error")),
        ConversationBlock::make(u("c"), K::Markdown, u("   ")),       ConversationBlock::make(u("d"), K::Activity, u("step")),
        ConversationBlock::make(u("e"), K::Markdown, u("second")),
    };
    EXPECT_EQ(ForemanFolder::blocksPlainText(blocks), u("  first  \n\nsecond"));
    EXPECT_EQ(ForemanFolder::blocksPlainText({ConversationBlock::make(u("b"), K::Error, u("error"))}), QString());
}

} // namespace
} // namespace orvane::test
