// Claude turns delivered through a scripted engine: the relay into a live session, a fresh
// start, and refusals and failures of either shown as failures on the message itself.
#include "DeliveryTestSupport.h"

#include "agents/ClaudeCodeConfig.h"
#include "base/FolderLock.h"
#include "chat/delivery/SessionStart.h"
#include "chat/resend/ChatResend.h"
#include "core/services/AutomationDoor.h"

#include "persistence/EventLog.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orvane::test {
namespace {

using Delivery = ConversationEntry::Delivery;

TEST(ClaudeDelivery, RelaysIntoTheLiveSessionWithoutStarting)
{
    DeliveryFixture f(QStringLiteral("dl-live"));
    f.bindLiveSession(QStringLiteral("sess-1"));
    f.engine.answer(QStringLiteral("worker-send.sh"), "TIER=live\n", {}, 0);

    const QUuid id = f.sendAndWait(QStringLiteral("-n looks like an option"));

    EXPECT_EQ(f.mark(id), std::nullopt);
    EXPECT_TRUE(f.state.confirmedDeliveries().contains(id));
    EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 0);
    const QStringList args = f.engine.lastArguments(QStringLiteral("worker-send.sh")).value_or(QStringList{});
    ASSERT_GE(args.size(), 11);
    EXPECT_EQ(args.mid(0, 6), (QStringList{QStringLiteral("--mode"), QStringLiteral("conversation"),
                                           QStringLiteral("--message-id"), id.toString(QUuid::WithoutBraces).toUpper(),
                                           QStringLiteral("--pipeline"), QStringLiteral("plain")}));
    EXPECT_TRUE(args.contains(QStringLiteral("sess-1")));
    EXPECT_EQ(args.last(), QStringLiteral("-n looks like an option"));
    const auto env = f.engine.lastVariables(QStringLiteral("worker-send.sh"));
    EXPECT_TRUE(QFileInfo::exists(env.value(QStringLiteral("SUPERVISOR_CHAT_CONTEXT_FILE"))));
    EXPECT_TRUE(env.contains(QStringLiteral("SUPERVISOR_EXTRA_DIRS_FILE")));
    EXPECT_EQ(env.value(QStringLiteral("SUPERVISOR_RUN_ENV_FROM_APP")), QStringLiteral("1"));
    // A repository with a commit is no plain folder.
    EXPECT_FALSE(env.contains(QStringLiteral("SUPERVISOR_PLAIN_FOLDER")));
    EXPECT_EQ(f.calls->refreshes, 1);
    EXPECT_TRUE(f.error().isEmpty());
}

// One argument holds at most 128 KiB on Linux: a longer text must still reach the engine.
TEST(ClaudeDelivery, TextLongerThanOneArgumentStillGoes)
{
    DeliveryFixture f(QStringLiteral("dl-long"));
    f.bindLiveSession(QStringLiteral("sess-long"));
    f.engine.answer(QStringLiteral("worker-send.sh"), "TIER=live\n", {}, 0);
    const QString text(200 * 1024, QLatin1Char('x'));

    const QUuid id = f.sendAndWait(text);

    EXPECT_EQ(f.mark(id), std::nullopt);
    const QStringList args = f.engine.lastArguments(QStringLiteral("worker-send.sh")).value_or(QStringList{});
    for (const QString& arg : args)
        EXPECT_LT(arg.size(), 128 * 1024);
    EXPECT_TRUE(f.engine.lastVariables(QStringLiteral("worker-send.sh")).contains(QStringLiteral("SUPERVISOR_MESSAGE_FILE")));
}

TEST(ClaudeDelivery, StartsASessionThenRelays)
{
    DeliveryFixture f(QStringLiteral("dl-start"), DeliveryFixture::shortWaits(), /*git=*/false);
    f.engine.answer(QStringLiteral("corvathane.sh"), "started\n", {}, 0);
    f.engine.answer(QStringLiteral("worker-send.sh"), "TIER=live\n", {}, 0);

    const QUuid id = QUuid::createUuid();
    f.sending->sendToChat(QStringLiteral("hello"), {}, f.product.id, f.chat.id, id, ChatSending::WorkedOn::Mark);
    ASSERT_TRUE(waitFor("the start command", [&] { return f.engine.runs(QStringLiteral("corvathane.sh")) == 1; }));
    // The engine registers the session as the start ends.
    f.writeInstance(QStringLiteral("fresh-session"));
    ASSERT_TRUE(waitFor("the delivery's end", [&] { return !f.model->sendingChatIDs().contains(f.chat.id); }));

    EXPECT_EQ(f.mark(id), std::nullopt);
    EXPECT_TRUE(f.model->startingChats().isEmpty());
    const auto bound = f.model->conversations().chat(f.chat.id)->session;
    ASSERT_TRUE(bound.has_value());
    EXPECT_EQ(bound->claudeSessionID, QStringLiteral("fresh-session"));

    EXPECT_EQ(f.engine.lastArguments(QStringLiteral("corvathane.sh")),
              (QStringList{QStringLiteral("start"), f.folder, QStringLiteral("--no-attach")}));
    const auto startEnv = f.engine.lastVariables(QStringLiteral("corvathane.sh"));
    EXPECT_EQ(startEnv.value(QStringLiteral("SUPERVISOR_HANDSHAKE_WAIT")), QStringLiteral("12"));
    EXPECT_EQ(startEnv.value(QStringLiteral("SUPERVISOR_SCREEN_ANSWER_WAIT")), QStringLiteral("420"));
    EXPECT_TRUE(QFileInfo::exists(startEnv.value(QStringLiteral("SUPERVISOR_CHAT_CONTEXT_FILE"))));
    // A folder without git in an ordinary chat is a plain folder, signed before the relay.
    EXPECT_EQ(startEnv.value(QStringLiteral("SUPERVISOR_PLAIN_FOLDER")), QStringLiteral("1"));
    EXPECT_EQ(f.engine.lastVariables(QStringLiteral("worker-send.sh")).value(QStringLiteral("SUPERVISOR_PLAIN_FOLDER")),
              QStringLiteral("1"));
    EXPECT_FALSE(QDir(f.base.engineState + QStringLiteral("/plain-folders")).isEmpty());
    // The message itself is never carried by the start.
    EXPECT_FALSE(f.engine.lastArguments(QStringLiteral("corvathane.sh"))->contains(QStringLiteral("hello")));
    EXPECT_TRUE(f.engine.lastArguments(QStringLiteral("worker-send.sh"))->contains(QStringLiteral("fresh-session")));
    // The session's secret for the request door: the chat's token while this session lasts.
    const QString token = startEnv.value(QStringLiteral("ORVANE_CHAT_TURN"));
    EXPECT_EQ(f.model->automationDoor().sessionTokens().chatOf(token), f.chat.id);
    EXPECT_EQ(f.engine.lastVariables(QStringLiteral("worker-send.sh")).value(QStringLiteral("ORVANE_CHAT_TURN")), token);
}

// A session is not started on an engine being replaced: the start waits, then goes on.
TEST(ClaudeDelivery, ASessionStartWaitsWhileTheEngineIsBusy)
{
    DeliveryFixture f(QStringLiteral("dl-busy"), DeliveryFixture::shortWaits(), /*git=*/false);
    f.engine.answer(QStringLiteral("corvathane.sh"), "started\n", {}, 0);
    f.engine.answer(QStringLiteral("worker-send.sh"), "TIER=live\n", {}, 0);
    f.calls->engineBusy = true;

    const QUuid id = QUuid::createUuid();
    f.sending->sendToChat(QStringLiteral("hello"), {}, f.product.id, f.chat.id, id, ChatSending::WorkedOn::Mark);
    ASSERT_TRUE(waitFor("the start to wait", [&] { return !f.calls->heldWork.empty(); }));
    // Held before the command: nothing reached the engine, the message is still on its way.
    EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 0);
    EXPECT_TRUE(f.model->sendingChatIDs().contains(f.chat.id));
    EXPECT_NE(f.mark(id), std::optional(ConversationEntry::Delivery::Failed));

    f.calls->engineBusy = false;
    auto held = std::exchange(f.calls->heldWork, {});
    for (auto& work : held)
        work();
    ASSERT_TRUE(waitFor("the start command", [&] { return f.engine.runs(QStringLiteral("corvathane.sh")) == 1; }));
    f.writeInstance(QStringLiteral("fresh-session"));
    ASSERT_TRUE(waitFor("the delivery's end", [&] { return !f.model->sendingChatIDs().contains(f.chat.id); }));
    EXPECT_EQ(f.mark(id), std::nullopt);
    EXPECT_EQ(f.model->conversations().chat(f.chat.id)->session->claudeSessionID, QStringLiteral("fresh-session"));
}

// An instance of the folder that no chat holds is adopted without any engine command.
TEST(ClaudeDelivery, AdoptsAnUnclaimedInstance)
{
    DeliveryFixture f(QStringLiteral("dl-adopt"));
    f.writeInstance(QStringLiteral("orphan"));
    SupervisorSnapshot snapshot;
    SupervisorInstance instance;
    instance.slug = f.instanceName();
    instance.projectPath = CanonicalPaths::resolve(f.folder);
    instance.sessionID = QStringLiteral("orphan");
    snapshot.instances = {instance};
    f.model->setSnapshot(snapshot);
    f.engine.answer(QStringLiteral("worker-send.sh"), "TIER=live\n", {}, 0);

    const QUuid id = f.sendAndWait(QStringLiteral("hi"));

    EXPECT_EQ(f.mark(id), std::nullopt);
    EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 0);
    EXPECT_EQ(f.model->conversations().chat(f.chat.id)->session->claudeSessionID, QStringLiteral("orphan"));
}

// Each refusal of the start holds or fails the message itself; the relay never runs and the
// chat is neither starting nor sending afterwards.
TEST(ClaudeDelivery, StartRefusalsAreFailuresOfTheMessage)
{
    struct Case {
        const char* name;
        QByteArray output;
        int status;
        std::function<void(DeliveryFixture&)> check;
    };
    const std::vector<Case> cases{
        {"no git", "no git\n", 76,
         [](DeliveryFixture& f) {
             EXPECT_EQ(f.holds.gitConsentBlocked().value(f.chat.id), f.folder);
             EXPECT_TRUE(f.error().isEmpty());
         }},
        {"uncommitted changes", "dirty\n", 77,
         [](DeliveryFixture& f) { EXPECT_TRUE(f.holds.dirtyTreeBlocked().contains(f.chat.id)); }},
        {"screen question", "waited\nhandshake-blocked=screen\n", 1,
         [](DeliveryFixture& f) {
             EXPECT_TRUE(f.error().startsWith(QStringLiteral("Claude Code asked something on its own screen")));
             EXPECT_TRUE(f.sendingCalls->repairs.isEmpty());
         }},
        {"missing tool", "start-refused=tool:jq\n", 1,
         [](DeliveryFixture& f) { EXPECT_EQ(f.holds.toolBlocked().value(f.chat.id), QStringLiteral("jq")); }},
        {"engine failure", "tmux: server exited unexpectedly\n", 1,
         [](DeliveryFixture& f) {
             EXPECT_EQ(f.error().trimmed(), QStringLiteral("tmux: server exited unexpectedly"));
             ASSERT_EQ(f.sendingCalls->repairs.size(), 1);
             EXPECT_EQ(f.sendingCalls->repairs[0].errorKey, QStringLiteral("chat.start_failed"));
             EXPECT_EQ(f.sendingCalls->repairs[0].mode, 0);
         }},
        // Exit 0 but no instance appeared: still a failed start, never a delivered message.
        {"no instance after success", "", 0,
         [](DeliveryFixture& f) {
             EXPECT_EQ(f.error(), QStringLiteral("Corvathane did not start."));
             ASSERT_EQ(f.sendingCalls->repairs.size(), 1);
             EXPECT_EQ(f.sendingCalls->repairs[0].errorKey, QStringLiteral("chat.start_failed"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeliveryFixture f(QStringLiteral("dl-refuse"));
        f.engine.answer(QStringLiteral("corvathane.sh"), c.output, {}, c.status);
        const QUuid id = f.sendAndWait(QStringLiteral("fix the login"));
        EXPECT_EQ(f.mark(id), Delivery::Failed);
        EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 1);
        EXPECT_EQ(f.engine.runs(QStringLiteral("worker-send.sh")), 0);
        EXPECT_TRUE(f.model->startingChats().isEmpty());
        EXPECT_EQ(f.model->conversations().chat(f.chat.id)->session, std::nullopt);
        for (const ChatRepairRequest& repair : f.sendingCalls->repairs)
            EXPECT_EQ(repair.entryID, id); // the notice names the message that failed
        c.check(f);
    }
}

// What the relay answers decides the mark; failures are never shown as delivered.
TEST(ClaudeDelivery, RelayAnswersSetTheMark)
{
    struct Case {
        const char* name;
        QByteArray output;
        int status;
        std::optional<Delivery> mark;
        std::optional<QString> key;
    };
    const std::vector<Case> cases{
        {"uncertain", "TIER=live\n", 2, Delivery::Queued, std::nullopt},
        {"queued", "TIER=queued\n", 2, Delivery::Queued, std::nullopt},
        {"conflict", "TIER=conflict\n", 4, Delivery::Failed, std::nullopt},
        {"cannot resume", "TIER=none\n", 3, Delivery::Failed, QStringLiteral("chat.resume_failed")},
        {"refused before handing over", "worker-send: cannot write\n", 1, Delivery::Failed,
         QStringLiteral("chat.delivery_failed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeliveryFixture f(QStringLiteral("dl-relay"));
        f.bindLiveSession(QStringLiteral("sess-r"));
        f.engine.answer(QStringLiteral("worker-send.sh"), c.output, {}, c.status);
        const QUuid id = f.sendAndWait(QStringLiteral("again"));
        EXPECT_EQ(f.mark(id), c.mark);
        EXPECT_FALSE(f.state.confirmedDeliveries().contains(id));
        if (c.key) {
            ASSERT_EQ(f.sendingCalls->repairs.size(), 1);
            EXPECT_EQ(f.sendingCalls->repairs[0].errorKey, c.key);
            EXPECT_EQ(f.sendingCalls->repairs[0].entryID, id);
        }
        if (c.mark == Delivery::Failed)
            EXPECT_FALSE(f.error().isEmpty());
    }
}

// The live session's own refusal (a key refused, a sign-in run out) comes from its transcript,
// on a busy machine before the engine has answered the typing of the message it refused. The
// answer that comes after it keeps the message failed, with its error and its Send again:
// the typing is held until the refusal is in, so this order comes every time.
TEST(ClaudeDelivery, ARefusalReadBeforeTheTypingsAnswerKeepsTheMessageFailed)
{
    for (const SignInBlock::Cause cause : {SignInBlock::Cause::KeyRefused, SignInBlock::Cause::SignInExpired}) {
        DeliveryFixture f(QStringLiteral("dl-refused"));
        f.bindLiveSession(QStringLiteral("sess-k"));
        const QString started = f.engine.root() + QStringLiteral("/typing-started");
        const QString go = f.engine.root() + QStringLiteral("/typing-go");
        // The engine's typing, answered only once the test lets it.
        const QString program = f.engine.root() + QStringLiteral("/bin/worker-send.sh");
        writeFile(program, "#!/bin/bash\n: > '" + started.toUtf8() + "'\nfor i in $(seq 1200); do [ -e '" + go.toUtf8()
                               + "' ] && break; sleep 0.05; done\necho TIER=live\nexit 0\n");
        ASSERT_TRUE(QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        const QUuid id = QUuid::createUuid();
        f.sending->sendToChat(QStringLiteral("Hello there"), {}, f.product.id, f.chat.id, id, ChatSending::WorkedOn::Mark);
        ASSERT_TRUE(waitFor("the typing under way", [&] { return QFile::exists(started); }));
        // As the sign-in watch reads the refusal off the transcript: the block names the
        // message, which fails, and the chat says why.
        f.holds.setSignInBlocked(f.chat.id, SignInBlock{QUuid::createUuid(), id, cause});
        f.model->conversations().setDelivery(id, Delivery::Failed);
        f.model->editChatErrors([&](QHash<QUuid, QString>& errors) { errors.insert(f.chat.id, QStringLiteral("never answered")); });
        writeFile(go, {});
        ASSERT_TRUE(waitFor("the delivery's end", [&] { return !f.model->sendingChatIDs().contains(f.chat.id); }));
        EXPECT_EQ(f.mark(id), Delivery::Failed);
        EXPECT_EQ(f.error(), QStringLiteral("never answered"));
    }
}

// The engine refuses a message its pipeline cannot take (here before the application knew,
// its library not yet read): the message stays unsent with the picker's words and a way to
// the pipeline, and nothing is repaired or reported as a failed delivery.
TEST(ClaudeDelivery, APipelineTheEngineRefusesKeepsTheMessageUnsentWithoutARepair)
{
    const QByteArray answer = readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/fixtures/engine/pipeline-refused.txt"));
    ASSERT_TRUE(answer.startsWith("pipeline-refused="));
    DeliveryFixture f(QStringLiteral("dl-pipeline-refused"));
    f.model->conversations().setPipelineID(QStringLiteral("mine"), f.chat.id);
    f.bindLiveSession(QStringLiteral("sess-p"));
    f.engine.answer(QStringLiteral("worker-send.sh"), answer, {}, 1);

    const QUuid id = f.sendAndWait(QStringLiteral("do it"));

    EXPECT_EQ(f.mark(id), Delivery::Failed);
    EXPECT_EQ(f.model->conversations().entry(id)->text, QStringLiteral("do it"));
    EXPECT_EQ(f.error(), QStringLiteral("This pipeline cannot run as it is. Open it to see why. (switched off)"));
    EXPECT_TRUE(f.sendingCalls->repairs.empty());
    const auto toast = std::find_if(f.model->toasts().cbegin(), f.model->toasts().cend(), [&](const ToastMessage& t) {
        return t.text == f.error();
    });
    ASSERT_NE(toast, f.model->toasts().cend());
    ASSERT_EQ(toast->actions.size(), 1);
    EXPECT_EQ(toast->actions[0].title, QStringLiteral("Open the pipeline"));
    toast->actions[0].perform();
    EXPECT_EQ(f.model->route(), Route::pipelineRoute(QStringLiteral("mine")));
}

TEST(ClaudeDelivery, NoFolderRefusesWithoutTheEngine)
{
    DeliveryFixture f(QStringLiteral("dl-nofolder"));
    const Product bare = f.model->products().createProduct(QStringLiteral("Bare"), {}, QString());
    const Chat chat = f.model->conversations().createChat(bare.id);
    const QUuid id = QUuid::createUuid();
    f.sending->sendToChat(QStringLiteral("hi"), {}, bare.id, chat.id, id, ChatSending::WorkedOn::Mark);
    ASSERT_TRUE(waitFor("the delivery's end", [&] { return !f.model->sendingChatIDs().contains(chat.id); }));
    EXPECT_EQ(f.mark(id), Delivery::Failed);
    EXPECT_EQ(f.model->chatErrors().value(chat.id), QStringLiteral("Choose a primary project folder before sending."));
    EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")) + f.engine.runs(QStringLiteral("worker-send.sh")), 0);
}

// A folder Claude Code has not trusted stops before any command, holding the repository's
// root (the folder Claude Code asks about), not the folder inside it.
TEST(ClaudeDelivery, UntrustedFolderStopsBeforeTheStart)
{
    DeliveryFixture f(QStringLiteral("dl-trust"));
    const QString inner = f.folder + QStringLiteral("/web");
    QDir().mkpath(inner);
    const Project innerProject = f.model->projects().addProject(inner);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = QStringLiteral("Web");
    resource.projectID = innerProject.id;
    const Product product = f.model->products().createProduct(QStringLiteral("Web"), {resource}, QString());
    const Chat chat = f.model->conversations().createChat(product.id);
    const QString root = CanonicalPaths::resolve(f.folder);
    const QString config = ClaudeCodeConfig::personalFile();
    writeFile(config, QStringLiteral(R"({"hasCompletedOnboarding":true,"projects":{"%1":{"hasTrustDialogAccepted":false}}})")
                          .arg(root)
                          .toUtf8());

    const QUuid id = QUuid::createUuid();
    f.sending->sendToChat(QStringLiteral("hi"), {}, product.id, chat.id, id, ChatSending::WorkedOn::Mark);
    ASSERT_TRUE(waitFor("the delivery's end", [&] { return !f.model->sendingChatIDs().contains(chat.id); }));
    QFile::remove(config);

    EXPECT_EQ(f.mark(id), Delivery::Failed);
    EXPECT_EQ(f.holds.trustBlocked().value(chat.id), root);
    EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 0);
}

// A home where Claude Code never ran (no ".claude.json" yet) stops at the set-up gate before
// any command: Claude Code would end at its first-run check.
TEST(ClaudeDelivery, AHomeWhereClaudeCodeNeverRanStopsAtTheSetUpGate)
{
    DeliveryFixture f(QStringLiteral("dl-setup"));
    QFile::remove(ClaudeCodeConfig::personalFile());

    const QUuid id = QUuid::createUuid();
    f.sending->sendToChat(QStringLiteral("hi"), {}, f.product.id, f.chat.id, id, ChatSending::WorkedOn::Mark);
    ASSERT_TRUE(waitFor("the delivery's end", [&] { return !f.model->sendingChatIDs().contains(f.chat.id); }));

    EXPECT_EQ(f.mark(id), Delivery::Failed);
    EXPECT_TRUE(f.holds.setupBlocked().contains(f.chat.id));
    EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 0);
}

// Without Claude Code at all, its setup is not what the chat names: the engine is asked, says
// the program is missing (as its start does), and the message holds for the install card.
TEST(ClaudeDelivery, AHomeWithoutClaudeCodeSaysItIsMissingNotThatItNeedsSetUp)
{
    DeliveryFixture f(QStringLiteral("dl-no-claude"));
    QFile::remove(ClaudeCodeConfig::personalFile());
    const QByteArray path = qgetenv("PATH");
    const QString bare = makeTempDir(QStringLiteral("no-claude-path"));
    ASSERT_FALSE(ClaudeCodeConfig::isInstalledOn(bare, QDir::homePath()));
    ASSERT_TRUE(ClaudeCodeConfig::isInstalledOn(QString::fromLocal8Bit(path), QDir::homePath()));
    qputenv("PATH", bare.toLocal8Bit());
    f.engine.answer(QStringLiteral("corvathane.sh"),
                    "Claude Code (claude) is not installed or not on PATH.\nstart-refused=tool:claude\n", {}, 1);

    const QUuid id = QUuid::createUuid();
    f.sending->sendToChat(QStringLiteral("hi"), {}, f.product.id, f.chat.id, id, ChatSending::WorkedOn::Mark);
    const bool ended = waitFor("the delivery's end", [&] { return !f.model->sendingChatIDs().contains(f.chat.id); });
    qputenv("PATH", path);
    ASSERT_TRUE(ended);

    EXPECT_EQ(f.mark(id), Delivery::Failed);
    EXPECT_FALSE(f.holds.setupBlocked().contains(f.chat.id));
    EXPECT_EQ(f.holds.toolBlocked().value(f.chat.id), QStringLiteral("claude"));
    EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 1);
}

// Another chat's run in the same folder: one still working holds the message (nothing is
// stopped); a quiet one is stopped, logged, and the message goes to the chat's own session.
TEST(ClaudeDelivery, AnotherChatsRunIsReleasedOnlyWhenQuiet)
{
    enum class Holder { Busy, Quiet, AtItsPrompt };
    for (const Holder kind : {Holder::Busy, Holder::Quiet, Holder::AtItsPrompt}) {
        const bool busy = kind == Holder::Busy;
        SCOPED_TRACE(busy ? "busy" : kind == Holder::Quiet ? "quiet" : "idle at its prompt, its watchdog alive");
        DeliveryFixture f(QStringLiteral("dl-other"));
        Chat holder = f.model->conversations().createChat(f.product.id);
        f.model->conversations().renameChat(holder.id, QStringLiteral("Holder"));
        ChatSessionBinding holderBinding;
        holderBinding.primaryProjectID = f.product.primaryProjectID();
        holderBinding.projectPath = f.folder;
        holderBinding.claudeSessionID = QStringLiteral("other-s");
        f.model->conversations().setSession(holderBinding, holder.id);
        ChatSessionBinding mine = holderBinding;
        mine.claudeSessionID = QStringLiteral("mine");
        f.model->conversations().setSession(mine, f.chat.id);
        f.writeInstance(QStringLiteral("other-s"));
        SupervisorSnapshot snapshot;
        SupervisorInstance instance;
        instance.slug = f.instanceName();
        instance.projectPath = CanonicalPaths::resolve(f.folder);
        instance.session = QStringLiteral("corvathane-") + f.instanceName();
        instance.sessionID = QStringLiteral("other-s");
        if (busy)
            instance.workerStatus = QStringLiteral("busy");
        if (kind == Holder::AtItsPrompt) {
            // Live and answered a moment ago: Claude Code's own status says it waits at its prompt.
            instance.watchdogAlive = true;
            instance.lastActivity = kNow.addSecs(-5);
            instance.workerStatus = QStringLiteral("idle");
        }
        snapshot.instances = {instance};
        f.model->setSnapshot(snapshot);
        f.engine.answer(QStringLiteral("corvathane.sh"), "stopped\n", {}, 0);
        f.engine.answer(QStringLiteral("worker-send.sh"), "TIER=resumed\n", {}, 0);
        const int eventsBefore = int(f.model->events().events().size());

        const QUuid id = QUuid::createUuid();
        f.sending->sendToChat(QStringLiteral("go"), {}, f.product.id, f.chat.id, id, ChatSending::WorkedOn::Mark);
        if (!busy) {
            // The engine's stop takes the instance away.
            ASSERT_TRUE(waitFor("the stop", [&] { return f.engine.runs(QStringLiteral("corvathane.sh")) == 1; }));
            orvane::test::removeTree(f.base.engineState + QStringLiteral("/instances/") + f.instanceName());
        }
        ASSERT_TRUE(waitFor("the delivery's end", [&] { return !f.model->sendingChatIDs().contains(f.chat.id); }));

        if (busy) {
            EXPECT_EQ(f.mark(id), Delivery::Failed);
            EXPECT_EQ(f.holds.handoffBlocked().value(f.chat.id).holderTitle, QStringLiteral("Holder"));
            EXPECT_TRUE(f.holds.handoffBlocked().value(f.chat.id).resumesOwnSession);
            EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 0);
            EXPECT_EQ(f.engine.runs(QStringLiteral("worker-send.sh")), 0);
        } else {
            EXPECT_EQ(f.mark(id), std::nullopt);
            EXPECT_EQ(f.engine.lastArguments(QStringLiteral("corvathane.sh")).value_or(QStringList{}).value(0),
                      QStringLiteral("stop"));
            EXPECT_TRUE(f.engine.lastArguments(QStringLiteral("worker-send.sh"))->contains(QStringLiteral("mine")));
            ASSERT_EQ(int(f.model->events().events().size()), eventsBefore + 1);
            const auto& events = f.model->events().events();
            EXPECT_TRUE(std::any_of(events.cbegin(), events.cend(), [](const AppEvent& e) {
                return e.title == QStringLiteral("Прибрав зупинену роботу «Holder» — вона нічого не робила");
            }));
        }
    }
}

// A copy whose engine folder another copy holds sends nothing to that engine: the message stays
// in the chat, marked not sent with the reason, and goes when it is sent again once this copy
// has taken the engine over.
TEST(ClaudeDelivery, ACopyThatDoesNotDriveTheEngineKeepsTheMessageUntilItDoes)
{
    DeliveryFixture f(QStringLiteral("dl-held"));
    f.bindLiveSession(QStringLiteral("sess-h"));
    f.engine.answer(QStringLiteral("worker-send.sh"), "TIER=live\n", {}, 0);
    f.model->engineLock().release();
    auto otherCopy = std::make_unique<FolderLock>();
    ASSERT_EQ(otherCopy->take(f.base.engineState), FolderLock::Hold::Held);
    ASSERT_FALSE(f.model->takeEngineLock(f.base.engineState));

    const QUuid id = f.sendAndWait(QStringLiteral("keep me"));
    EXPECT_EQ(f.engine.runs(QStringLiteral("worker-send.sh")), 0);
    EXPECT_EQ(f.engine.runs(QStringLiteral("corvathane.sh")), 0);
    ASSERT_TRUE(f.model->conversations().entry(id));
    EXPECT_EQ(f.model->conversations().entry(id)->text, QStringLiteral("keep me"));
    EXPECT_EQ(f.mark(id), Delivery::Failed);
    EXPECT_EQ(f.error(), QStringLiteral("Another copy of Orvane drives the engine in this folder; nothing was sent."));

    otherCopy.reset();
    ASSERT_TRUE(f.model->takeEngineLock(f.base.engineState));
    ChatResend resend(*f.model, f.holds, f.state, *f.sending, *f.sessions);
    resend.resendChatEntry(id);
    ASSERT_TRUE(waitFor("the message delivered", [&] {
        return f.state.confirmedDeliveries().contains(id) && !f.model->sendingChatIDs().contains(f.chat.id);
    }));
    EXPECT_EQ(f.mark(id), std::nullopt);
    EXPECT_EQ(f.engine.runs(QStringLiteral("worker-send.sh")), 1);
    EXPECT_EQ(f.engine.lastArguments(QStringLiteral("worker-send.sh")).value_or(QStringList{}).last(),
              QStringLiteral("keep me"));
}

} // namespace
} // namespace orvane::test
