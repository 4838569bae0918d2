// A message's whole road through one running model, as the application wires it: the chats
// made with the model's run, the engine the application carries (its own scripts, Claude Code
// played by the fake `claude` in a private tmux server), the run's poll loop following the
// transcript and checking deliveries, and Codex played from recorded output.
#include "chat/gates/ChatHolds.h"
#include "codex/CodexTestSupport.h"
#include "core/CoreTestSupport.h"

#include "chat/ChatArea.h"
#include "agents/ClaudeCodeConfig.h"
#include "chat/ChatState.h"
#include "chat/gates/KeyApproval.h"
#include "chat/gates/StartGates.h"
#include "chat/resend/ChatResend.h"
#include "chat/folders/ChatFolders.h"
#include "chat/phase/ChatPhase.h"
#include "chat/sync/DeliveryCheck.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sending/ChatSending.h"
#include "chat/uncommitted/DirtyTreeGate.h"
#include "chat/uncommitted/FolderWatchers.h"
#include "chat/controls/ModelComposerServices.h"
#include "chat/views/conversation/ModelEntryOperations.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "core/ModelRun.h"
#include "core/Refresher.h"
#include "core/ReplaceableRunners.h"
#include "engine/EngineTestSupport.h"
#include "engine/TmuxServer.h"
#include "engine/files/InstanceNames.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "support/EngineCopy.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>

namespace orvane::test::chatroad {

using Kind = ConversationEntry::Kind;

// The engine the application carries, in the source tree.
QString engineResource()
{
    return qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/resources/engine");
}

// The carried engine counts as installed; Codex's model list is empty.
struct RoadOutside final : ModelRunNeighbours {
    EngineInstaller::State engineState() const override { return EngineInstaller::Ready{engineResource()}; }
    void loadCodexModels(QObject*, std::function<void(const CodexModelCatalog&)> done) override
    {
        done(CodexModelCatalog{});
    }
};

// A model over fresh state folders with its run and chats made as the application makes
// them, started with its poll loop on the shortest period; one product over one git folder.
struct ChatRoad {
    // Seconds the model's clock runs ahead of the real one.
    std::atomic<qint64> skew = 0;
    TmuxServer tmux;
    EngineLink engine;
    QString engineState;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ModelRun> run;
    ChatArea* chats = nullptr;
    QString folder;
    QString other;
    Product product;

    ChatRoad(const QString& name, ChatEngineMode mode)
        : engineState(makeTempDir(name + u("-engine")))
    {
        claudeCodeSetUp();
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
        AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        settings.chatMode = mode;
        settings.pollSeconds = AppSettings::kMinPollSeconds;
        model = std::make_unique<AppModel>(ModelCreation::openParts(makeTempDir(name + u("-state")), settings),
                                           settings, [this] { return QDateTime::currentDateTimeUtc().addSecs(skew); });
        ModelRun::Options options;
        options.outside = std::make_unique<RoadOutside>();
        ChatArea::Run made = ChatArea::createRun(*model, std::move(options));
        run = std::move(made.run);
        chats = made.chats;

        folder = gitFolder(name + u("-folder"));
        other = gitFolder(name + u("-other"));
        product = model->products().createProduct(u("Shop"), {resource(u("App"), folder), resource(u("Docs"), other)},
                                                  QString());
        run->start();
    }

    ~ChatRoad()
    {
        run->stop();
        waitFor("the last refresh to end", [&] { return !run->refresher().running(); });
        // The engine's sessions and their watchdogs end with the test.
        runOffMain({.script = u("bash \"$1/bin/corvathane.sh\" stop --all >/dev/null 2>&1; "
                                "for f in \"$2\"/instances/*/watchdog.pid; do [ -f \"$f\" ] && kill \"$(cat \"$f\")\" 2>/dev/null; done; true"),
                    .args = {engineResource(), engineState},
                    .timeout = 60});
        run.reset();
        model.reset();
    }

    // A git repository with one commit.
    static QString gitFolder(const QString& name)
    {
        const QString path = makeTempDir(name);
        const CommandResult git = runOffMain(
            {.script = u("git init -q \"$1\" && git -C \"$1\" -c user.email=t@example.org -c user.name=t commit -q "
                         "--allow-empty -m init"),
             .args = {path},
             .timeout = 60});
        EXPECT_EQ(git.exitCode, 0) << git.stderr.toStdString();
        return path;
    }
    ProductResource resource(const QString& name, const QString& path) const
    {
        ProductResource r;
        r.id = QUuid::createUuid();
        r.name = name;
        r.projectID = model->projects().addProject(path).id;
        return r;
    }

    [[nodiscard]] ConversationStore& store() const { return model->conversations(); }
    [[nodiscard]] Chat chat() const { return *store().chat(store().currentChat(product.id).id); }
    [[nodiscard]] ConversationEntry entry(const QUuid& id) const { return *store().entry(id); }

    QUuid send(const QString& text) const
    {
        const QUuid id = QUuid::createUuid();
        chats->sending().sendToChat(text, {}, product.id, chat().id, id, ChatSending::WorkedOn::Mark);
        return id;
    }

    [[nodiscard]] bool idle() const { return !model->sendingChatIDs().contains(chat().id); }

    // The same, for a chat named by its id (a product may hold several).
    QUuid sendTo(const QUuid& chatID, const QString& text) const
    {
        const QUuid id = QUuid::createUuid();
        chats->sending().sendToChat(text, {}, product.id, chatID, id, ChatSending::WorkedOn::Mark);
        return id;
    }
    [[nodiscard]] bool idle(const QUuid& chatID) const { return !model->sendingChatIDs().contains(chatID); }
    [[nodiscard]] bool answeredIn(const QUuid& chatID, const QString& prompt) const
    {
        for (const ConversationEntry& e : store().entriesInChat(chatID)) {
            if (e.kind == Kind::Foreman && e.text == u("fake claude answer to: ") + prompt)
                return true;
        }
        return false;
    }

    // The chat's entries of one kind, oldest first.
    [[nodiscard]] QStringList texts(Kind kind) const
    {
        QStringList found;
        for (const ConversationEntry& e : store().entriesInChat(chat().id)) {
            if (e.kind == kind)
                found.append(e.text);
        }
        return found;
    }
    // The newest answer that quotes `part` of its prompt.
    [[nodiscard]] std::optional<QString> answerWith(const QString& part) const
    {
        const QStringList answers = texts(Kind::Foreman);
        for (auto it = answers.crbegin(); it != answers.crend(); ++it) {
            if (it->contains(part))
                return *it;
        }
        return std::nullopt;
    }
    [[nodiscard]] bool answered(const QString& prompt) const
    {
        return texts(Kind::Foreman).contains(u("fake claude answer to: ") + prompt);
    }

    // What Claude Code's own status file of the chat's session says ("idle", "busy").
    [[nodiscard]] QString workerStatus() const
    {
        const QString session = u("corvathane-") + InstanceNames::instanceName(folder);
        const QDir sessions(QDir::homePath() + u("/.claude/sessions"));
        for (const QString& name : sessions.entryList({u("*.json")}, QDir::Files)) {
            const QJsonObject status = QJsonDocument::fromJson(readFile(sessions.filePath(name))).object();
            if (status.value(u("tmux")).toString().startsWith(session + u(":")))
                return status.value(u("status")).toString();
        }
        return QString();
    }
};

// Sets an environment variable (seen by the engine and the agents it starts) for one scope.
class ScopedVariable final {
public:
    ScopedVariable(const char* name, const QString& value)
        : m_name(name)
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedVariable() { qunsetenv(m_name); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
};

// The refresh's other reactions, counted.
struct CountedNeighbours final : RefreshNeighbours {
    explicit CountedNeighbours(int& checks)
        : checks(checks)
    {
    }
    void checkFollowedChats(const SupervisorSnapshot&) override { ++checks; }
    int& checks;
};

TEST(ChatAreaWiring, TheChatsComeWithTheRunKeepItsNeighboursAndGoBeforeTheModel)
{
    ModelFixture base(u("area-life"));
    AppModel& model = base.open();
    int checks = 0;
    ModelRun::Options options;
    options.neighbours = std::make_unique<CountedNeighbours>(checks);
    auto [run, area] = ChatArea::createRun(model, std::move(options));
    ASSERT_NE(area, nullptr);
    const QPointer<ChatArea> chats(area);
    const QPointer<ChatSending> sending(&area->sending());
    const QPointer<DirtyTreeGate> gate(&area->dirtyTree());

    bool refreshed = false;
    run->refresh(Refresher::Full::No, [&] { refreshed = true; });
    ASSERT_TRUE(waitFor("one refresh", [&] { return refreshed; }));
    EXPECT_EQ(checks, 1) << "the run's own neighbours still act";

    run.reset();
    EXPECT_TRUE(chats.isNull()) << "the chats went with the run, the model is still here";
    EXPECT_TRUE(sending.isNull()) << "the sending door went with them";
    EXPECT_TRUE(gate.isNull()) << "the gate, which holds the area's resend, went with it";
}

TEST(ChatAreaWiring, CodexTurnsRunThroughTheRunnersHandedToTheArea)
{
    ModelFixture base(u("area-runners"));
    AppModel& model = base.open();
    AppSettings settings = model.settings();
    settings.chatMode = ChatEngineMode::Codex;
    model.setSettings(settings);
    ProductResource resource;
    resource.id = QUuid::createUuid();
    resource.name = u("App");
    resource.projectID = model.projects().addProject(makeTempDir(u("area-runners-folder"))).id;
    const Product product = model.products().createProduct(u("Shop"), {resource}, QString());

    // Codex stood in for: each turn is kept, registered as real turns are, and answered by the test.
    QList<CodexTurnRequest> asked;
    QList<CodexChatRunner::Done> pending;
    auto runners = std::make_unique<ReplaceableRunners>();
    runners->setRunCodexTurn([&](CodexTurnRequest request, QObject*, CodexChatRunner::Done done) {
        if (request.registerRunner)
            request.registerRunner(CodexChatRunner::create(request));
        asked.append(request);
        pending.append(std::move(done));
    });
    runners->setAutomationCommand([] { return std::optional<QString>(u("/x/bin/worker-automation.sh")); });
    auto [run, area] = ChatArea::createRun(model, {}, std::move(runners));
    ASSERT_NE(area, nullptr);

    const QUuid chatID = model.conversations().currentChat(product.id).id;
    area->sending().sendToChat(u("2+2?"), {}, product.id, chatID, QUuid::createUuid(), ChatSending::WorkedOn::Mark);
    ASSERT_TRUE(waitFor("the turn at the stand-in", [&] { return !pending.isEmpty(); }));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].prompt.contains(u("'/x/bin/worker-automation.sh' list"))) << "the area's automation lookup";
    CodexChatRunner::Outcome outcome;
    outcome.threadID = u("t-1");
    pending.takeFirst()(outcome);
    ASSERT_TRUE(waitFor("the chat done sending", [&] { return !model.sendingChatIDs().contains(chatID); }));
    run.reset();
}

TEST(ChatRoad, AMessageHeldByUncommittedChangesGoesOnceTheFolderIsClean)
{
    ChatRoad road(u("road-dirty"), ChatEngineMode::Claude);
    ASSERT_TRUE(waitFor("the first refresh", [&] { return road.run->loadedOnce(); }));
    writeFile(road.folder + u("/notes.txt"), "half done\n");

    const QUuid id = road.send(u("Tidy up"));
    const QUuid chatID = road.chat().id;
    ASSERT_TRUE(waitFor("the uncommitted-changes block", [&] { return road.chats->holds().dirtyTreeBlocked().contains(chatID); },
                        std::chrono::minutes(3)));
    const DirtyTreeBlock block = road.chats->holds().dirtyTreeBlocked().value(chatID);
    EXPECT_EQ(block.entryID, id);
    EXPECT_TRUE(block.tree.dirty) << "the gate read the folder the engine refused";
    ASSERT_EQ(block.tree.files.size(), 1u);
    EXPECT_EQ(block.tree.files.front().path, u("notes.txt"));
    EXPECT_TRUE(road.chats->holds().dirtyTreeWatchers().contains(FolderWatchers::chatKey(chatID)));
    EXPECT_FALSE(road.answered(u("Tidy up")));

    // The user commits by hand; the folder's watcher sees it clean and the message goes.
    const CommandResult commit = runOffMain(
        {.script = u("git -C \"$1\" add -A && git -C \"$1\" -c user.email=t@example.org -c user.name=t commit -q -m notes"),
         .args = {road.folder},
         .timeout = 60});
    ASSERT_EQ(commit.exitCode, 0) << commit.stderr.toStdString();
    ASSERT_TRUE(waitFor("the answer once the folder is clean", [&] { return road.answered(u("Tidy up")); },
                        std::chrono::minutes(3)));
    EXPECT_FALSE(road.chats->holds().dirtyTreeBlocked().contains(chatID));
    EXPECT_EQ(road.entry(id).delivery, std::nullopt) << "the held message itself was sent, not a copy";
}

TEST(ChatRoad, AFirstMessageStartsASessionAndItsAnswerComesBackThroughTheTranscript)
{
    ChatRoad road(u("road-start"), ChatEngineMode::Claude);
    ASSERT_TRUE(waitFor("the first refresh", [&] { return road.run->loadedOnce(); }));

    const QUuid id = road.send(u("Hello there"));
    EXPECT_FALSE(road.idle()) << "the chat is marked sending from the moment the message is stored";
    ASSERT_TRUE(waitFor("the delivery's end", [&] { return road.idle(); }, std::chrono::minutes(3)));
    EXPECT_EQ(road.model->chatErrors().value(road.chat().id), QString());
    ASSERT_TRUE(road.chat().session) << "the chat is bound to the session it started";
    const ChatSessionBinding binding = *road.chat().session;
    EXPECT_TRUE(binding.claudeSessionID && !binding.claudeSessionID->isEmpty());
    EXPECT_EQ(QFileInfo(binding.projectPath).canonicalFilePath(), QFileInfo(road.folder).canonicalFilePath());

    ASSERT_TRUE(waitFor("the answer folded into the conversation", [&] { return road.answered(u("Hello there")); },
                        std::chrono::minutes(2)));
    EXPECT_TRUE(road.run->chatFeeds().contains(road.chat().id)) << "the run follows the live chat's transcript";
    EXPECT_EQ(road.entry(id).delivery, std::nullopt) << "the message is marked delivered";
    EXPECT_TRUE(road.chats->state().confirmedDeliveries().contains(id));
    // Later refreshes leave it so: the engine lists it neither queued nor failed.
    const int tick = road.model->tick();
    ASSERT_TRUE(waitFor("two more passes of the loop", [&] { return road.model->tick() >= tick + 2; }));
    EXPECT_EQ(road.entry(id).delivery, std::nullopt);
    EXPECT_EQ(road.texts(Kind::User), QStringList{u("Hello there")}) << "the transcript's prompt is not shown twice";
}

TEST(ChatRoad, MessagesToALiveSessionAreRelayedAndAQueuedOneIsConfirmedWhenTheWorkerTakesIt)
{
    const QString hold = makeTempDir(u("road-relay-hold")) + u("/hold");
    ScopedVariable holding("FAKE_CLAUDE_HOLD", hold);
    ChatRoad road(u("road-relay"), ChatEngineMode::Claude);

    road.send(u("first"));
    ASSERT_TRUE(waitFor("the session's first answer", [&] { return road.idle() && road.answered(u("first")); },
                        std::chrono::minutes(3)));
    const auto session = road.chat().session->claudeSessionID;

    // Idle: the message goes straight into the live session, no second start.
    const QUuid live = road.send(u("second"));
    ASSERT_TRUE(waitFor("the live relay's answer", [&] { return road.idle() && road.answered(u("second")); },
                        std::chrono::minutes(2)));
    EXPECT_EQ(road.entry(live).delivery, std::nullopt);
    EXPECT_EQ(road.chat().session->claudeSessionID, session) << "the same session answered";

    // Busy: the worker holds its answer, so the next message waits in the engine's queue.
    writeFile(hold, "");
    road.send(u("busy work"));
    ASSERT_TRUE(waitFor("the worker busy", [&] { return road.idle() && road.workerStatus() == u("busy"); },
                        std::chrono::minutes(2)));
    const QUuid queued = road.send(u("third"));
    ASSERT_TRUE(waitFor("the queued relay's end", [&] { return road.idle(); }, std::chrono::minutes(2)));
    EXPECT_EQ(road.entry(queued).delivery, ConversationEntry::Delivery::Queued);
    EXPECT_EQ(road.model->chatErrors().value(road.chat().id), QString());

    QFile::remove(hold);
    ASSERT_TRUE(waitFor("the queued message answered", [&] { return road.answered(u("third")); }, std::chrono::minutes(2)));
    EXPECT_TRUE(road.answered(u("busy work")));
    ASSERT_TRUE(waitFor("the delivery check's confirmation",
                        [&] { return road.entry(queued).delivery == std::nullopt; }, std::chrono::minutes(1)));
    EXPECT_EQ(road.chat().session->claudeSessionID, session);
}

TEST(ChatRoad, AMessageThatNeverReachedClaudeCodeEndsNotDeliveredAndGoesWhenSentAgain)
{
    const QString lose = makeTempDir(u("road-lost-keys")) + u("/lose");
    ScopedVariable losing("FAKE_CLAUDE_LOSE", lose);
    ScopedVariable quick("SUPERVISOR_DELIVERY_WAIT", u("2"));
    ChatRoad road(u("road-lost"), ChatEngineMode::Claude);
    road.send(u("first"));
    ASSERT_TRUE(waitFor("the session's first answer", [&] { return road.idle() && road.answered(u("first")); },
                        std::chrono::minutes(3)));

    // Claude Code takes the keys and the Enter, and the prompt never reaches its transcript.
    writeFile(lose, "");
    const QUuid lost = road.send(u("never heard"));
    ASSERT_TRUE(waitFor("the unconfirmed relay's end", [&] { return road.idle(); }, std::chrono::minutes(2)));
    EXPECT_EQ(road.entry(lost).delivery, ConversationEntry::Delivery::Queued);
    // The engine's queue does not list it, and that alone says nothing: it stays queued.
    const int tick = road.model->tick();
    ASSERT_TRUE(waitFor("three more passes of the loop", [&] { return road.model->tick() >= tick + 3; }));
    EXPECT_EQ(road.entry(lost).delivery, ConversationEntry::Delivery::Queued);

    // The lost-message time passes without it in the transcript: not delivered, to be sent again.
    road.skew = 120;
    ASSERT_TRUE(waitFor("the message marked not delivered",
                        [&] { return road.entry(lost).delivery == ConversationEntry::Delivery::Failed; },
                        std::chrono::minutes(1)));
    EXPECT_TRUE(road.texts(Kind::Event).contains(DeliveryCheck::untakenNotice(u("never heard"))))
        << "its session lives: typed, never taken";
    EXPECT_FALSE(road.answered(u("never heard")));

    QFile::remove(lose);
    road.chats->resend().resendChatEntry(lost);
    ASSERT_TRUE(waitFor("the answer once sent again", [&] { return road.idle() && road.answered(u("never heard")); },
                        std::chrono::minutes(2)));
    EXPECT_EQ(road.entry(lost).delivery, std::nullopt);
    EXPECT_TRUE(waitFor("the notice gone once the message arrived", [&] {
        return !road.texts(Kind::Event).contains(DeliveryCheck::untakenNotice(u("never heard")));
    }));
}

TEST(ChatRoad, AClaudeCodeThatDiesMidAnswerSaysTheAnswerWasCutAndSendingAgainResumesTheConversation)
{
    const QString die = makeTempDir(u("road-died-keys")) + u("/die");
    ScopedVariable dying("FAKE_CLAUDE_DIE", die);
    ChatRoad road(u("road-died"), ChatEngineMode::Claude);
    road.send(u("first"));
    ASSERT_TRUE(waitFor("the session's first answer", [&] { return road.idle() && road.answered(u("first")); },
                        std::chrono::minutes(3)));
    const std::optional<QString> session = road.chat().session->claudeSessionID;
    ASSERT_TRUE(session);
    const QUuid chatID = road.chat().id;

    // Claude Code takes the message and dies in the middle of its answer; its tmux session goes with it.
    writeFile(die, "");
    const QUuid cut = road.send(u("a long answer please"));
    ASSERT_TRUE(waitFor("the answer told cut off",
                        [&] { return road.idle() && road.model->chatErrors().value(chatID).contains(u("cut off")); },
                        std::chrono::minutes(2)))
        << road.model->chatErrors().value(chatID).toStdString();
    EXPECT_EQ(ChatPhase(*road.model).directChatPhase(chatID).kind, DirectChatPhase::Kind::Failed)
        << "not that Corvathane replied";
    EXPECT_FALSE(road.answered(u("a long answer please")));
    // Claude Code had it (its transcript holds it): delivered, on later passes too.
    EXPECT_EQ(road.entry(cut).delivery, std::nullopt);
    const int tick = road.model->tick();
    ASSERT_TRUE(waitFor("two more passes of the loop", [&] { return road.model->tick() >= tick + 2; }));
    EXPECT_EQ(road.entry(cut).delivery, std::nullopt);

    // Sent again from the notice, the message resumes the same conversation in a new session.
    QFile::remove(die);
    const auto toast = std::find_if(road.model->toasts().begin(), road.model->toasts().end(), [&](const ToastMessage& t) {
        return t.key == ChatNotices::toastKey(chatID) && t.text.contains(u("cut off"));
    });
    ASSERT_NE(toast, road.model->toasts().end());
    const auto again = std::find_if(toast->actions.begin(), toast->actions.end(),
                                    [](const ToastAction& a) { return a.title == u("Send again"); });
    ASSERT_NE(again, toast->actions.end()) << "the notice offers the message again";
    const std::function<void()> sendAgain = again->perform;
    sendAgain();
    ASSERT_TRUE(waitFor("the answer once sent again",
                        [&] { return road.idle() && road.answered(u("a long answer please")); },
                        std::chrono::minutes(2)))
        << road.model->chatErrors().value(chatID).toStdString();
    EXPECT_EQ(road.entry(cut).delivery, std::nullopt);
    EXPECT_EQ(road.chat().session->claudeSessionID, session) << "the same conversation, resumed";
    EXPECT_EQ(road.model->chatErrors().value(chatID), QString());
    EXPECT_EQ(road.texts(Kind::User), (QStringList{u("first"), u("a long answer please")})) << "sent again, not twice";
}

// Two chats of one product work in one folder, one run at a time. The first chat's Claude
// Code idle at its empty prompt is not working: the second chat's message stops it and goes.
// One still answering holds the message with the card, whose button stops it and sends.
TEST(ChatRoad, ASecondChatOfTheProductSendsWhileTheFirstOnesSessionIsIdleOrIsStoppedByTheCard)
{
    for (const bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "the first chat still answering" : "the first chat idle");
        const QString hold = makeTempDir(u("road-two-hold")) + u("/hold");
        ScopedVariable holding("FAKE_CLAUDE_HOLD", hold);
        ChatRoad road(u("road-two"), ChatEngineMode::Claude);
        const QUuid first = road.chat().id;
        road.sendTo(first, u("first chat"));
        ASSERT_TRUE(waitFor("the first chat's answer", [&] { return road.idle(first) && road.answeredIn(first, u("first chat")); },
                            std::chrono::minutes(3)));
        const std::optional<QString> firstSession = road.store().chat(first)->session->claudeSessionID;
        if (busy) {
            writeFile(hold, "");
            road.sendTo(first, u("busy work"));
            ASSERT_TRUE(waitFor("the first chat's worker busy", [&] { return road.idle(first) && road.workerStatus() == u("busy"); },
                                std::chrono::minutes(2)));
        } else {
            ASSERT_TRUE(waitFor("the first chat's worker idle at its prompt", [&] { return road.workerStatus() == u("idle"); },
                                std::chrono::minutes(1)));
            // The refresh has seen it so.
            const int tick = road.model->tick();
            ASSERT_TRUE(waitFor("one more pass of the loop", [&] { return road.model->tick() >= tick + 1; }));
        }

        // The second chat, as Ctrl+N makes it, is the product's current chat.
        const QUuid second = road.store().createChat(road.product.id).id;
        ASSERT_NE(second, first);
        const QUuid message = road.sendTo(second, u("hello from the second chat"));
        if (busy) {
            ASSERT_TRUE(waitFor("the message held by the card", [&] { return road.idle(second); }, std::chrono::minutes(2)));
            ASSERT_TRUE(road.chats->holds().handoffBlocked(second).has_value())
                << road.model->chatErrors().value(second).toStdString();
            EXPECT_EQ(road.entry(message).delivery, ConversationEntry::Delivery::Failed);
            EXPECT_FALSE(road.answeredIn(second, u("hello from the second chat")));
            // The card's button, as the conversation's entries ask it of the application.
            QFile::remove(hold);
            ModelComposerNeighbours none;
            ModelComposerServices composer(*road.model, road.chats->state(), {}, none);
            ModelEntryOperations operations(*road.model, road.chats->state(), road.chats, composer);
            ASSERT_TRUE(operations.chatGates(second).handoff.has_value()) << "the card shows";
            operations.answerHandoff(message, second);
        }
        ASSERT_TRUE(waitFor("the second chat's answer",
                            [&] { return road.idle(second) && road.answeredIn(second, u("hello from the second chat")); },
                            std::chrono::minutes(3)))
            << road.model->chatErrors().value(second).toStdString();
        EXPECT_EQ(road.entry(message).delivery, std::nullopt);
        EXPECT_EQ(road.model->chatErrors().value(second), QString());
        EXPECT_FALSE(road.chats->holds().handoffBlocked(second).has_value());
        const std::optional<ChatSessionBinding> own = road.store().chat(second)->session;
        ASSERT_TRUE(own && own->claudeSessionID);
        EXPECT_NE(own->claudeSessionID, firstSession) << "a session of its own";
        QStringList asked;
        for (const ConversationEntry& e : road.store().entriesInChat(second))
            if (e.kind == Kind::User)
                asked.append(e.text);
        EXPECT_EQ(asked, QStringList{u("hello from the second chat")}) << "sent once, into its own chat";
    }
}

// Claude Code's personal file as its question about the key left it.
void answerKeyQuestion(const QString& key, const char* answer)
{
    const QByteArray tail = ClaudeCodeConfig::apiKeyTail(key)->toUtf8();
    const QByteArray approved = qstrcmp(answer, "approved") == 0 ? "\"" + tail + "\"" : QByteArray();
    const QByteArray rejected = qstrcmp(answer, "rejected") == 0 ? "\"" + tail + "\"" : QByteArray();
    writeFile(ClaudeCodeConfig::personalFile(), R"({"hasCompletedOnboarding":true,"numStartups":3,"customApiKeyResponses":{"approved":[)"
                                                    + approved + "],\"rejected\":[" + rejected + "]}}");
}

TEST(ChatRoad, AKeyRefusedWhileTheSessionLivesHoldsTheMessageUntilApprovedAndThenItGoesInAFreshSession)
{
    const QString key = u("sk-ant-test-road-0123456789abcdef");
    ScopedVariable keyed("ANTHROPIC_API_KEY", key);
    ScopedVariable screens("FAKE_CLAUDE_SCREEN", u("api-key"));
    // Its notice shows only after the ready screen was read: the start succeeds, signed out.
    ScopedVariable late("FAKE_CLAUDE_SIGNED_OUT_NOTICE", u("late"));
    answerKeyQuestion(key, "rejected");
    ChatRoad road(u("road-key"), ChatEngineMode::Claude);

    const QUuid id = road.send(u("Hello there"));
    const QUuid chatID = road.chat().id;
    ASSERT_TRUE(waitFor("the refused key's block", [&] { return road.chats->holds().signInBlocked(chatID).has_value(); },
                        std::chrono::minutes(3)));
    const SignInBlock block = *road.chats->holds().signInBlocked(chatID);
    EXPECT_EQ(block.cause, SignInBlock::Cause::KeyRefused) << "not an expired sign-in";
    EXPECT_EQ(block.askedEntryID, id);
    ASSERT_TRUE(block.noticeEntryID) << "Claude Code's own refusal in the live session";
    EXPECT_TRUE(road.model->chatErrors().value(chatID).contains(u("API key"))) << road.model->chatErrors().value(chatID).toStdString();
    const auto binding = road.chat().session;
    ASSERT_TRUE(binding && binding->claudeSessionID);
    const QString session = *binding->claudeSessionID;
    // The notice asks to send it again: its failed mark, with Send again, outlives the passes.
    // The mark follows the engine's answer, which a busy machine may bring after the block.
    ASSERT_TRUE(waitFor("the failed mark", [&] { return road.entry(id).delivery == ConversationEntry::Delivery::Failed; },
                        std::chrono::minutes(1)));
    const int tick = road.model->tick();
    ASSERT_TRUE(waitFor("three more passes of the loop", [&] { return road.model->tick() >= tick + 3; }));
    EXPECT_EQ(road.entry(id).delivery, ConversationEntry::Delivery::Failed);

    // Claude Code read its answer about the key when it started: the live session stays signed
    // out whatever the file says now, so it is started again, resuming the same conversation.
    KeyApproval::answer(*road.model, road.chats->holds(), road.chats->resend(), id, chatID);
    EXPECT_FALSE(ClaudeCodeConfig::isApiKeyRefusedIn(ClaudeCodeConfig::personalFile(), key));
    EXPECT_TRUE(readFile(ClaudeCodeConfig::personalFile()).contains("\"numStartups\":3")) << "the rest of Claude Code's file is kept";
    ASSERT_TRUE(waitFor("the answer once the key is approved", [&] { return road.answered(u("Hello there")); },
                        std::chrono::minutes(3)))
        << road.model->chatErrors().value(chatID).toStdString();
    ASSERT_TRUE(waitFor("the delivery's end", [&] { return road.idle(); }, std::chrono::minutes(1)));
    EXPECT_EQ(road.entry(id).delivery, std::nullopt);
    EXPECT_FALSE(road.chats->holds().signInBlocked(chatID));
    ASSERT_TRUE(road.chat().session && road.chat().session->claudeSessionID);
    EXPECT_EQ(*road.chat().session->claudeSessionID, session) << "the same conversation, resumed";
    EXPECT_EQ(road.texts(Kind::User), QStringList{u("Hello there")}) << "one message, sent again once";
}

TEST(ChatRoad, AStartStoppedByARefusedKeyOffersTheKeyNotASignIn)
{
    const QString key = u("sk-ant-test-road-start-0123456789");
    ScopedVariable keyed("ANTHROPIC_API_KEY", key);
    ScopedVariable screens("FAKE_CLAUDE_SCREEN", u("api-key"));
    answerKeyQuestion(key, "rejected");
    ChatRoad road(u("road-key-start"), ChatEngineMode::Claude);

    const QUuid id = road.send(u("Hello there"));
    const QUuid chatID = road.chat().id;
    ASSERT_TRUE(waitFor("the delivery's end", [&] { return road.idle(); }, std::chrono::minutes(3)));
    EXPECT_EQ(road.chats->holds().signInBlocked(chatID), (SignInBlock{std::nullopt, id, SignInBlock::Cause::KeyRefused}))
        << road.model->chatErrors().value(chatID).toStdString();
    EXPECT_EQ(road.entry(id).delivery, ConversationEntry::Delivery::Failed);

    KeyApproval::answer(*road.model, road.chats->holds(), road.chats->resend(), id, chatID);
    ASSERT_TRUE(waitFor("the answer once the key is approved", [&] { return road.idle() && road.answered(u("Hello there")); },
                        std::chrono::minutes(3)));
    EXPECT_EQ(road.entry(id).delivery, std::nullopt);
}

TEST(ChatRoad, AMessageSentToAnUntrustedFolderWaitsOnTheTrustCardAndGoesOnceTrusted)
{
    ScopedVariable screens("FAKE_CLAUDE_SCREEN", u("trust"));
    // A fresh configuration: set up, and no folder trusted yet (it has no "projects" at all).
    const QString config = ClaudeCodeConfig::personalFile();
    // The folder trusted here would stay in the test home's file: later tests of the process
    // would find a file that trusts only that folder and hold their own messages.
    const std::optional<QByteArray> before =
        QFile::exists(config) ? std::optional<QByteArray>(readFile(config)) : std::nullopt;
    const auto restore = qScopeGuard([&] { before ? writeFile(config, *before) : void(QFile::remove(config)); });
    writeFile(config, R"({"hasCompletedOnboarding":true})");
    ChatRoad road(u("road-trust"), ChatEngineMode::Claude);

    const QUuid id = road.send(u("Hello there"));
    const QUuid chatID = road.chat().id;
    ASSERT_TRUE(waitFor("the delivery's end", [&] { return road.idle(); }, std::chrono::minutes(3)));
    const std::optional<QString> folder = road.chats->holds().trustBlocked(chatID);
    ASSERT_TRUE(folder) << "the trust card shows: " << road.model->chatErrors().value(chatID).toStdString();
    EXPECT_EQ(*folder, QFileInfo(road.folder).canonicalFilePath()) << "it names the folder Claude Code asked about";
    EXPECT_EQ(road.model->chatErrors().value(chatID), ClaudeCodeConfig::untrustedText(*folder));
    EXPECT_EQ(road.entry(id).delivery, ConversationEntry::Delivery::Failed) << "held, not lost";
    EXPECT_FALSE(road.answered(u("Hello there")));
    const auto trustToasts = [&] {
        return std::count_if(road.model->toasts().begin(), road.model->toasts().end(), [&](const ToastMessage& t) {
            return t.text == ClaudeCodeConfig::untrustedText(*folder);
        });
    };
    EXPECT_EQ(trustToasts(), 1);

    road.chats->startGates().answerTrustFromPhone(*folder, id, chatID);
    EXPECT_EQ(trustToasts(), 0) << "the card that asked for the trust goes once it is given";
    EXPECT_EQ(ClaudeCodeConfig::isTrusted(road.folder, readFile(config), ClaudeCodeConfig::projectRoot(road.folder)),
              ClaudeCodeConfig::Trust::Trusted);
    ASSERT_TRUE(waitFor("the answer once trusted", [&] { return road.idle() && road.answered(u("Hello there")); },
                        std::chrono::minutes(3)))
        << road.model->chatErrors().value(chatID).toStdString() << " | " << readFile(config).toStdString() << " | "
        << road.texts(Kind::Foreman).join(u'|').toStdString() << " | idle " << road.idle();
    EXPECT_EQ(road.entry(id).delivery, std::nullopt);
    EXPECT_FALSE(road.chats->holds().trustBlocked(chatID));
    // Sent again once: one message, one answer.
    const int tick = road.model->tick();
    ASSERT_TRUE(waitFor("two more passes of the loop", [&] { return road.model->tick() >= tick + 2; }));
    EXPECT_EQ(road.texts(Kind::User), QStringList{u("Hello there")});
    EXPECT_EQ(road.texts(Kind::Foreman).count(u("fake claude answer to: Hello there")), 1);
}

TEST(ChatRoad, AChatMovedToAnotherFolderCarriesItsHandoffIntoTheNewSession)
{
    ChatRoad road(u("road-move"), ChatEngineMode::Claude);
    road.send(u("Fix the header"));
    ASSERT_TRUE(waitFor("the first answer", [&] { return road.idle() && road.answered(u("Fix the header")); },
                        std::chrono::minutes(3)));

    const auto choices = road.chats->folders().chatFolderChoices(road.product.id);
    const auto there = std::find_if(choices.cbegin(), choices.cend(), [&](const ChatFolderChoice& c) {
        return c.project.path == road.other;
    });
    ASSERT_NE(there, choices.cend());
    std::optional<std::optional<QString>> moved;
    road.chats->folders().moveChatFolder(*there, road.product.id, road.chat().id,
                                         [&](std::optional<QString> refusal) { moved = std::move(refusal); });
    ASSERT_TRUE(waitFor("the move, once the old session stopped", [&] { return moved.has_value(); },
                        std::chrono::minutes(2)));
    ASSERT_EQ(*moved, std::nullopt);
    ASSERT_TRUE(road.chat().session->movedFrom);

    road.send(u("Now the footer"));
    ASSERT_TRUE(waitFor("the answer in the new folder", [&] { return road.idle() && road.answerWith(u("Now the footer")); },
                        std::chrono::minutes(3)));
    const QString answer = road.answerWith(u("Now the footer")).value_or(QString());
    EXPECT_TRUE(answer.startsWith(u("fake claude answer to: This chat was moved from the folder `"))) << answer.toStdString();
    EXPECT_TRUE(answer.contains(u("> Fix the header"))) << "the handoff quotes the conversation before the move";
    const ChatSessionBinding binding = *road.chat().session;
    EXPECT_EQ(QFileInfo(binding.projectPath).canonicalFilePath(), QFileInfo(road.other).canonicalFilePath());
    EXPECT_FALSE(binding.movedFrom) << "settled once the message reached the agent";
    EXPECT_FALSE(binding.handoffEntryID);
}

TEST(ChatRoad, ACodexTurnAnswersInTheChatFromRecordedOutput)
{
    const QString recorded = recordedCodexRun("stream-output-1.jsonl");
    if (recorded.isEmpty())
        GTEST_SKIP() << "no recorded Codex output beside the sources";
    ChatRoad road(u("road-codex"), ChatEngineMode::Codex);
    PlayedCodex codex;
    codex.play(recorded);

    const QUuid id = road.send(u("2+2?"));
    ASSERT_TRUE(waitFor("the Codex turn", [&] { return road.idle() && !road.texts(Kind::Codex).isEmpty(); },
                        std::chrono::minutes(2)));
    EXPECT_EQ(road.texts(Kind::Codex), QStringList{u("4")});
    EXPECT_EQ(road.entry(id).delivery, std::nullopt);
    EXPECT_TRUE(road.chats->state().confirmedDeliveries().contains(id));
    EXPECT_EQ(codex.read("codex.cwd").trimmed(), QFileInfo(road.folder).canonicalFilePath());
    EXPECT_TRUE(road.model->codexTurns().isEmpty());
    ASSERT_TRUE(road.chat().session) << "the thread is kept for the next turn";
    EXPECT_TRUE(road.chat().session->codexThreadID);
    EXPECT_FALSE(road.chat().session->claudeSessionID) << "no engine session was started for a Codex chat";
}

} // namespace orvane::test::chatroad
