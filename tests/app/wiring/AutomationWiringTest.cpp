// The watch tick as the running application has it: joined to the run's refresh, with the
// looks that go over the network filled in.
#include "app/wiring/AutomationWiring.h"

#include "app/wiring/AutomationDrive.h"
#include "testdrive/DriveNeighbours.h"
#include "testdrive/TestDrive.h"

#include "automations/closing/AfterRunWork.h"
#include "automations/merge/RunCopyMerging.h"
#include "automations/reports/RunReports.h"
#include "workcopies/CopyClosing.h"

#include "agents/ClaudeCodeConfig.h"
#include "automations/stopping/RunStopping.h"
#include "chat/ChatArea.h"
#include "chat/ChatState.h"
#include "chat/phase/ChatPhase.h"
#include "chat/sending/ChatRouting.h"
#include "chat/sending/ChatSending.h"
#include "chat/sessions/RunSessionPort.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "core/Refresher.h"
#include "core/Route.h"
#include "engine/EngineTestSupport.h"
#include "engine/TmuxServer.h"
#include "engine/files/InstanceNames.h"
#include "engine/files/JobFolders.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "core/services/RefreshNeighbours.h"
#include "model/run/Automation.h"
#include "persistence/AutomationStore.h"
#include "support/EngineCopy.h"
#include "support/LocalHttpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <iostream>
#include <thread>

namespace orvane::test {
namespace {

TEST(AutomationWiring, TheRunsRefreshLooksAtAFeedWatchOverTheNetwork)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    server.serve("/feed.xml", HttpResponse{.status = 200,
                                           .headers = {{"Content-Type", "application/rss+xml"}},
                                           .body = "<rss><channel><item><guid>one</guid><title>One</title></item></channel></rss>"});
    ModelFixture base(QStringLiteral("automation-wiring"));
    AppModel& model = base.open();

    AutomationWatch watch;
    watch.source = AutomationWatch::Feed{server.url(QStringLiteral("/feed.xml"))};
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = QUuid::createUuid();
    automation.name = QStringLiteral("Feed");
    automation.brief = QStringLiteral("Read what came.");
    automation.trigger = watch;
    automation.enabled = true;
    automation.createdAt = model.now();
    automation.updatedAt = model.now();
    automation.watch = WatchState{};
    model.automations().add(automation);

    ModelRun::Options options;
    app::AutomationWiring::joinRun(model, options);
    ASSERT_TRUE(options.neighbours);
    options.neighbours->tickRunCopies(model.now(), [] {});

    ASSERT_TRUE(waitFor("the feed asked", [&] { return !server.requestsFor("/feed.xml").isEmpty(); }));
    // The first look takes stock: the feed's entry is seen, and no error was kept.
    ASSERT_TRUE(waitFor("the look folded in", [&] {
        const std::optional<Automation> now = model.automations().automation(automation.id);
        return now && now->watch && now->watch->lastCheckedAt.has_value();
    }));
    const Automation after = *model.automations().automation(automation.id);
    EXPECT_FALSE(after.watch->lastError.has_value()) << after.watch->lastError.value_or(QString()).toStdString();
}

// The tick of the running application begins scheduled runs through the one start check:
// here the automation's folder belongs to no product, so the due run is recorded as skipped
// with the reason, and the refresh goes on to the reactions after it.
TEST(AutomationWiring, TheRunsRefreshBeginsADueScheduledRun)
{
    ModelFixture base(QStringLiteral("automation-wiring-schedule"));
    AppModel& model = base.open();

    AutomationSchedule schedule;
    schedule.cadence = AutomationSchedule::Daily{};
    schedule.hour = model.now().toUTC().time().hour();
    schedule.minute = 0;
    schedule.timeZoneID = QStringLiteral("UTC");
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = QUuid::createUuid();
    automation.projectID = QUuid::createUuid();
    automation.name = QStringLiteral("Nightly");
    automation.brief = QStringLiteral("Tidy up.");
    automation.trigger = schedule;
    automation.enabled = true;
    automation.createdAt = model.now().addSecs(-7200);
    automation.updatedAt = automation.createdAt;
    model.automations().add(automation);

    ModelRun::Options options;
    app::AutomationWiring::joinRun(model, options);
    bool done = false;
    options.neighbours->tickRunCopies(model.now(), [&] { done = true; });
    EXPECT_TRUE(done);
    const std::vector<AutomationRun> runs = model.automations().runs(automation.id);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].state, AutomationRun::State::Skipped);
    EXPECT_EQ(runs[0].note, QStringLiteral("Its folder is no longer connected to the product."));
    EXPECT_TRUE(runs[0].occurrence.startsWith(QStringLiteral("slot:")));
}

// The test drive with the running application's way to the runs behind it.
class DriveToRuns final : public DriveNeighbours {
public:
    explicit DriveToRuns(AppModel& model)
        : m_model(model)
    {
    }
    void showInspector(Inspector) override {}
    bool runAutomationNow(const QUuid& automationID) override
    {
        return app::AutomationDrive::runAutomationNow(automationID);
    }
    bool openRunChat(const AutomationRun& run) override { return app::AutomationDrive::openRunChat(m_model, run); }
    bool mergeRunCopy(const AutomationRun& run, std::function<void(std::optional<QString>)> answer) override
    {
        return app::AutomationDrive::mergeRunCopy(run, std::move(answer));
    }

private:
    AppModel& m_model;
};

// The drive's run targets reach the automations of the running application: the start by
// hand answers with the start check's own toast (the run's changes still wait), the run's
// chat is shown and marked seen, and a run whose copy is gone gets the merge's own answer
// after the route's reply.
TEST(AutomationWiring, TheTestDrivesRouteReachesTheStartTheChatAndTheMergeOfRuns)
{
    ModelFixture base(QStringLiteral("automation-wiring-drive"));
    AppModel& model = base.open();
    const QUuid product = model.products().createProduct(u("Shop"), {}, {}).id;
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = product;
    automation.projectID = QUuid::createUuid();
    automation.name = QStringLiteral("Nightly");
    automation.brief = QStringLiteral("Tidy up.");
    automation.enabled = true;
    automation.createdAt = model.now();
    automation.updatedAt = model.now();
    model.automations().add(automation);
    AutomationRun run;
    run.id = QUuid::createUuid();
    run.automationID = automation.id;
    run.occurrence = u("manual:") + run.id.toString(QUuid::WithoutBraces);
    run.createdAt = model.now();
    run.entryID = QUuid::createUuid();
    run.state = AutomationRun::State::Finished;
    run.result = AutomationRun::Result::Changes;
    run.handoff = AutomationRun::Handoff::Waiting;
    run.chatID = QUuid::createUuid();
    Chat chat;
    chat.id = *run.chatID;
    chat.productID = product;
    chat.automationRunID = run.id;
    model.conversations().addChat(chat);
    ASSERT_TRUE(model.automations().addRunOnce(run));
    ModelRun::Options options;
    app::AutomationWiring::joinRun(model, options);

    const QString inbox =
        QFileInfo(makeTempDir(u("automation-wiring-drive-inbox"))).canonicalFilePath() + u("/inbox.jsonl");
    auto* drive = new TestDrive(inbox, &model, std::make_unique<DriveToRuns>(model));
    drive->arm(model);
    const auto send = [&](const QByteArray& line, const QString& expected) {
        QFile file(inbox);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write(line + '\n');
        file.close();
        return waitFor("the drive's reply",
                       [&] { return QString::fromUtf8(readFile(drive->replyPath())).contains(expected); });
    };

    ASSERT_TRUE(send(R"({"do":"route","to":"run-now","name":"Nightly"})", u("route: run-now Nightly")));
    ASSERT_FALSE(model.toasts().empty());
    EXPECT_TRUE(model.toasts().back().text.startsWith(u("The previous run's changes are still waiting for you")))
        << model.toasts().back().text.toStdString();
    EXPECT_EQ(model.automations().runs(automation.id).size(), 1u) << "a start by hand refused records nothing";

    ASSERT_TRUE(send(R"({"do":"route","to":"run","name":"Nightly"})", u("route: run Nightly")));
    EXPECT_EQ(model.route(), Route::product(product));
    EXPECT_EQ(model.conversations().shownChatID(product), chat.id);
    EXPECT_TRUE(model.automations().run(run.id)->seen);

    ASSERT_TRUE(send(R"({"do":"route","to":"merge","name":"Nightly"})", u("merge: This run has no copy to merge.")));
    const QString replies = QString::fromUtf8(readFile(drive->replyPath()));
    EXPECT_LT(replies.indexOf(u("route: merge Nightly")), replies.indexOf(u("merge: This run has no copy to merge.")));
    EXPECT_GE(replies.indexOf(u("route: merge Nightly")), 0);
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

struct InstalledOutside final : ModelRunNeighbours {
    EngineInstaller::State engineState() const override { return EngineInstaller::Ready{engineRoot()}; }
    void loadCodexModels(QObject*, std::function<void(const CodexModelCatalog&)> done) override
    {
        done(CodexModelCatalog{});
    }
};

// The chats' "Run now" (the closed composer's, a refused copy's toast) starts the automation
// by hand through the one start check, which answers with a toast.
TEST(AutomationWiring, TheChatsRunNowStartsTheAutomationByHand)
{
    ModelFixture base(QStringLiteral("automation-wiring-run-now"));
    AppModel& model = base.open();
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = QUuid::createUuid();
    automation.projectID = QUuid::createUuid();
    automation.name = QStringLiteral("Nightly");
    automation.brief = QStringLiteral("Tidy up.");
    automation.enabled = true;
    automation.createdAt = model.now();
    automation.updatedAt = model.now();
    model.automations().add(automation);

    ModelRun::Options options;
    RunSessionPort* sessions = app::AutomationWiring::joinRun(model, options);
    ChatArea::Run made = ChatArea::createRun(model, std::move(options));
    EXPECT_EQ(made.chats->runSessions(), nullptr) << "ordinary answers until handed in";
    made.chats->setRunSessions(sessions);
    made.chats->runSessions()->runAutomationNow(automation.id);
    ASSERT_FALSE(model.toasts().empty());
    EXPECT_EQ(model.toasts().back().text, QStringLiteral("Its folder is no longer connected to the product."));
    EXPECT_TRUE(model.automations().runs(automation.id).empty()) << "a start by hand refused records nothing";
}

// An engine start refused for a run's chat fails the run with the refusal's note and the
// first line of what the engine said; a run that has ended already stays as it was.
TEST(AutomationWiring, ARefusedEngineStartFailsTheRunOfTheChat)
{
    ModelFixture base(QStringLiteral("automation-wiring-refused"));
    AppModel& model = base.open();
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = QUuid::createUuid();
    automation.projectID = QUuid::createUuid();
    automation.name = QStringLiteral("Nightly");
    automation.brief = QStringLiteral("Tidy up.");
    automation.enabled = true;
    automation.createdAt = model.now();
    automation.updatedAt = model.now();
    model.automations().add(automation);
    ModelRun::Options options;
    RunSessionPort* sessions = app::AutomationWiring::joinRun(model, options);

    const auto runWithChat = [&](AutomationRun::State state) {
        AutomationRun run;
        run.id = QUuid::createUuid();
        run.automationID = automation.id;
        run.occurrence = u("manual:") + run.id.toString(QUuid::WithoutBraces);
        run.createdAt = model.now();
        run.entryID = QUuid::createUuid();
        run.state = state;
        run.chatID = QUuid::createUuid();
        model.automations().addRunOnce(run);
        Chat chat;
        chat.id = *run.chatID;
        chat.productID = automation.productID;
        chat.automationRunID = run.id;
        model.conversations().addChat(chat);
        return std::pair{run, chat};
    };
    const auto [running, runningChat] = runWithChat(AutomationRun::State::Running);
    sessions->runStartRefusal(runningChat, 77, u("\nM  readme.md\n?? notes.txt\n"));
    const AutomationRun failed = *model.automations().run(running.id);
    EXPECT_EQ(failed.state, AutomationRun::State::Failed);
    EXPECT_EQ(failed.note, u("It could not start: its folder has uncommitted changes. M  readme.md"));

    const auto [finished, finishedChat] = runWithChat(AutomationRun::State::Finished);
    sessions->runStartRefusal(finishedChat, 76, u("no git"));
    EXPECT_EQ(*model.automations().run(finished.id), finished);
}

// A message to an older job run's chat while a newer run of the same automation works in the
// shared folder is held back with the refusal, through the chats' own sending.
TEST(AutomationWiring, AMessageToAnOlderJobRunWaitsForTheNewerOne)
{
    ModelFixture base(QStringLiteral("automation-wiring-newer"));
    AppModel& model = base.open();
    const Product product = model.products().createProduct(u("Shop"), {}, QString());
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = product.id;
    automation.projectID = QUuid::createUuid();
    automation.name = QStringLiteral("Inbox");
    automation.brief = QStringLiteral("Sort the mail.");
    automation.enabled = true;
    automation.workMode = AutomationWorkMode::Job;
    automation.createdAt = model.now();
    automation.updatedAt = model.now();
    model.automations().add(automation);
    ModelRun::Options options;
    RunSessionPort* sessions = app::AutomationWiring::joinRun(model, options);
    ChatArea::Run made = ChatArea::createRun(model, std::move(options));
    made.chats->setRunSessions(sessions);

    const auto runWithChat = [&](AutomationRun::State state) {
        AutomationRun run;
        run.id = QUuid::createUuid();
        run.automationID = automation.id;
        run.occurrence = u("manual:") + run.id.toString(QUuid::WithoutBraces);
        run.createdAt = model.now();
        run.entryID = QUuid::createUuid();
        run.state = state;
        run.job = true;
        run.chatID = QUuid::createUuid();
        model.automations().addRunOnce(run);
        Chat chat;
        chat.id = *run.chatID;
        chat.productID = product.id;
        chat.automationRunID = run.id;
        model.conversations().addChat(chat);
        return chat;
    };
    const Chat older = runWithChat(AutomationRun::State::Finished);
    runWithChat(AutomationRun::State::Running);
    const QUuid message = QUuid::createUuid();
    made.chats->sending().sendToChat(u("One more thing."), {}, product.id, older.id, message,
                                     ChatSending::WorkedOn::Leave);
    EXPECT_EQ(model.conversations().entry(message)->delivery, ConversationEntry::Delivery::Failed);
    EXPECT_EQ(model.chatErrors().value(older.id),
              u("A newer run of «Inbox» is working in its folder now. Send this again once it has finished."));
}

// The running application over fresh state folders, a real git repository in one product,
// the real engine scripts in a private tmux server and the fake `claude`, with one daily
// automation due now.
struct AutomationRoad {
    TmuxServer tmux;
    EngineLink engine;
    QString engineState = makeTempDir(u("automation-road-engine"));
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ModelRun> run;
    ChatArea* chats = nullptr;
    QString repository;    // the clone's top
    QString projectFolder; // the product's folder inside it
    Automation automation;

    explicit AutomationRoad(std::optional<AutomationWorkMode> mode)
    {
        claudeCodeSetUp();
        qputenv("SUPERVISOR_STATE_DIR", engineState.toUtf8());
        AppSettings settings = AppSettings::defaults(engineState, std::nullopt);
        settings.pollSeconds = AppSettings::kMinPollSeconds;
        model = std::make_unique<AppModel>(ModelCreation::openParts(makeTempDir(u("automation-road-state")), settings),
                                           settings, [] { return QDateTime::currentDateTimeUtc(); });
        // The user's clone of an origin, with a feature branch and remote-tracking refs, the
        // product's folder below its top, and an ignored local file carried into copies.
        const QString place = makeTempDir(u("automation-road-repo"));
        const QString origin = place + u("/origin.git");
        repository = place + u("/shop");
        EXPECT_EQ(git(place, {u("init"), u("-q"), u("--bare"), u("-b"), u("main"), origin}).exitCode, 0);
        EXPECT_EQ(git(place, {u("clone"), u("-q"), origin, repository}).exitCode, 0);
        projectFolder = repository + u("/app");
        QDir().mkpath(projectFolder);
        writeFile(repository + u("/.gitignore"), ".env\n");
        writeFile(repository + u("/.worktreeinclude"), ".env\n");
        writeFile(projectFolder + u("/README.md"), "# App\n");
        for (const QStringList& args : {QStringList{u("checkout"), u("-q"), u("-b"), u("main")},
                                        {u("config"), u("user.name"), u("Test User")},
                                        {u("config"), u("user.email"), u("test@example.org")},
                                        {u("config"), u("commit.gpgsign"), u("false")},
                                        {u("add"), u(".gitignore"), u(".worktreeinclude"), u("app/README.md")},
                                        {u("commit"), u("-q"), u("-m"), u("first")},
                                        {u("push"), u("-q"), u("origin"), u("main")},
                                        {u("branch"), u("--set-upstream-to=origin/main")},
                                        {u("branch"), u("feature/later")},
                                        {u("push"), u("-q"), u("origin"), u("feature/later")}})
            EXPECT_EQ(git(repository, args).exitCode, 0) << args.join(QLatin1Char(' ')).toStdString();
        writeFile(repository + u("/.env"), "TOKEN=local\n");
        EXPECT_TRUE(ClaudeCodeConfig::markTrusted(repository, ClaudeCodeConfig::personalFile()));
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = u("App");
        resource.projectID = model->projects().addProject(projectFolder).id;
        const Product product = model->products().createProduct(u("Shop"), {resource}, QString());

        const QDateTime now = model->now();
        AutomationSchedule schedule;
        schedule.cadence = AutomationSchedule::Daily{};
        schedule.hour = now.toUTC().time().hour();
        schedule.minute = 0;
        schedule.timeZoneID = u("UTC");
        automation.id = QUuid::createUuid();
        automation.productID = product.id;
        automation.projectID = *resource.projectID;
        automation.name = u("Nightly");
        automation.brief = u("Tidy up the readme.");
        automation.trigger = schedule;
        automation.enabled = true;
        automation.workMode = mode;
        automation.createdAt = now.addSecs(-7200);
        automation.updatedAt = automation.createdAt;
        model->automations().add(automation);

        ModelRun::Options options;
        options.outside = std::make_unique<InstalledOutside>();
        RunSessionPort* sessions = app::AutomationWiring::joinRun(*model, options);
        EXPECT_NE(sessions, nullptr);
        ChatArea::Run made = ChatArea::createRun(*model, std::move(options));
        made.chats->setRunSessions(sessions);
        app::AutomationWiring::chatsMade(made.chats);
        chats = made.chats;
        run = std::move(made.run);
        run->start();
    }

    ~AutomationRoad()
    {
        run->stop();
        waitFor("the last refresh to end", [&] { return !run->refresher().running(); });
        runOffMain({.script = u("bash \"$1/bin/corvathane.sh\" stop --all >/dev/null 2>&1; "
                                "for f in \"$2\"/instances/*/watchdog.pid; do [ -f \"$f\" ] && kill \"$(cat \"$f\")\" 2>/dev/null; done; true"),
                    .args = {engineRoot(), engineState},
                    .timeout = 60});
        run.reset();
        model.reset();
    }

    [[nodiscard]] std::optional<AutomationRun> theRun() const
    {
        const std::vector<AutomationRun> runs = model->automations().runs(automation.id);
        return runs.empty() ? std::nullopt : std::optional(runs.front());
    }

    // Waits until the run is running, its chat made under the run's name with the brief as
    // its first message, its session bound in `folder` of it and the agent's answer there.
    void expectBriefedAndWorkingIn(const std::function<QString(const AutomationRun&)>& folderOf) const
    {
        // The brief follows once the run's start is on disk.
        ASSERT_TRUE(waitFor("the run running and briefed",
                            [&] {
                                return theRun() && theRun()->state == AutomationRun::State::Running
                                       && model->conversations().entry(theRun()->entryID).has_value();
                            },
                            std::chrono::minutes(2)))
            << (theRun() ? theRun()->note.value_or(u("no note")).toStdString() : "no run");
        const AutomationRun running = *theRun();
        ASSERT_TRUE(running.chatID.has_value());
        const QString folder = folderOf(running);
        ASSERT_FALSE(folder.isEmpty());

        const std::optional<Chat> chat = model->conversations().chat(*running.chatID);
        ASSERT_TRUE(chat.has_value());
        EXPECT_EQ(chat->automationRunID, running.id);
        EXPECT_TRUE(chat->title.startsWith(u("Nightly \u00B7 "))) << chat->title.toStdString();
        const std::optional<ConversationEntry> first = model->conversations().entry(running.entryID);
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->chatID, *running.chatID);
        EXPECT_EQ(first->kind, ConversationEntry::Kind::User);
        EXPECT_TRUE(first->text.startsWith(u("Tidy up the readme.\n\n"))) << first->text.toStdString();

        ASSERT_TRUE(waitFor("the session bound in the run's folder",
                            [&] {
                                const auto c = model->conversations().chat(*running.chatID);
                                return c && c->session
                                    && CanonicalPaths::canonicalPath(c->session->projectPath)
                                    == CanonicalPaths::canonicalPath(folder);
                            },
                            std::chrono::minutes(2)));
        EXPECT_TRUE(tmux.sessions().contains(u("corvathane-") + InstanceNames::instanceName(folder)))
            << tmux.sessions().join(u(", ")).toStdString();
        EXPECT_EQ(ClaudeCodeConfig::isTrusted(folder, readFile(ClaudeCodeConfig::personalFile()), std::nullopt),
                  ClaudeCodeConfig::Trust::Trusted);
        EXPECT_TRUE(waitFor("the agent's answer",
                            [&] {
                                for (const ConversationEntry& e : model->conversations().entriesInChat(*running.chatID))
                                    if (e.kind != ConversationEntry::Kind::User && e.text.contains(u("Tidy up the readme.")))
                                        return true;
                                return false;
                            },
                            std::chrono::minutes(2)));
        EXPECT_EQ(model->automations().runs(automation.id).size(), 1u) << "one run for the slot";
    }
};

// A due scheduled automation in the running application: its run is recorded, gets a copy of
// the real repository, its own chat with the brief as the first message, and its engine
// session in the copy, trusted because its source is.
TEST(AutomationWiring, ADueScheduledRunIsBriefedIntoItsOwnChatAndWorksInItsCopy)
{
    AutomationRoad road(std::nullopt);
    road.expectBriefedAndWorkingIn([&](const AutomationRun& run) {
        EXPECT_TRUE(run.workspaceID.has_value());
        const std::optional<WorkCopy> copy = run.workspaceID ? road.model->automations().workCopy(*run.workspaceID) : std::nullopt;
        if (!copy)
            return QString();
        EXPECT_NE(CanonicalPaths::canonicalPath(copy->path), CanonicalPaths::canonicalPath(road.repository));
        EXPECT_EQ(road.model->conversations().chat(*run.chatID)->workCopyID, copy->id);
        return copy->path;
    });
}

// A job works in the automation's own folder, not in a copy of the repository.
TEST(AutomationWiring, ADueJobRunIsBriefedIntoItsOwnChatAndWorksInItsOwnFolder)
{
    AutomationRoad road(AutomationWorkMode::Job);
    road.expectBriefedAndWorkingIn([&](const AutomationRun& run) {
        EXPECT_EQ(run.job, true);
        EXPECT_FALSE(run.workspaceID.has_value());
        EXPECT_TRUE(road.model->automations().copies().empty());
        return JobFolders::jobFolder(road.automation.id).value_or(QString());
    });
}

// The agent of a run that changes its folder, commits and says so: the fake `claude` runs
// the work of a run on each prompt, for as long as this lives.
struct WorkingAgent {
    WorkingAgent()
    {
        qputenv("FAKE_CLAUDE_ON_PROMPT",
                (qEnvironmentVariable("ORVANE_FIXTURES_BIN") + u("/claude-automation --work")).toUtf8());
    }
    ~WorkingAgent() { qunsetenv("FAKE_CLAUDE_ON_PROMPT"); }
};

bool chatAtRest(AppModel& model, const QUuid& chatID)
{
    return !ChatPhase(model).directChatPhase(chatID).isBusy() && !model.sendingChatIDs().contains(chatID);
}

// Asks for the run's merge as a user would: a merge asked while the run's chat still answers
// (the report asked of it once the run ended), while another operation holds the copy, or
// before the engine has let the copy's session go is refused by design, and the user asks
// again once the chat is seen at rest on two fresh readings of the engine. Any other answer
// is the merge's own and is given back at once.
std::optional<QString> mergeAsAUserWould(AutomationRoad& road, const AutomationRun& run, const AfterRunWork& after)
{
    const QSet<QString> passing = {
        *RunStopping::stillWorkingRefusal(true, true, false, AutomationRun::State::Finished),
        u("Something else is being done with this copy right now."),
        ChatRouting::otherChatStillOpenMessage(EngineStopOutcome{EngineStopOutcome::Kind::StillRegistered, {}}),
        ChatRouting::otherChatStillOpenMessage(EngineStopOutcome{EngineStopOutcome::Kind::SessionStillOpen, {}}),
    };
    std::optional<QString> problem;
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::optional<std::optional<QString>> answer;
        after.merging->mergeRunCopy(run.id, [&](std::optional<QString> p) { answer = p; });
        if (!waitFor("the merge's answer", [&] { return answer.has_value(); }, std::chrono::minutes(2)))
            return u("no answer to the merge");
        problem = *answer;
        if (!problem || !passing.contains(*problem))
            return problem;
        const int seen = road.run->refresher().completed();
        if (!waitFor("the run's chat at rest on fresh readings",
                     [&] { return road.run->refresher().completed() >= seen + 2 && chatAtRest(*road.model, *run.chatID); },
                     std::chrono::minutes(2)))
            return problem;
    }
    return problem;
}

// The whole road of a scheduled run in the running application: due, begun, its copy made,
// briefed, worked in by the agent, ended by what its instance declared, and its changes
// merged into the branch it started from. The agent's answer to the report asked once the run
// ended is held, so its chat still answers: a merge asked then is refused, and nothing is
// merged until the chat is at rest.
TEST(AutomationWiring, ADueRunEndsWithItsChangesAndTheyAreMergedIntoItsBase)
{
    WorkingAgent agent;
    const QString hold = makeTempDir(u("automation-road-hold")) + u("/hold");
    qputenv("FAKE_CLAUDE_HOLD", hold.toUtf8());
    qputenv("FAKE_RUN_HOLD_LATER", hold.toUtf8());
    const auto unsetHold = qScopeGuard([] {
        qunsetenv("FAKE_CLAUDE_HOLD");
        qunsetenv("FAKE_RUN_HOLD_LATER");
    });
    AutomationRoad road(std::nullopt);
    ASSERT_TRUE(waitFor("the run finished",
                        [&] { return road.theRun() && AutomationRun::isEnded(road.theRun()->state); },
                        std::chrono::minutes(3)))
        << (road.theRun() ? enumRaw(road.theRun()->state).toStdString() : "no run");
    const AutomationRun ended = *road.theRun();
    ASSERT_EQ(ended.state, AutomationRun::State::Finished) << ended.note.value_or(u("no note")).toStdString();
    EXPECT_EQ(ended.result, AutomationRun::Result::Changes);
    EXPECT_EQ(ended.handoff, AutomationRun::Handoff::Waiting);
    EXPECT_EQ(ended.reportAsked, true);
    EXPECT_EQ(git(road.repository, {u("log"), u("-1"), u("--format=%s"), u("main")}).stdout.trimmed(), u("first"))
        << "nothing reaches the branch before the merge";
    ASSERT_TRUE(ended.workspaceID.has_value());
    const WorkCopy copy = *road.model->automations().workCopy(*ended.workspaceID);
    EXPECT_EQ(copy.state, WorkCopy::State::Waiting);
    EXPECT_EQ(copy.baseRef, u("main"));
    EXPECT_TRUE(copy.path.endsWith(u("/app"))) << "the product's folder inside the copy";
    EXPECT_EQ(readFile(copy.checkoutRoot + u("/.env")), QByteArray("TOKEN=local\n")) << "the ignored local file came along";
    EXPECT_TRUE(readFile(copy.path + u("/run-work.txt")).startsWith("Tidy up the readme."));

    const AfterRunWork* after = app::AutomationWiring::afterRun();
    ASSERT_TRUE(after && after->merging);
    ASSERT_TRUE(ended.chatID.has_value());
    // The report is asked for as the run ends, unless the chat's Claude session was not known
    // yet then; it may also fail, or (rarely, under load) not reach the agent in a minute.
    // Held, its answer keeps the chat answering.
    const auto reporting = [&] { return road.chats->state().has(ChatState::Mark::GeneratingReport, *ended.chatID); };
    if (reporting()
        && waitFor([&] { return QFileInfo::exists(hold) || !reporting(); }, std::chrono::minutes(1))
        && QFileInfo::exists(hold)) {
        ASSERT_TRUE(waitFor("the chat seen answering", [&] { return !chatAtRest(*road.model, *ended.chatID); },
                            std::chrono::minutes(1)));
        std::optional<std::optional<QString>> refused;
        after->merging->mergeRunCopy(ended.id, [&](std::optional<QString> problem) { refused = problem; });
        ASSERT_TRUE(waitFor("the merge's answer", [&] { return refused.has_value(); }, std::chrono::minutes(2)));
        EXPECT_EQ(refused->value_or(u("none")), u("It is still working. Wait for it to finish."));
        EXPECT_EQ(git(road.repository, {u("log"), u("-1"), u("--format=%s"), u("main")}).stdout.trimmed(), u("first"));
        EXPECT_EQ(road.theRun()->handoff, AutomationRun::Handoff::Waiting);
        ASSERT_TRUE(QFile::remove(hold));
    } else {
        std::cout << "no report reached the agent: the merge is asked at once\n";
        // A report that reaches it later is not held.
        QFile::remove(hold + u(".armed"));
        QFile::remove(hold);
    }
    EXPECT_EQ(mergeAsAUserWould(road, ended, *after), std::nullopt);
    ASSERT_TRUE(waitFor("the run merged",
                        [&] { return road.theRun()->handoff == AutomationRun::Handoff::Merged; },
                        std::chrono::minutes(1)));
    EXPECT_TRUE(git(road.repository, {u("log"), u("--format=%s"), u("main")}).stdout.contains(u("Tidy up the readme.")))
        << git(road.repository, {u("log"), u("--format=%s"), u("main")}).stdout.toStdString();
    EXPECT_TRUE(readFile(road.projectFolder + u("/run-work.txt")).startsWith("Tidy up the readme."));

    // Merged, the copy is let go: its record closed, and its folder gone or parked for the
    // automation's next run; the report was asked once.
    EXPECT_TRUE(waitFor("the copy let go",
                        [&] {
                            const std::optional<WorkCopy> now = road.model->automations().workCopy(copy.id);
                            return !now || !now->isLive();
                        },
                        std::chrono::minutes(1)))
        << enumRaw(road.model->automations().workCopy(copy.id)->state).toStdString();
    bool parked = false;
    std::thread([&] { parked = WorkCopies::isParkedCopy(copy.checkoutRoot, road.automation.id, road.repository); }).join();
    EXPECT_TRUE(!QFileInfo::exists(copy.checkoutRoot) || parked)
        << copy.checkoutRoot.toStdString();
    EXPECT_EQ(road.theRun()->reportAsked, true);
    EXPECT_EQ(road.model->automations().runs(road.automation.id).size(), 1u);
}

// The whole road of a job run in the running application: due, begun, its job folder made,
// briefed into its own chat, worked in by the agent, which leaves its report in the folder's
// artifacts and declares it did the work, ended as done (no report asked of a job that writes
// none), and its engine session let go so that nothing keeps running in the automation's folder.
TEST(AutomationWiring, ADueJobRunEndsDoneWithItsReportInItsFolderAndItsSessionLetGo)
{
    WorkingAgent agent;
    qputenv("FAKE_RUN_ARTIFACT", "report.md");
    const auto unsetArtifact = qScopeGuard([] { qunsetenv("FAKE_RUN_ARTIFACT"); });
    AutomationRoad road(AutomationWorkMode::Job);
    ASSERT_TRUE(waitFor("the run finished",
                        [&] { return road.theRun() && AutomationRun::isEnded(road.theRun()->state); },
                        std::chrono::minutes(3)))
        << (road.theRun() ? enumRaw(road.theRun()->state).toStdString() : "no run");
    const AutomationRun ended = *road.theRun();
    ASSERT_EQ(ended.state, AutomationRun::State::Finished) << ended.note.value_or(u("no note")).toStdString();
    EXPECT_EQ(ended.result, AutomationRun::Result::Done);
    EXPECT_EQ(ended.job, true);
    EXPECT_FALSE(ended.workspaceID.has_value());
    EXPECT_FALSE(ended.handoff.has_value()) << "nothing of a job waits to be merged";
    EXPECT_TRUE(ended.summary.value_or(QString()).startsWith(u("Did: "))) << ended.summary.value_or(u("none")).toStdString();
    EXPECT_EQ(ended.writesReport, false) << "a job writes no report of its own unless asked to";
    EXPECT_NE(ended.reportAsked, true);
    EXPECT_TRUE(road.model->automations().copies().empty());
    EXPECT_EQ(road.model->automations().runs(road.automation.id).size(), 1u);

    // Briefed into a chat of its own, whose session worked in the job folder.
    const std::optional<QString> folder = JobFolders::jobFolder(road.automation.id);
    ASSERT_TRUE(folder.has_value());
    ASSERT_TRUE(ended.chatID.has_value());
    const std::optional<Chat> chat = road.model->conversations().chat(*ended.chatID);
    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->automationRunID, ended.id);
    EXPECT_TRUE(chat->title.startsWith(u("Nightly \u00B7 "))) << chat->title.toStdString();
    const std::optional<ConversationEntry> first = road.model->conversations().entry(ended.entryID);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(first->text.startsWith(u("Tidy up the readme.\n\n"))) << first->text.toStdString();
    ASSERT_TRUE(chat->session.has_value());
    EXPECT_EQ(CanonicalPaths::canonicalPath(chat->session->projectPath), CanonicalPaths::canonicalPath(*folder));

    // The report is in the job folder's artifacts, found as the run's.
    const QString artifacts = *folder + u("/artifacts");
    EXPECT_TRUE(readFile(artifacts + u("/report.md")).startsWith("Report of: Tidy up the readme."));
    const AfterRunWork* after = app::AutomationWiring::afterRun();
    ASSERT_TRUE(after && after->reports);
    EXPECT_EQ(CanonicalPaths::canonicalPath(after->reports->runArtifactsFolder(ended).value_or(QString())),
              CanonicalPaths::canonicalPath(artifacts));
    ASSERT_TRUE(ended.startedAt && ended.finishedAt);
    const std::optional<QString> report =
        RunReports::newestReport(artifacts, RunReports::Window{*ended.startedAt, ended.finishedAt->addSecs(120)});
    EXPECT_EQ(CanonicalPaths::canonicalPath(report.value_or(QString())), CanonicalPaths::canonicalPath(artifacts + u("/report.md")));

    // Its engine session is let go once the chat is idle.
    const QString session = u("corvathane-") + InstanceNames::instanceName(*folder);
    EXPECT_TRUE(waitFor("the job's session let go", [&] { return !road.tmux.sessions().contains(session); },
                        std::chrono::minutes(2)))
        << road.tmux.sessions().join(u(", ")).toStdString();
    EXPECT_EQ(road.theRun()->state, AutomationRun::State::Finished) << "letting the session go leaves the run as it ended";
}

} // namespace
} // namespace orvane::test
