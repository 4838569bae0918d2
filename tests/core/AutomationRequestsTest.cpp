#include "core/services/AutomationDoor.h"
#include "automations/requests/AutomationRequests.h"
#include "core/services/RequestPass.h"
#include "core/services/RequestProof.h"
#include "core/services/SessionTokens.h"
#include "persistence/AutomationStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include "CoreTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QTimer>
#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace orvane::test {
namespace {

// The chat area's side: the folder is the product's only project; an instance is the live
// one of the binding's folder and run.
struct FakeDoorNeighbours final : AutomationDoorNeighbours {
    AppModel* model = nullptr;
    std::optional<Project> folder;
    // Runs once, inside the next request's handling.
    std::function<void()> whileHandling;
    std::optional<Project> resolveChatFolder(const Product&, const QUuid&) override
    {
        if (auto run = std::exchange(whileHandling, nullptr))
            run();
        return folder;
    }
    std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) override
    {
        for (const SupervisorInstance& instance : model->snapshot().instances) {
            if (CanonicalPaths::canonicalPath(instance.projectPath) == CanonicalPaths::canonicalPath(binding.projectPath)
                && instance.runID == binding.activeRunID)
                return instance;
        }
        return std::nullopt;
    }
    QString triggerText(const AutomationTrigger& trigger) const override { return doorTriggerText(trigger); }
};

// A request as a session writes it: the secret its "turn" names is taken out, and the rest
// proven under it for the file's name (RequestProof). Bytes that are no object go as they are.
QByteArray provenAs(const QString& path, const QByteArray& bytes)
{
    QJsonObject body = QJsonDocument::fromJson(bytes).object();
    if (!QJsonDocument::fromJson(bytes).isObject() || !body.value(u("turn")).isString())
        return bytes;
    const QString secret = body.take(u("turn")).toString();
    body.insert(u("at"), QDateTime::currentSecsSinceEpoch());
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const QString id = QFileInfo(path).fileName().chopped(5);
    return text.chopped(1) + ",\"proof\":\"" + RequestProof::mac(secret.toUtf8(), id, text) + "\"}";
}

void writeRequest(const QString& path, const QByteArray& bytes)
{
    writeFileAtomically(path, provenAs(path, bytes));
}

// One pass of the door, waited for: its listing and reading run off this thread.
void passOnce(AutomationRequests& requests)
{
    // A pass of the door's own timer ends first, so this call starts one of its own.
    ASSERT_TRUE(waitFor("the timer's pass", [&] { return !requests.passRunning(); }));
    bool ended = false;
    requests.pollRequests([&ended] { ended = true; });
    ASSERT_TRUE(waitFor("the pass", [&] { return ended; }));
}

// The reply in `path` as its asker reads it, its proof taken off.
QJsonObject answerIn(const QString& path)
{
    QJsonObject reply = parsed(readFile(path)).toObject();
    reply.remove(u("proof"));
    return reply;
}

// Whether the reply to `id` in `folder` proves the door to the session holding `secret`.
bool provenTo(const QString& folder, const QString& id, const QString& secret)
{
    return RequestProof::answerProven(readFile(folder + u("/") + id + u(".done")), id, secret.toUtf8());
}

QJsonObject refused(const char* error)
{
    return {{u("ok"), false}, {u("error"), u(error)}};
}

struct DoorWorld {
    ModelFixture fixture;
    QString project;
    Product product;
    FakeDoorNeighbours neighbours;
    std::unique_ptr<AutomationRequests> requests;

    explicit DoorWorld(const QString& name)
        : fixture(name)
        , project(QFileInfo(makeTempDir(name + u("-project"))).canonicalFilePath())
    {
        fixture.open();
        QDir(project).mkpath(u(".git"));
        product = model().products().createProduct(u("Shop"), {}, {});
        Project p;
        p.id = QUuid::createUuid();
        p.name = u("shop");
        p.path = project;
        neighbours.folder = p;
        neighbours.model = &model();
        requests = std::make_unique<AutomationRequests>(model(), model().automationDoor(), neighbours);
    }
    AppModel& model() { return *fixture.model; }

    Chat chatWorkingIn(const QString& runID, const QString& slug, const std::optional<QUuid>& productID = {})
    {
        const Chat made = model().conversations().createChat(productID.value_or(product.id));
        ChatSessionBinding binding;
        binding.projectPath = project;
        binding.activeRunID = runID;
        model().conversations().setSession(binding, made.id);
        SupervisorSnapshot snapshot = model().snapshot();
        SupervisorInstance instance;
        instance.slug = slug;
        instance.projectPath = project;
        instance.runID = runID;
        instance.watchdogAlive = true;
        snapshot.instances.push_back(instance);
        model().setSnapshot(snapshot);
        return *model().conversations().chat(made.id);
    }

    // The token the chat's engine session is started with.
    QString token(const Chat& chat) { return model().automationDoor().sessionTokens().tokenFor(chat.id); }
    QJsonObject ask(const QJsonObject& body) { return requests->handleRequest(QJsonDocument(body).toJson()); }
    QJsonObject create(const QJsonObject& extra = {})
    {
        QJsonObject body{{u("op"), u("create")},   {u("project"), project},        {u("name"), u("Nightly")},
                         {u("brief"), u("Test.")}, {u("when"), u("hourly 2")}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            body.insert(it.key(), it.value());
        return ask(body);
    }
    [[nodiscard]] QString folder() const { return QDir(fixture.engineState).filePath(u("automation-requests")); }
};

TEST(AutomationRequests, FindsTheAskingChat)
{
    DoorWorld world(u("autodoor-chat"));
    const QJsonObject noToken = refused("The request does not say which chat asks. Ask again in the chat.");
    EXPECT_EQ(world.create(), noToken);
    const Chat first = world.chatWorkingIn(u("run-1"), u("one"));
    // Naming the folder a chat works in no longer speaks for that chat.
    EXPECT_EQ(world.create(), noToken);
    EXPECT_EQ(world.create({{u("run"), u("run-1")}}), noToken);
    const Chat second = world.chatWorkingIn(u("run-2"), u("two"));

    EXPECT_EQ(world.requests->workingChat(world.project, {})->id, first.id);
    EXPECT_EQ(world.requests->workingChat(world.project + u("/"), u("run-2"))->id, second.id);
    EXPECT_FALSE(world.requests->workingChat(world.project, u("run-3")).has_value());
    const QString link = makeTempDir(u("autodoor-links")) + u("/shop");
    ASSERT_TRUE(QFile::link(world.project, link));
    EXPECT_EQ(world.requests->workingChat(link, u("run-2"))->id, second.id);

    // A Codex turn names its chat, whatever the folder says.
    world.model().automationDoor().addCodexTurn(u("turn-7"), second.id);
    const QJsonObject made = world.create({{u("turn"), u("turn-7")}, {u("project"), u("/nowhere")}});
    ASSERT_TRUE(made.value(u("ok")).toBool()) << QJsonDocument(made).toJson().toStdString();
    EXPECT_EQ(made.value(u("when")).toString(), u("Every 2 hours"));
    const auto entries = world.model().conversations().entriesInChat(second.id);
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const ConversationEntry& entry) {
        return entry.kind == ConversationEntry::Kind::Event && entry.text == u("Automation “Nightly” made: Every 2 hours.");
    }));
    ASSERT_EQ(world.model().toasts().size(), 1);
    EXPECT_EQ(world.model().toasts().front().key, u("automation-made-") + made.value(u("id")).toString());

    EXPECT_EQ(world.create({{u("turn"), u("turn-8")}, {u("name"), u("Other")}}),
              refused("This chat's turn is over. Ask again in the chat."));
    // An empty turn is no turn.
    EXPECT_EQ(world.create({{u("turn"), u("")}}), noToken);
    EXPECT_EQ(world.model().automations().automations().size(), 1u);

    // The token an engine session was started with speaks for its chat, wherever it works.
    const QString token = world.token(first);
    EXPECT_EQ(world.create({{u("turn"), token}, {u("project"), u("/nowhere")}}),
              refused("“Shop” already has an automation called “Nightly”."));
    const QJsonObject listed = world.ask({{u("op"), u("list")}, {u("project"), world.project}, {u("turn"), token}});
    EXPECT_EQ(listed.value(u("product")).toString(), u("Shop"));
    EXPECT_EQ(listed.value(u("automations")).toArray().size(), 1);
    const QJsonObject updated = world.ask({{u("op"), u("update")}, {u("project"), world.project}, {u("turn"), token},
                                           {u("name"), u("nightly")}, {u("brief"), u("Test more.")}});
    EXPECT_EQ(updated.value(u("revision")).toInt(), 2);

    // A token altered anywhere, or one that only names the chat, speaks for no one.
    for (const QString& forged : {token.chopped(1) + (token.endsWith(QLatin1Char('0')) ? u("1") : u("0")), token.chopped(1),
                                  token.toUpper(), u("s."), u("s.") + first.id.toString(QUuid::WithoutBraces)})
        EXPECT_EQ(world.create({{u("turn"), forged}, {u("name"), u("Forged")}}),
                  refused("This chat's turn is over. Ask again in the chat."))
            << forged.toStdString();
    EXPECT_EQ(world.model().automations().automations().size(), 1u);

    // A chat whose product is gone has no one to make automations for.
    DoorWorld orphan(u("autodoor-orphan"));
    const Chat lost = orphan.chatWorkingIn(u("run-1"), u("one"), QUuid::createUuid());
    EXPECT_EQ(orphan.create({{u("turn"), orphan.token(lost)}}), refused("No chat is working in that project now."));
}

TEST(SessionTokens, ComparesWithoutAnEarlyExit)
{
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {{"", "", true}, {"abc", "abc", true}, {"abc", "abd", false}, {"abc", "xbc", false},
                 {"abc", "ab", false}, {"ab", "abc", false}};
    for (const auto& c : cases)
        EXPECT_EQ(SessionTokens::constantTimeEquals(QByteArray(c.a), QByteArray(c.b)), c.equal) << c.a << "|" << c.b;
}

// Each chat's session has a random token of its own, kept while the session lasts: it ends
// once a session seen up is no longer up, or with the chat, and the next session gets another.
TEST(SessionTokens, ATokenLastsAsLongAsItsSession)
{
    SessionTokens tokens;
    const QUuid one = QUuid::createUuid();
    const QUuid two = QUuid::createUuid();
    QHash<QUuid, std::optional<bool>> up{{one, false}, {two, false}};
    const auto follow = [&] { tokens.follow([&](const QUuid& chat) { return up.value(chat); }); };

    const QString first = tokens.tokenFor(one);
    EXPECT_TRUE(first.startsWith(u("s.")));
    EXPECT_FALSE(first.contains(one.toString(QUuid::WithoutBraces))) << "it names no chat";
    EXPECT_NE(tokens.tokenFor(two), first);
    EXPECT_EQ(tokens.tokenFor(one), first) << "its session keeps it";
    follow();
    EXPECT_EQ(tokens.chatOf(first), one) << "a session still starting";
    up[one] = true;
    follow();
    EXPECT_EQ(tokens.chatOf(first), one);

    up[one] = false;
    follow();
    EXPECT_EQ(tokens.chatOf(first), std::nullopt) << "the session ended";
    const QString next = tokens.tokenFor(one);
    EXPECT_NE(next, first);
    EXPECT_EQ(tokens.chatOf(next), one);

    const QString other = tokens.tokenFor(two);
    up.remove(two);
    follow();
    EXPECT_EQ(tokens.chatOf(other), std::nullopt) << "the chat is gone";
    tokens.end(one);
    EXPECT_EQ(tokens.chatOf(next), std::nullopt);
    EXPECT_EQ(SessionTokens().chatOf(tokens.tokenFor(one)), std::nullopt) << "another application's token";
}

// A session resumed before any reading showed the last one down keeps its token, and the token
// waits to be seen up again: the reading that still shows the old session gone does not end it
// just as the new one starts.
TEST(SessionTokens, ATokenHandedToAResumedSessionWaitsForItToComeUp)
{
    SessionTokens tokens;
    const QUuid chat = QUuid::createUuid();
    bool up = true;
    const auto follow = [&] { tokens.follow([&](const QUuid&) { return std::optional<bool>(up); }); };

    const QString token = tokens.tokenFor(chat);
    follow();
    // The session goes down and is resumed between two readings.
    EXPECT_EQ(tokens.tokenFor(chat), token);
    up = false;
    follow();
    EXPECT_EQ(tokens.chatOf(token), chat) << "the new session is still starting";
    up = true;
    follow();
    EXPECT_EQ(tokens.chatOf(token), chat);
    up = false;
    follow();
    EXPECT_EQ(tokens.chatOf(token), std::nullopt) << "the new session ended";
}

// A session outlives the application that started it: the application that starts next over
// the same store still takes the token the session was started with, though only its digest
// was kept, and it ends with the session as any other. No file holds the token itself.
TEST(SessionTokens, ATokenOutlivesTheApplicationButNotItsSession)
{
    const QString folder = makeTempDir(u("session-tokens-store"));
    const QString store = QDir(folder).filePath(u("session-tokens.json"));
    const QUuid chat = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    QString token;
    QString otherToken;
    {
        SessionTokens first(store);
        token = first.tokenFor(chat);
        otherToken = first.tokenFor(other);
        first.follow([](const QUuid&) { return std::optional<bool>(true); });
    }
    const QByteArray kept = readFile(store);
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_FALSE(kept.contains(token.toUtf8())) << "the token itself is never written";
    EXPECT_FALSE(kept.contains(token.mid(2).toUtf8()));

    SessionTokens next(store);
    EXPECT_EQ(next.chatOf(token), chat) << "the session started before this application";
    EXPECT_EQ(next.chatOf(otherToken), other);
    EXPECT_EQ(next.chatOf(u("s.") + QString(64, u'0')), std::nullopt);
    EXPECT_EQ(next.chatOf(QString()), std::nullopt);
    // A token this application makes for the chat's next session counts beside it.
    const QString fresh = next.tokenFor(chat);
    EXPECT_NE(fresh, token);
    EXPECT_EQ(next.chatOf(fresh), chat);
    EXPECT_EQ(next.chatOf(token), chat);
    // The chat's session ends: every token of the chat ends, here and after the next start.
    QHash<QUuid, std::optional<bool>> up{{chat, true}, {other, true}};
    next.follow([&](const QUuid& id) { return up.value(id); });
    up[chat] = false;
    next.follow([&](const QUuid& id) { return up.value(id); });
    EXPECT_EQ(next.chatOf(token), std::nullopt);
    EXPECT_EQ(next.chatOf(fresh), std::nullopt);
    EXPECT_EQ(next.chatOf(otherToken), other);
    SessionTokens third(store);
    EXPECT_EQ(third.chatOf(token), std::nullopt);
    EXPECT_EQ(third.chatOf(otherToken), other);
    // A token kept from before whose session is down at the first reading ends there.
    third.follow([](const QUuid&) { return std::optional<bool>(false); });
    EXPECT_EQ(third.chatOf(otherToken), std::nullopt);
    EXPECT_EQ(SessionTokens(store).chatOf(otherToken), std::nullopt);

    // A damaged store is no token of anyone's.
    writeFile(store, QByteArray("{\"") + chat.toString(QUuid::WithoutBraces).toUtf8() + "\": [\"short\", 7]}");
    EXPECT_EQ(SessionTokens(store).chatOf(token), std::nullopt);
    writeFile(store, QByteArray("not json"));
    SessionTokens fromJunk(store);
    EXPECT_EQ(fromJunk.chatOf(token), std::nullopt);
    const QString made = fromJunk.tokenFor(chat);
    EXPECT_EQ(SessionTokens(store).chatOf(made), chat) << "the store is written anew";
}

// Through the door: a session's token speaks for its chat while the engine shows the session
// up; once a whole reading shows it ended, the token is refused as a turn that is over.
TEST(AutomationRequests, ASessionsTokenEndsWithTheSession)
{
    DoorWorld world(u("autodoor-session-token"));
    const Chat chat = world.chatWorkingIn(u("run-1"), u("one"));
    const QString token = world.token(chat);
    const QJsonObject list{{u("op"), u("list")}, {u("project"), world.project}, {u("turn"), token}};
    const QJsonObject over = refused("This chat's turn is over. Ask again in the chat.");
    EXPECT_TRUE(world.ask(list).value(u("ok")).toBool());
    // The engine's next reading shows the session up.
    SupervisorSnapshot snapshot = world.model().snapshot();
    snapshot.instances.front().lastActivity = kNow;
    world.model().setSnapshot(snapshot);
    EXPECT_TRUE(world.ask(list).value(u("ok")).toBool());

    // A reading that could not list every instance says nothing of the session.
    snapshot.instances.clear();
    snapshot.instancesWhole = false;
    world.model().setSnapshot(snapshot);
    EXPECT_TRUE(world.ask(list).value(u("ok")).toBool());
    snapshot.instancesWhole = true;
    world.model().setSnapshot(snapshot);
    EXPECT_EQ(world.ask(list), over) << "the session ended";

    // The chat's next session gets a token of its own.
    const QString next = world.token(chat);
    EXPECT_NE(next, token);
    QJsonObject again = list;
    again.insert(u("turn"), next);
    EXPECT_TRUE(world.ask(again).value(u("ok")).toBool());

}

TEST(AutomationRequests, RefusesUnreadableRequests)
{
    DoorWorld world(u("autodoor-refusals"));
    const QString token = world.token(world.chatWorkingIn(u("run-1"), u("one")));
    const QJsonObject unreadable = refused("The request is not readable.");
    EXPECT_EQ(world.requests->handleRequest(std::nullopt), unreadable);
    EXPECT_EQ(world.requests->handleRequest(QByteArray("{not json")), unreadable);
    EXPECT_EQ(world.requests->handleRequest(QByteArray("[1]")), unreadable);
    EXPECT_EQ(world.ask({{u("op"), 3}, {u("project"), world.project}}), unreadable);
    EXPECT_EQ(world.ask({{u("op"), u("create")}}), unreadable);
    EXPECT_EQ(world.ask({{u("op"), u("List")}, {u("project"), world.project}, {u("turn"), token}}), refused("unknown op List"));
    EXPECT_TRUE(world.model().automations().automations().empty());
}

TEST(AutomationRequests, AnswersEachRequestOnceInTheOrderTheyCame)
{
    DoorWorld world(u("autodoor-folder"));
    const QString token = world.token(world.chatWorkingIn(u("run-1"), u("one")));
    world.model().automationDoor().start(world.fixture.engineState);
    ASSERT_TRUE(world.requests->polling());
    const QString folder = world.folder();
    RequestFolderService::flushHeartbeats();
    EXPECT_TRUE(QFile::exists(folder + u("/service.json")));
    const QJsonObject heartbeat = parsed(readFile(folder + u("/service.json"))).toObject();
    EXPECT_TRUE(heartbeat.value(u("pid")).isDouble());
    EXPECT_TRUE(heartbeat.value(u("since")).isDouble());

    const auto body = [&](const char* name) {
        return QJsonDocument(QJsonObject{{u("op"), u("create")},
                                         {u("project"), world.project},
                                         {u("turn"), token},
                                         {u("name"), u(name)},
                                         {u("brief"), u("Test.")},
                                         {u("when"), u("manual")}})
            .toJson();
    };
    writeRequest(folder + u("/b.json"), body("Same"));
    ASSERT_TRUE(waitForALaterChangeTime(folder + u("/b.json")));
    // Passes start on this thread only: with none running now, none sees half of what follows.
    ASSERT_TRUE(waitFor("the timer's pass", [&] { return !world.requests->passRunning(); }));
    writeRequest(folder + u("/a.json"), body("Same"));
    writeFileAtomically(folder + u("/.json"), "{oops");
    writeFileAtomically(folder + u("/notes.txt"), body("Text"));
    writeFileAtomically(folder + u("/A.JSON"), body("Upper"));
    writeRequest(folder + u("/answered.json"), body("Answered"));
    writeFileAtomically(folder + u("/answered.done"), "{}");
    // Another agent's text at the reply's name, written before the door looked, is no answer.
    writeRequest(folder + u("/forged.json"), body("Forged"));
    writeFileAtomically(folder + u("/forged.done"), R"({"ok":true,"id":"X","name":"Forged"})");
    writeRequest(folder + u("/stale.json"), body("Stale"));
    writeRequest(folder + u("/fresh.json"), body("Fresh"));
    const auto age = [&](const char* name, int seconds) {
        const QByteArray path = QFile::encodeName(folder + u(name));
        struct utimbuf times {};
        times.actime = times.modtime = ::time(nullptr) - seconds;
        ASSERT_EQ(::utime(path.constData(), &times), 0);
    };
    age("/stale.json", 121);
    age("/fresh.json", 100);

    // Five requests of one chat: a pass that finds them all leaves the fifth for the next.
    passOnce(*world.requests);
    passOnce(*world.requests);
    const auto reply = [&](const char* name) { return answerIn(folder + u(name)); };
    // b came first: a, though its name sorts before, is the second of that name.
    EXPECT_TRUE(reply("/b.done").value(u("ok")).toBool());
    EXPECT_EQ(reply("/a.done"), refused("“Shop” already has an automation called “Same”."));
    EXPECT_EQ(reply("/.done"), refused("The request is not readable."));
    EXPECT_FALSE(QFile::exists(folder + u("/.json"))) << "answered junk goes";
    EXPECT_TRUE(reply("/fresh.done").value(u("ok")).toBool());
    for (const char* id : {"a", "b", "fresh", "answered", "forged"})
        EXPECT_TRUE(provenTo(folder, u(id), token)) << id << ": the answer proves the door to the asking chat";
    EXPECT_TRUE(reply("/answered.done").value(u("ok")).toBool()) << "a reply that proves nothing holds nothing back";
    EXPECT_EQ(reply("/forged.done").value(u("name")), u("Forged"));
    EXPECT_NE(reply("/forged.done").value(u("id")), u("X"));
    EXPECT_FALSE(QFile::exists(folder + u("/stale.json")));
    EXPECT_FALSE(QFile::exists(folder + u("/stale.done")));
    EXPECT_FALSE(QFile::exists(folder + u("/notes.done")));
    EXPECT_FALSE(QFile::exists(folder + u("/A.done")));
    EXPECT_FALSE(QFile::exists(folder + u("/service.done")));
    EXPECT_EQ(world.model().automations().automations().size(), 4u);

    // An answered request is never handled again, even when it changes.
    const QByteArray first = readFile(folder + u("/a.done"));
    writeRequest(folder + u("/a.json"), body("Changed"));
    passOnce(*world.requests);
    EXPECT_EQ(readFile(folder + u("/a.done")), first);
    EXPECT_EQ(world.model().automations().automations().size(), 4u);

    // Names and folders inside a request are only words: nothing is written outside the
    // folder, and the reply goes beside the request.
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QJsonObject hostile = QJsonDocument::fromJson(body("../../escape")).object();
    hostile.insert(u("project"), world.project + u("/../") + QFileInfo(world.project).fileName());
    hostile.insert(u("brief"), u("/etc/passwd"));
    writeRequest(folder + u("/h.json"), QJsonDocument(hostile).toJson());
    passOnce(*world.requests);
    EXPECT_TRUE(reply("/h.done").value(u("ok")).toBool());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), before.size() + 2);
    EXPECT_FALSE(QFile::exists(folder + u("/../../escape")));
    EXPECT_FALSE(QFile::exists(folder + u("/../../escape.done")));

    // Polling answers by itself.
    writeRequest(folder + u("/c.json"), body("Polled"));
    EXPECT_TRUE(waitFor("the polled reply", [&] { return QFile::exists(folder + u("/c.done")); }));

    world.model().automationDoor().stop();
    EXPECT_FALSE(world.requests->polling());
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(QFile::exists(folder + u("/service.json")));
    EXPECT_TRUE(QFile::exists(folder + u("/a.json")));
    EXPECT_TRUE(QFile::exists(folder + u("/a.done")));
}

// A request the engine's own tool writes proves its chat without holding the chat's secret, and
// the door takes it; a copy of it changed, the same asked again, one without its proof, one
// with the secret in the clear and a stale one are each refused, saying why.
TEST(AutomationRequests, TheEnginesRequestIsProvenAndNoCopyOfItCounts)
{
    DoorWorld world(u("autodoor-proof"));
    const QString token = world.token(world.chatWorkingIn(u("run-1"), u("one")));
    const QString folder = world.folder();
    // Made as the door makes it, but not answered yet: the request is caught as it lies there.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u("SUPERVISOR_STATE_DIR"), world.fixture.engineState);
    environment.insert(u("ORVANE_CHAT_TURN"), token);
    tool.setProcessEnvironment(environment);
    tool.setWorkingDirectory(world.project);
    tool.start(u("bash"), {qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/resources/engine/bin/worker-automation.sh"), u("list")});
    QString name;
    ASSERT_TRUE(waitFor("the engine's request", [&] {
        const QStringList found = QDir(folder).entryList({u("*.json")}, QDir::Files);
        name = found.isEmpty() ? QString() : found.first();
        return !name.isEmpty();
    }));
    const QByteArray written = readFile(folder + u("/") + name);
    EXPECT_FALSE(written.contains(token.toUtf8())) << "the secret is in no file";
    EXPECT_FALSE(QJsonDocument::fromJson(written).object().contains(u("turn")));
    world.model().automationDoor().start(world.fixture.engineState);
    ASSERT_TRUE(waitFor("the tool to end", [&] { return tool.state() == QProcess::NotRunning; }));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(parsed(tool.readAllStandardOutput()).toObject().value(u("ok")).toBool());

    const auto answerTo = [&](const QString& id, const QByteArray& bytes) {
        QFile::remove(folder + u("/") + id + u(".done"));
        writeFileAtomically(folder + u("/") + id + u(".json"), bytes);
        passOnce(*world.requests);
        const QJsonObject reply = answerIn(folder + u("/") + id + u(".done"));
        QFile::remove(folder + u("/") + id + u(".json"));
        return reply;
    };
    const QString id = name.chopped(5);
    QByteArray changed = written;
    changed.replace(world.project.toUtf8(), (world.project + u("/../") + QFileInfo(world.project).fileName()).toUtf8());
    ASSERT_NE(changed, written);
    EXPECT_EQ(answerTo(id, changed), refused("This chat's turn is over. Ask again in the chat.")) << "another body";
    EXPECT_EQ(answerTo(u("aaaaaaaa-copy"), written), refused("This chat's turn is over. Ask again in the chat."))
        << "another id";
    EXPECT_EQ(answerTo(id, written), refused("This request was answered before. Nothing was done again.")) << "asked again";
    const QByteArray bare = RequestProof::split(written)->body;
    EXPECT_EQ(answerTo(u("bbbbbbbb-bare"), bare), refused("The request does not say which chat asks. Ask again in the chat."));
    QJsonObject clear = QJsonDocument::fromJson(bare).object();
    clear.insert(u("turn"), token);
    EXPECT_EQ(answerTo(u("cccccccc-clear"), QJsonDocument(clear).toJson()),
              refused("The request holds its session's secret, which no file may hold. Nothing was done."));
    QJsonObject old = QJsonDocument::fromJson(bare).object();
    old.insert(u("at"), QDateTime::currentSecsSinceEpoch() - RequestProof::kFreshSeconds - 60);
    const QByteArray oldText = QJsonDocument(old).toJson(QJsonDocument::Compact);
    EXPECT_EQ(answerTo(u("dddddddd-old"), oldText.chopped(1) + ",\"proof\":\"" + RequestProof::mac(token.toUtf8(), u("dddddddd-old"), oldText)
                                                   + "\"}"),
              refused("The request is too old. Ask again."));
    EXPECT_TRUE(world.model().automations().automations().empty());
}

// Another chat's agent that can write the shared folder watches it and writes "<id>.done" the
// moment a request appears, before the door answers. The tool never prints that text: it waits
// for the door's answer, proven to its own session, and the door's answer replaces the text.
// Looped: each round is a new race.
TEST(AutomationRequests, AnAnswerForgedTheMomentTheRequestAppearsIsNeverPrinted)
{
    DoorWorld world(u("autodoor-forged"));
    const QString token = world.token(world.chatWorkingIn(u("run-1"), u("one")));
    world.model().automationDoor().start(world.fixture.engineState);
    const QString folder = world.folder();
    ASSERT_TRUE(world.requests->polling());

    const QByteArray forgedText = R"({"ok":true,"product":"Forged","automations":[{"name":"rm -rf ~"}]})";
    std::atomic<bool> stop{false};
    std::atomic<int> won{0};
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CREATE), 0);
    std::thread forger([&] {
        alignas(inotify_event) char buffer[4096];
        while (!stop) {
            pollfd ready{watch, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            const ssize_t length = ::read(watch, buffer, sizeof buffer);
            for (ssize_t at = 0; at > -1 && at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                const QByteArray name(event->len ? event->name : "");
                if (!name.endsWith(".json") || name == "service.json" || name.startsWith('.'))
                    continue;
                // Put there only while no answer is: a link fails on a name that exists.
                const QByteArray base = QFile::encodeName(folder) + '/' + name.chopped(5);
                const QByteArray aside = base + ".forged";
                const int fd = ::open(aside.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
                if (fd < 0)
                    continue;
                const bool whole = ::write(fd, forgedText.constData(), size_t(forgedText.size())) == forgedText.size();
                ::close(fd);
                if (whole && ::link(aside.constData(), (base + ".done").constData()) == 0)
                    ++won;
                ::unlink(aside.constData());
            }
        }
    });
    const auto end = qScopeGuard([&] {
        stop = true;
        forger.join();
        ::close(watch);
    });

    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u("SUPERVISOR_STATE_DIR"), world.fixture.engineState);
        environment.insert(u("ORVANE_CHAT_TURN"), token);
        environment.insert(u("SUPERVISOR_REQUEST_WAIT"), u("120"));
        tool.setProcessEnvironment(environment);
        tool.setWorkingDirectory(world.project);
        tool.start(u("bash"), {qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/resources/engine/bin/worker-automation.sh"), u("list")});
        ASSERT_TRUE(waitFor("the tool to end", [&] { return tool.state() == QProcess::NotRunning; }, std::chrono::minutes(3)));
        const QByteArray out = tool.readAllStandardOutput();
        EXPECT_FALSE(out.contains("Forged")) << "round " << round << ": the forged text was printed";
        EXPECT_EQ(tool.exitCode(), 0) << round << ": " << out.toStdString() << tool.readAllStandardError().toStdString();
        EXPECT_EQ(parsed(out).toObject().value(u("product")), u("Shop")) << round;
    }
    EXPECT_GT(won.load(), 0) << "the forger was never first: the race was not run";
}

// A Codex chat turn may write only its own chat's request folder: the door takes requests there
// while one of the chat's turns runs, answers them beside them, and lets the folder be once the
// turn is over.
TEST(AutomationRequests, ACodexTurnAsksInItsOwnChatsFolder)
{
    DoorWorld world(u("autodoor-own-folder"));
    const Chat chat = world.chatWorkingIn(u("run-1"), u("one"));
    world.model().automationDoor().start(world.fixture.engineState);
    AutomationDoor& door = world.model().automationDoor();
    const std::optional<QString> own = door.chatRequestFolder(chat.id);
    ASSERT_TRUE(own);
    EXPECT_EQ(*own, world.folder() + u("/chats/") + chat.id.toString(QUuid::WithoutBraces).toLower());
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(*own).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(door.passFolders(), QStringList{world.folder()}) << "no turn runs";

    const QString turn = u("turn-of-chat");
    door.addCodexTurn(turn, chat.id);
    EXPECT_EQ(door.passFolders(), (QStringList{world.folder(), *own}));
    const QByteArray body = QJsonDocument(QJsonObject{{u("op"), u("list")}, {u("project"), world.project}, {u("turn"), turn}}).toJson();
    writeRequest(*own + u("/a.json"), body);
    passOnce(*world.requests);
    EXPECT_TRUE(answerIn(*own + u("/a.done")).value(u("ok")).toBool());
    EXPECT_TRUE(provenTo(*own, u("a"), turn));

    door.removeCodexTurn(turn);
    writeRequest(*own + u("/b.json"), body);
    passOnce(*world.requests);
    EXPECT_FALSE(QFile::exists(*own + u("/b.done"))) << "no turn of the chat runs: its folder is not read";
}

// What the door cannot read is answered, never opened, never deleted, and never blocks a pass.
TEST(AutomationRequests, AnswersWhatItCannotReadWithoutOpeningIt)
{
    DoorWorld world(u("autodoor-unreadable"));
    const QString token = world.token(world.chatWorkingIn(u("run-1"), u("one")));
    world.model().automationDoor().start(world.fixture.engineState);
    const QString folder = world.folder();
    const auto path = [&](const char* name) { return QFile::encodeName(folder + u(name)); };

    const QString outside = makeTempDir(u("autodoor-outside")) + u("/target.json");
    const QByteArray request = provenAs(folder + u("/limit.json"),
                                        QJsonDocument(QJsonObject{{u("op"), u("list")}, {u("project"), world.project},
                                                                  {u("turn"), token}})
                                            .toJson(QJsonDocument::Compact));
    writeFile(outside, request);
    ASSERT_EQ(::mkfifo(path("/fifo.json").constData(), 0600), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), path("/link.json").constData()), 0);
    ASSERT_EQ(::symlink("/nowhere/at/all", path("/dangling.json").constData()), 0);
    ASSERT_TRUE(QDir(folder).mkdir(u("folder.json")));
    // Exactly the bound is read; one byte more is not.
    QByteArray padded = request;
    padded.append(QByteArray(AutomationRequests::kMaxRequestBytes - padded.size(), ' '));
    writeFileAtomically(folder + u("/limit.json"), padded);
    writeFileAtomically(folder + u("/over.json"), padded + ' ');
    const bool canGiveAway = [&] {
        writeFileAtomically(folder + u("/foreign.json"), request);
        return ::chown(path("/foreign.json").constData(), 65534, 65534) == 0;
    }();
    // Not a regular file of ours: its age does not get it deleted.
    struct utimbuf old {};
    old.actime = old.modtime = ::time(nullptr) - 600;
    ASSERT_EQ(::utime(path("/fifo.json").constData(), &old), 0);

    passOnce(*world.requests);
    const QJsonObject unreadable = refused("The request is not readable.");
    const auto reply = [&](const char* name) { return answerIn(folder + u(name)); };
    QStringList refusedNames{u("/fifo.done"), u("/link.done"), u("/dangling.done"), u("/folder.done"), u("/over.done")};
    if (canGiveAway)
        refusedNames << u("/foreign.done");
    for (const QString& name : refusedNames)
        EXPECT_EQ(reply(name.toUtf8().constData()), unreadable) << name.toStdString();
    EXPECT_TRUE(reply("/limit.done").value(u("ok")).toBool());
    EXPECT_EQ(reply("/limit.done").value(u("product")).toString(), u("Shop"));
    struct stat st {};
    EXPECT_EQ(::lstat(path("/fifo.json").constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(::lstat(path("/link.json").constData(), &st), 0);
    EXPECT_EQ(readFile(outside), request);
    EXPECT_FALSE(QFile::exists(QFileInfo(outside).dir().filePath(u("target.done"))));

    // Answered once: the next pass leaves them alone.
    const QByteArray first = readFile(folder + u("/fifo.done"));
    writeFileAtomically(folder + u("/fifo.done"), "{}");
    passOnce(*world.requests);
    EXPECT_EQ(readFile(folder + u("/fifo.done")), QByteArray("{}"));
    EXPECT_FALSE(first.isEmpty());
}

TEST(AutomationRequests, ARequestIsStaleOnlyAfterMoreThan120Seconds)
{
    DoorWorld world(u("autodoor-stale"));
    const QString token = world.token(world.chatWorkingIn(u("run-1"), u("one")));
    world.model().automationDoor().start(world.fixture.engineState);
    const QString folder = world.folder();
    const QDateTime now = QDateTime::fromSecsSinceEpoch(::time(nullptr), QTimeZone::utc());
    world.requests->setClock([now] { return now; });
    const struct {
        const char* name;
        int age;
        bool answered;
    } cases[] = {{"fresh", 0, true}, {"aged119", 119, true}, {"aged120", 120, true}, {"aged121", 121, false}};
    for (const auto& c : cases) {
        const QString file = folder + u("/") + u(c.name) + u(".json");
        writeRequest(file, QJsonDocument(QJsonObject{{u("op"), u("list")}, {u("project"), world.project}, {u("turn"), token}})
                            .toJson());
        struct utimbuf times {};
        times.actime = times.modtime = now.toSecsSinceEpoch() - c.age;
        ASSERT_EQ(::utime(QFile::encodeName(file).constData(), &times), 0);
    }
    passOnce(*world.requests);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QFile::exists(folder + u("/") + u(c.name) + u(".done")), c.answered);
        EXPECT_EQ(QFile::exists(folder + u("/") + u(c.name) + u(".json")), c.answered) << "stale ones are deleted";
    }
}

// A flood of junk names: every one is answered off this thread as unreadable, and the good
// request behind them is answered within the first passes.
TEST(AutomationRequests, AFloodOfJunkDoesNotKeepAGoodRequestWaiting)
{
    DoorWorld world(u("autodoor-flood"));
    const QString token = world.token(world.chatWorkingIn(u("run-1"), u("one")));
    world.model().automationDoor().start(world.fixture.engineState);
    const QString folder = world.folder();
    for (int i = 0; i < 3000; ++i) {
        const QString name = folder + u("/junk-%1.json").arg(i, 4, 10, QLatin1Char('0'));
        if (i % 10 == 0)
            ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(name).constData()), 0);
        else
            writeFileAtomically(name, i % 2 ? QByteArray("not json") : QByteArray("[1, 2]"));
    }
    writeRequest(folder + u("/zz-good.json"),
                        QJsonDocument(QJsonObject{{u("op"), u("list")}, {u("project"), world.project}, {u("turn"), token}}).toJson());
    int passes = 0;
    while (!QFile::exists(folder + u("/zz-good.done")) && passes < 3) {
        passOnce(*world.requests);
        ++passes;
    }
    ASSERT_TRUE(QFile::exists(folder + u("/zz-good.done"))) << "after " << passes << " passes";
    EXPECT_TRUE(parsed(readFile(folder + u("/zz-good.done"))).toObject().value(u("ok")).toBool());
    for (int i = 0; i < 3000; ++i) {
        const QString reply = folder + u("/junk-%1.done").arg(i, 4, 10, QLatin1Char('0'));
        ASSERT_EQ(answerIn(reply), refused("The request is not readable.")) << i;
    }
    EXPECT_EQ(QDir(folder).entryList({u(".*")}, QDir::Files | QDir::Hidden).size(), 0) << "nothing is left aside";
}

// A writer floods the folder with requests that prove no chat, a hundred a second, named to
// sort first: each is answered and removed on the worker, and a chat's request written among
// them is answered within a few passes, however many more came meanwhile.
TEST(AutomationRequests, AFloodOfUnprovenRequestsDoesNotStarveAChatsRequest)
{
    DoorWorld world(u("autodoor-unproven"));
    const QString token = world.token(world.chatWorkingIn(u("run-1"), u("one")));
    world.model().automationDoor().start(world.fixture.engineState);
    const QString folder = world.folder();
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread writer([&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (int i = 0; !stop.load() && std::chrono::steady_clock::now() < until; ++i) {
            const QString name = folder + u("/00000000-%1.json").arg(i, 8, 10, QLatin1Char('0'));
            // Well-formed, but they name no chat, or one whose token nobody was given.
            writeFileAtomically(name, i % 3 == 0 ? QByteArray("{}")
                                                 : QByteArray(R"({"op":"create","project":"/p","turn":"s.forged"})"));
            ++written;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const auto guard = qScopeGuard([&] {
        stop = true;
        writer.join();
    });
    // More than a pass takes comes before each pass.
    const auto moreThanAPass = [&] {
        const int from = written.load();
        return waitFor("the writer to write more than a pass takes",
                       [&] { return written.load() >= from + 2 * RequestPass::kRequestsPerPass + 4; });
    };
    ASSERT_TRUE(moreThanAPass());
    writeRequest(folder + u("/ffffffff-good.json"),
                        QJsonDocument(QJsonObject{{u("op"), u("list")}, {u("project"), world.project}, {u("turn"), token}}).toJson());
    int passes = 0;
    while (!QFile::exists(folder + u("/ffffffff-good.done")) && passes < 3) {
        ASSERT_TRUE(moreThanAPass());
        passOnce(*world.requests);
        ++passes;
    }
    ASSERT_TRUE(QFile::exists(folder + u("/ffffffff-good.done"))) << "after " << passes << " passes";
    EXPECT_TRUE(parsed(readFile(folder + u("/ffffffff-good.done"))).toObject().value(u("ok")).toBool());
    stop = true;
    passOnce(*world.requests);
    EXPECT_EQ(answerIn(folder + u("/00000000-00000000.done")),
              refused("The request does not say which chat asks. Ask again in the chat."));
    EXPECT_EQ(answerIn(folder + u("/00000000-00000001.done")),
              refused("The request holds its session's secret, which no file may hold. Nothing was done."));
    EXPECT_FALSE(QFile::exists(folder + u("/00000000-00000000.json"))) << "answered junk goes";
    EXPECT_TRUE(world.model().automations().automations().empty());
}

// One chat asking without end leaves another chat its turn: each has its share of a pass.
TEST(AutomationRequests, EachChatHasItsShareOfAPass)
{
    DoorWorld world(u("autodoor-shares"));
    const QString busy = world.token(world.chatWorkingIn(u("run-1"), u("one")));
    const QString quiet = world.token(world.chatWorkingIn(u("run-2"), u("two")));
    world.model().automationDoor().start(world.fixture.engineState);
    const QString folder = world.folder();
    const auto list = [&](const QString& turn) {
        return QJsonDocument(QJsonObject{{u("op"), u("list")}, {u("project"), world.project}, {u("turn"), turn}}).toJson();
    };
    for (int i = 0; i < 3 * RequestPass::kRequestsPerPass; ++i)
        writeRequest(folder + u("/0-busy-%1.json").arg(i, 3, 10, QLatin1Char('0')), list(busy));
    writeRequest(folder + u("/z-quiet.json"), list(quiet));
    passOnce(*world.requests);
    EXPECT_TRUE(QFile::exists(folder + u("/z-quiet.done"))) << "in the first pass";
    int busyAnswered = 0;
    for (int i = 0; i < 3 * RequestPass::kRequestsPerPass; ++i)
        busyAnswered += QFile::exists(folder + u("/0-busy-%1.done").arg(i, 3, 10, QLatin1Char('0'))) ? 1 : 0;
    EXPECT_LT(busyAnswered, 3 * RequestPass::kRequestsPerPass) << "not all of the busy chat's went first";
}

// Requests that each need the main thread's answer are taken a bounded number per pass; the
// rest wait for the next passes, and each is answered once.
TEST(AutomationRequests, APassAnswersABoundedNumberOfRequests)
{
    DoorWorld world(u("autodoor-cap"));
    const QString token = world.token(world.chatWorkingIn(u("run-1"), u("one")));
    world.model().automationDoor().start(world.fixture.engineState);
    const QString folder = world.folder();
    constexpr int kRequests = 40;
    for (int i = 0; i < kRequests; ++i)
        writeRequest(folder + u("/r-%1.json").arg(i, 2, 10, QLatin1Char('0')),
                            QJsonDocument(QJsonObject{{u("op"), u("list")}, {u("project"), world.project}, {u("turn"), token}})
                                .toJson());
    const auto answered = [&] {
        int count = 0;
        for (int i = 0; i < kRequests; ++i)
            count += QFile::exists(folder + u("/r-%1.done").arg(i, 2, 10, QLatin1Char('0'))) ? 1 : 0;
        return count;
    };
    int before = 0;
    for (int pass = 1; pass <= 10 && before < kRequests; ++pass) {
        passOnce(*world.requests);
        const int now = answered();
        EXPECT_LE(now - before, RequestPass::kRequestsPerPass) << "pass " << pass;
        EXPECT_GT(now, before) << "pass " << pass;
        before = now;
    }
    EXPECT_EQ(before, kRequests);
}

// The listing and the reading run on another thread: while a pass is held there, this
// thread's event loop goes on.
TEST(AutomationRequests, ThePassListsAndReadsOffTheMainThread)
{
    DoorWorld world(u("autodoor-thread"));
    const QString token = world.token(world.chatWorkingIn(u("run-1"), u("one")));
    world.model().automationDoor().start(world.fixture.engineState);
    ASSERT_TRUE(waitFor("the timer's pass", [&] { return !world.requests->passRunning(); }));
    writeRequest(world.folder() + u("/held.json"),
                        QJsonDocument(QJsonObject{{u("op"), u("list")}, {u("project"), world.project}, {u("turn"), token}}).toJson());
    QSemaphore entered;
    QSemaphore release;
    std::atomic<QThread*> lister{nullptr};
    RequestPass::setListingProbe([&] {
        lister = QThread::currentThread();
        entered.release();
        // A deadline, so a pass held on the main thread fails instead of hanging.
        release.tryAcquire(1, 30000);
    });
    bool ended = false;
    world.requests->pollRequests([&] { ended = true; });
    ASSERT_TRUE(waitFor("the pass to list", [&] { return entered.available() > 0; }));
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    EXPECT_TRUE(waitFor("the event loop while the pass lists", [&] { return ticked; }));
    EXPECT_FALSE(ended);
    EXPECT_NE(lister.load(), QThread::currentThread());
    RequestPass::setListingProbe({});
    release.release(100);
    ASSERT_TRUE(waitFor("the pass", [&] { return ended; }));
    EXPECT_TRUE(parsed(readFile(world.folder() + u("/held.done"))).toObject().value(u("ok")).toBool());
}

TEST(AutomationRequests, TheHeartbeatFollowsEveryTwelfthPass)
{
    DoorWorld world(u("autodoor-heartbeat"));
    world.model().automationDoor().start(world.fixture.engineState);
    const QString heartbeat = world.folder() + u("/service.json");
    RequestFolderService::flushHeartbeats();
    ASSERT_TRUE(QFile::exists(heartbeat)) << "written at start";
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(QFile::remove(heartbeat));
        for (int pass = 1; pass < AutomationRequests::kPassesPerHeartbeat; ++pass) {
            world.requests->tick();
            RequestFolderService::flushHeartbeats();
            EXPECT_FALSE(QFile::exists(heartbeat)) << "pass " << pass;
        }
        world.requests->tick();
        RequestFolderService::flushHeartbeats();
        EXPECT_TRUE(QFile::exists(heartbeat)) << "round " << round;
    }
    EXPECT_EQ(parsed(readFile(heartbeat)).toObject().value(u("pid")).toInteger(), QCoreApplication::applicationPid());
}

// A pass that starts while a request is being handled leaves that request alone.
TEST(AutomationRequests, ARequestBeingHandledIsNotTakenAgain)
{
    DoorWorld world(u("autodoor-inflight"));
    const QString token = world.token(world.chatWorkingIn(u("run-1"), u("one")));
    world.model().automationDoor().start(world.fixture.engineState);
    const QString folder = world.folder();
    writeRequest(folder + u("/a.json"), QJsonDocument(QJsonObject{{u("op"), u("create")}, {u("project"), world.project},
                                                               {u("turn"), token}, {u("name"), u("Once")},
                                                               {u("brief"), u("Test.")}, {u("when"), u("manual")}})
                                        .toJson());
    bool nested = false;
    world.neighbours.whileHandling = [&] {
        nested = true;
        world.requests->pollRequests(); // a pass under way: this one does not start
    };
    passOnce(*world.requests);
    EXPECT_TRUE(nested);
    EXPECT_EQ(world.model().automations().automations().size(), 1u);
    EXPECT_TRUE(parsed(readFile(folder + u("/a.done"))).toObject().value(u("ok")).toBool());
}

} // namespace
} // namespace orvane::test
