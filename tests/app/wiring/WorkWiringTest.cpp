// The application's own wiring of the task launch and acceptance, over a model
// with its run and chats, the real engine scripts and the fakes of tests/fixtures/bin.
#include "app/wiring/WorkWiring.h"

#include "app/wiring/WorkDrive.h"
#include "app/wiring/ScreenWiring.h"
#include "capture/ScriptedDesktop.h"
#include "core/services/AutomationDoor.h"
#include "core/services/RequestFolderService.h"
#include "screen/CaptureService.h"
#include "app/wiring/ReportReviewSide.h"
#include "app/wiring/TaskWiring.h"
#include "dispatch/presentation/PresentationNeighbours.h"
#include "dispatch/presentation/TaskPresentation.h"
#include "app/root/SurfaceFactory.h"
#include "chat/gates/ChatHolds.h"

#include "chat/ChatArea.h"
#include "chat/delivery/ToolServerAnswers.h"
#include "core/AppModel.h"
#include "core/BusyCount.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "dispatch/review/ReviewRecords.h"
#include "dispatch/review/TaskClosing.h"
#include "engine/TmuxServer.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/InstanceNames.h"
#include "foreman/ForemanArea.h"
#include "foreman/answers/ForemanBrain.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/Evidence.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/EventLog.h"
#include "model/product/AppEvent.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "support/AwaitReply.h"
#include "testdrive/TestDrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using app::WorkWiring;

QString workRepository(const QString& folder)
{
    QDir().mkpath(folder);
    git(folder, {u("init"), u("-q"), u("-b"), u("main")});
    git(folder, {u("config"), u("user.name"), u("Test User")});
    git(folder, {u("config"), u("user.email"), u("test@example.org")});
    git(folder, {u("config"), u("commit.gpgsign"), u("false")});
    writeFile(folder + u("/a.txt"), "one\n");
    git(folder, {u("add"), u("a.txt")});
    git(folder, {u("commit"), u("-q"), u("-m"), u("first")});
    return QFileInfo(folder).canonicalFilePath();
}

// A model with its run and chats, and the application's wiring over them.
struct WorkApp {
    ModelFixture base;
    AppModel& model;
    std::unique_ptr<ModelRun> run;
    ChatArea* chats = nullptr;
    std::unique_ptr<WorkWiring> work;

    explicit WorkApp(const QString& name)
        : base(name)
        , model(base.open())
    {
        auto made = ChatArea::createRun(model);
        run = std::move(made.run);
        chats = made.chats;
        WorkWiring::Options options;
        options.foremanFolder = base.stateFolder;
        options.foremanPath = fixturesBin() + u(":/usr/bin:/bin");
        options.launch.settleWait = 0ms;
        options.openInBrowser = [](const QUrl&) {};
        work = std::make_unique<WorkWiring>(model, *run, chats, std::move(options));
    }
    ~WorkApp()
    {
        work.reset();
        run.reset();
    }

    [[nodiscard]] QStringList toastTexts() const
    {
        QStringList out;
        for (const ToastMessage& t : model.toasts())
            out << t.text;
        return out;
    }
};

// The test drive armed on the model with the application's launch and accept behind it.
struct WorkDrive {
    class Shell final : public app::WorkDriveNeighbours {
    public:
        using WorkDriveNeighbours::WorkDriveNeighbours;
        void showInspector(Inspector) override {}
    };

    QString inbox;
    TestDrive* drive = nullptr;

    explicit WorkDrive(WorkApp& app)
        : inbox(QFileInfo(makeTempDir(u("work-drive"))).canonicalFilePath() + u("/inbox.jsonl"))
    {
        drive = new TestDrive(inbox, &app.model, std::make_unique<Shell>(app.work.get()));
        drive->arm(app.model);
    }
    // Appends the line and waits for a reply that holds `expected`.
    bool send(const QByteArray& line, const QString& expected, std::chrono::milliseconds deadline = std::chrono::minutes(3))
    {
        QFile file(inbox);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        file.write(line + '\n');
        file.close();
        return waitFor("the drive's reply", [&] { return QString::fromUtf8(readFile(drive->replyPath())).contains(expected); },
                       deadline);
    }
    [[nodiscard]] QString replies() const { return QString::fromUtf8(readFile(drive->replyPath())); }
};

class WorkLaunchTest : public ::testing::Test {
protected:
    WorkLaunchTest()
        : holdFile(makeTempDir(u("work hold")) + u("/hold"))
        , holdEnv("FAKE_CLAUDE_HOLD", holdFile)
        , app(u("work-launch"))
    {
        // The worker stays busy while the test looks at it.
        writeFile(holdFile, "hold");
        app.model.client().followEngine(engineRoot());
        product = app.model.products().createProduct(u("Shop"), {}, {}).id;
        project = workRepository(makeTempDir(u("work projects")) + u("/shop"));
        // An earlier run of the folder that finished but is still open: the next is isolated.
        SupervisorSnapshot snapshot;
        SupervisorInstance stale;
        stale.slug = InstanceNames::instanceName(project);
        stale.projectPath = project;
        stale.watchdogAlive = true;
        stale.doneResult = u("passed");
        snapshot.instances.push_back(stale);
        app.model.setSnapshot(snapshot);
    }

    BacklogTask task(const QString& title)
    {
        BacklogTask t;
        t.id = QUuid::createUuid();
        t.title = title;
        t.projectPath = project;
        t.productID = product;
        t.createdAt = kNow;
        t.updatedAt = kNow;
        t.wantsReport = false;
        return app.model.backlog().add(t);
    }
    int launchAndWait(const BacklogTask& t)
    {
        int completions = 0;
        app.work->launch(t, [&completions] { ++completions; });
        EXPECT_TRUE(waitFor("the launch to end", [&] { return completions > 0; }, 3min));
        return completions;
    }
    void stopRun(const QString& folder)
    {
        (void)awaitReply<CommandResult>([&](QObject* c, auto d) { app.model.client().commands().stopRun(folder, c, d); },
                                        2min);
        const QString session = u("corvathane-") + InstanceNames::instanceName(folder);
        EXPECT_TRUE(waitFor("the worker's session to end", [&] { return !tmux.sessions().contains(session); }, 2min));
    }

    QString holdFile;
    ScopedEnv holdEnv;
    TmuxServer tmux;
    WorkApp app;
    QUuid product;
    QString project;
};

// A backlog task launched through the application's wiring reaches the engine and works in
// a copy of its own; the readiness check was asked about that very task.
TEST_F(WorkLaunchTest, ALaunchedTaskReachesTheEngineInItsOwnCopy)
{
    std::vector<QUuid> asked;
    app.work->setReadinessHold([&asked](const BacklogTask& t) {
        asked.push_back(t.id);
        return false;
    });
    const BacklogTask t = task(u("Greeting"));
    // The test drive's launch line takes the application's road.
    WorkDrive drive(app);
    ASSERT_TRUE(drive.send(R"({"do":"launch","task":"greet"})", u("launched “Greeting”: executing"))) << drive.replies().toStdString();

    EXPECT_EQ(asked, std::vector<QUuid>{t.id});
    const BacklogTask after = *app.model.backlog().task(t.id);
    EXPECT_EQ(after.state, TaskState::Executing);
    ASSERT_TRUE(after.worktree.has_value());
    const QString copy = *after.worktree;
    EXPECT_NE(CanonicalPaths::canonicalPath(copy), project);
    ASSERT_EQ(app.model.automations().copies().size(), 1u);
    EXPECT_EQ(app.model.automations().copies().front().path, copy);
    EXPECT_TRUE(app.toastTexts().contains(u("Started “Greeting” — the worker is on its way")));
    EXPECT_FALSE(app.run->busy().busy());
    EXPECT_TRUE(tmux.sessions().contains(u("corvathane-") + InstanceNames::instanceName(copy)));
    stopRun(copy);
}

// Until a readiness check is connected, a launch is refused with a clear text: the task
// stays where it was and nothing reaches the engine.
TEST_F(WorkLaunchTest, WithoutAReadinessCheckTheLaunchIsRefusedAndSaysWhy)
{
    const BacklogTask t = task(u("Greeting"));
    EXPECT_EQ(launchAndWait(t), 1);
    const BacklogTask after = *app.model.backlog().task(t.id);
    EXPECT_EQ(after.state, TaskState::Ready);
    EXPECT_FALSE(after.worktree.has_value());
    EXPECT_TRUE(app.model.automations().copies().empty());
    EXPECT_TRUE(app.toastTexts().contains(WorkWiring::uncheckedRefusal(t)));
    EXPECT_TRUE(WorkWiring::uncheckedRefusal(t).contains(u("“Greeting”")));
    EXPECT_TRUE(tmux.sessions().isEmpty());
}

// A folder without git: the window's question is shown, and its answer starts the task again
// as the first launch was asked for (a continued one keeps the run it was bound to).
TEST_F(WorkLaunchTest, TheWindowsGitAnswerStartsTheTaskAsTheFirstLaunchWasAsked)
{
    app.work->setReadinessHold([](const BacklogTask&) { return false; });
    for (const LaunchContinuing continuing : {LaunchContinuing::No, LaunchContinuing::Yes}) {
        const bool continued = continuing == LaunchContinuing::Yes;
        SCOPED_TRACE(continued ? "continuing" : "fresh");
        const QString plain = QFileInfo(makeTempDir(continued ? u("work plain continued") : u("work plain"))).canonicalFilePath();
        writeFile(plain + u("/notes.txt"), "plain\n");
        BacklogTask t = task(u("Notes"));
        t.projectPath = plain;
        t.boundBranch = u("corvathane/earlier");
        app.model.backlog().update(t);
        int completions = 0;
        app.work->taskLaunch().launch(*app.model.backlog().task(t.id), continuing, LaunchAnnounce::Yes,
                                      [&completions] { ++completions; });
        ASSERT_TRUE(waitFor("the launch to end", [&] { return completions > 0; }, 3min));

        const std::optional<GitConsentAsk> ask = app.chats->holds().gitConsentAsk();
        ASSERT_TRUE(ask.has_value());
        EXPECT_EQ(ask->task.id, t.id);
        EXPECT_EQ(ask->folder, plain);
        EXPECT_EQ(app.model.backlog().task(t.id)->state, TaskState::Ready);

        ASSERT_TRUE(app::SurfaceFactory::shared().answerGitConsent(app.model, *ask));
        ASSERT_TRUE(waitFor("the task to start",
                            [&] { return app.model.backlog().task(t.id)->state == TaskState::Executing; }, 3min));
        EXPECT_EQ(app.model.backlog().task(t.id)->boundBranch.has_value(), continued);
        EXPECT_TRUE(waitFor("the folder to be let go", [&] { return !app.run->busy().busy(); }));
        stopRun(plain);
    }
}

// Tool servers nobody decided hold the task on the window's question; its answer starts the
// task again, continued as the first launch was asked for.
TEST_F(WorkLaunchTest, TheToolServerAnswerStartsTheHeldTaskAgain)
{
    app.work->setReadinessHold([](const BacklogTask&) { return false; });
    const QString tools = workRepository(makeTempDir(u("work tools")) + u("/app"));
    writeFile(tools + u("/.mcp.json"), R"({"mcpServers":{"db":{"command":"db-server"}}})");
    git(tools, {u("add"), u(".mcp.json")});
    git(tools, {u("commit"), u("-q"), u("-m"), u("tools")});
    BacklogTask t = task(u("Tools"));
    t.projectPath = tools;
    t.boundBranch = u("corvathane/earlier");
    app.model.backlog().update(t);
    int completions = 0;
    app.work->taskLaunch().launch(*app.model.backlog().task(t.id), LaunchContinuing::Yes, LaunchAnnounce::Yes,
                                  [&completions] { ++completions; });
    ASSERT_TRUE(waitFor("the launch to end", [&] { return completions > 0; }, 3min));
    const std::optional<McpAsk> ask = app.chats->holds().mcpAsk();
    ASSERT_TRUE(ask.has_value()) << "the window asks about the tool servers";
    EXPECT_EQ(ask->task.id, t.id);
    EXPECT_EQ(app.model.backlog().task(t.id)->state, TaskState::Ready);

    app.chats->toolServers().answerMcpAsk(*ask, EngineCommands::ToolServerChoice::Enable);
    ASSERT_TRUE(waitFor("the task to start", [&] { return app.model.backlog().task(t.id)->state == TaskState::Executing; },
                        3min));
    EXPECT_TRUE(app.model.backlog().task(t.id)->boundBranch.has_value()) << "continued, as first asked";
    EXPECT_TRUE(waitFor("the folder to be let go", [&] { return !app.run->busy().busy(); }));
    const BacklogTask after = *app.model.backlog().task(t.id);
    stopRun(after.worktree.value_or(tools));
}

// Closing a finished task stops the engine instance its folder still holds with a done result,
// also once its watchdog has let go (as the engine's does when a task ends): left open, the
// instance would make the engine refuse the folder's next task.
TEST_F(WorkLaunchTest, ClosingAFinishedTaskStopsItsDoneInstance)
{
    app.work->setReadinessHold([](const BacklogTask&) { return false; });
    const QString own = workRepository(makeTempDir(u("work close")) + u("/cart"));
    BacklogTask t = task(u("Cart"));
    t.projectPath = own;
    app.model.backlog().update(t);
    EXPECT_EQ(launchAndWait(*app.model.backlog().task(t.id)), 1);
    const QString session = u("corvathane-") + InstanceNames::instanceName(own);
    ASSERT_TRUE(tmux.sessions().contains(session));

    app.model.backlog().setState(t.id, TaskState::Review);
    SupervisorSnapshot snapshot;
    SupervisorInstance done;
    done.slug = InstanceNames::instanceName(own);
    done.projectPath = own;
    done.watchdogAlive = false;
    done.doneResult = u("passed");
    done.session = session;
    snapshot.instances.push_back(done);
    app.model.setSnapshot(snapshot);
    app.work->closing().closeTask(*app.model.backlog().task(t.id));
    EXPECT_EQ(app.model.backlog().task(t.id)->state, TaskState::Closed);
    EXPECT_TRUE(waitFor("the done instance to stop", [&] { return !tmux.sessions().contains(session); }, 2min));
}

// A dispatched task's worker asks for screenshots as an agent does (the engine's own
// idir/capture, in the session the real dispatch.sh opened): the run's secret, which the
// application made and handed the engine in the dispatch's environment alone, proves it, and
// the application holds the run to its budget of one screenshot, whatever the worker does to
// its count file or its variables.
TEST_F(WorkLaunchTest, ADispatchedWorkerSpendsItsRunsScreenshotsAsTheApplicationCountsThem)
{
    app.work->setReadinessHold([](const BacklogTask&) { return false; });
    const QString own = workRepository(makeTempDir(u("work shots")) + u("/gallery"));
    const QString out = QFileInfo(makeTempDir(u("work-shots-out"))).canonicalFilePath();
    // The worker's work on its first prompt: one screenshot, then two more past its budget, the
    // engine's own count removed before the second and its instance's name before the third.
    writeFile(out + u("/shots.sh"), R"(out="$1"
[ -e "$out/taken" ] && exit 0
: >"$out/taken"
shoot() { "$IDIR/capture" --out "$out/shot-$1.png" >"$out/$1.out" 2>"$out/$1.err"; echo $? >"$out/$1.code"; }
shoot 1
rm -f -- "$SUPERVISOR_STATE_DIR/instances/$CORVATHANE_INSTANCE/budget-used.json"
shoot 2
CORVATHANE_INSTANCE= shoot 3
: >"$out/done"
)");
    ScopedEnv hook("FAKE_CLAUDE_ON_PROMPT", u("bash ") + out + u("/shots.sh ") + out);
    ScopedEnv wait("SUPERVISOR_REQUEST_WAIT", u("240"));
    ScopedEnv stale("SUPERVISOR_SERVICE_STALE", u("3600"));
    // A request's proof is fresh by the model's clock: here it goes as the machine's does.
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [this] { app.base.clockNow = QDateTime::currentDateTimeUtc(); });
    app.base.clockNow = QDateTime::currentDateTimeUtc();
    clock.start(100);
    // The screen door as the running application wires it.
    CaptureService capture;
    auto desktop = std::make_shared<ScriptedDesktop>();
    desktop->picture = QImage(16, 16, QImage::Format_RGB32);
    desktop->picture.fill(Qt::white);
    capture.setDesktop(desktop);
    capture.setOutRoots([out] { return QStringList{out}; });
    capture.setAskingRuns(app::ScreenWiring::askingRuns(app.model));
    QStringList asked;
    capture.setReplyWriter([&asked](const QString& path, const QByteArray& reply) {
        const QString request = path.chopped(5) + u(".json");
        if (QFileInfo::exists(request))
            asked << QString::fromUtf8(readFile(request));
        return RequestFolderService::writeAnswerBytes(path, reply);
    });
    capture.start(app.base.engineState);

    BacklogTask t = task(u("Gallery"));
    t.projectPath = own;
    app.model.backlog().update(t);
    EXPECT_EQ(launchAndWait(*app.model.backlog().task(t.id)), 1);
    const QString dispatchID = app.model.backlog().task(t.id)->boundDispatchID.value_or(QString());
    ASSERT_TRUE(waitFor("the worker's screenshots", [&] { return QFileInfo::exists(out + u("/done")); }, 3min));
    const auto said = [&out](int n, const char* what) {
        return QString::fromUtf8(readFile(out + u("/") + QString::number(n) + u(".") + u(what))).trimmed();
    };
    EXPECT_EQ(said(1, "code"), u("0")) << said(1, "err").toStdString();
    EXPECT_EQ(said(1, "out"), out + u("/shot-1.png"));
    EXPECT_TRUE(QFileInfo::exists(out + u("/shot-1.png")));
    const QString usedUp = u("This run's budget of 1 screenshots is used up; nothing was done.");
    EXPECT_EQ(said(2, "code") + said(2, "err"), u("1") + usedUp) << "its count file removed";
    EXPECT_EQ(said(3, "code") + said(3, "err"), u("1") + usedUp) << "its instance's name emptied";
    EXPECT_FALSE(QFileInfo::exists(out + u("/shot-2.png")));
    EXPECT_FALSE(QFileInfo::exists(out + u("/shot-3.png")));
    // The secret was the run's own, and lay in no request.
    ASSERT_FALSE(dispatchID.isEmpty());
    const auto live = app.model.automationDoor().runSecrets().liveSecrets();
    const auto ours = std::find_if(live.begin(), live.end(), [&](const auto& held) { return held.second == dispatchID; });
    ASSERT_NE(ours, live.end());
    EXPECT_EQ(asked.size(), 3);
    for (const QString& request : asked)
        EXPECT_FALSE(request.contains(ours->first)) << request.toStdString();
    capture.stop();
    stopRun(own);
}

// A task in review whose branch holds the worker's commit, with a passing review and
// evidence of its head, added to the backlog.
BacklogTask reviewedGreeting(WorkApp& app, const QString& repo)
{
    BacklogTask t;
    t.id = QUuid::createUuid();
    t.title = u("Add the greeting");
    t.projectPath = repo;
    t.state = TaskState::Review;
    t.createdAt = kNow;
    t.updatedAt = kNow;
    const QString branch = u("corvathane/task-") + t.id.toString(QUuid::WithoutBraces).toUpper().left(8);
    t.boundBranch = branch;
    t.boundRunID = u("r1");
    git(repo, {u("checkout"), u("-q"), u("-b"), branch});
    writeFile(repo + u("/hello.txt"), "hello\n");
    git(repo, {u("add"), u("hello.txt")});
    git(repo, {u("commit"), u("-q"), u("-m"), u("the worker's greeting")});
    const QString head = git(repo, {u("rev-parse"), u("HEAD")}).stdout.trimmed();
    git(repo, {u("checkout"), u("-q"), u("main")});

    const QString reports = app.base.engineState + u("/runs/r1/reports");
    QDir().mkpath(reports);
    writeFile(reports + u("/review.json"),
              QJsonDocument(QJsonObject{{u("state"), u("done")}, {u("verdict"), u("ok")}, {u("disposition"), u("passed")}})
                  .toJson(QJsonDocument::Compact));
    const QJsonObject criterion{{u("criterion"), u("build")}, {u("command"), u("make")}, {u("exit_code"), 0},
                                {u("artifact"), u("")},       {u("status"), u("pass")},  {u("note"), u("")}};
    app.work->records().recordEvidence(t.id, *Evidence::fromJson(QJsonObject{{u("project_dir"), u("")},
                                                                              {u("base_sha"), u("")},
                                                                              {u("head_sha"), head},
                                                                              {u("criteria"), QJsonArray{criterion}},
                                                                              {u("overall_status"), u("pass")}}));
    app.model.backlog().add(t);
    return t;
}

// A finished task whose worker committed a file on its own branch, reviewed as passed and
// verified on its head, is accepted through the wiring: the merge puts the file on main.
TEST(WorkAcceptance, AReviewedTaskIsMergedOntoMain)
{
    WorkApp app(u("work-accept"));
    const QString repo = workRepository(makeTempDir(u("work accept")) + u("/shop"));
    const BacklogTask t = reviewedGreeting(app, repo);
    const QString branch = *t.boundBranch;

    // The test drive's accept line takes the application's road.
    WorkDrive drive(app);
    ASSERT_TRUE(drive.send(R"({"do":"accept","task":"greeting"})", u("accepted: Done — merged ") + branch + u(" → main.")))
        << drive.replies().toStdString();
    EXPECT_EQ(git(repo, {u("show"), u("main:hello.txt")}).stdout.trimmed(), u("hello"));
    EXPECT_EQ(app.model.backlog().task(t.id)->state, TaskState::Merged);
    EXPECT_FALSE(app.run->busy().busy());
}

// Pressing merge twice runs one merge: while it runs the button says why it cannot be pressed
// and a second press is not carried out; once it ended the button is usable again.
TEST(WorkAcceptance, ASecondPressWhileTheMergeRunsStartsNoSecondMerge)
{
    WorkApp app(u("work-accept-twice"));
    const QString repo = workRepository(makeTempDir(u("work accept twice")) + u("/shop"));
    const BacklogTask t = reviewedGreeting(app, repo);
    ReportReview& review = app.work->tasks().review();
    ReviewPackage shown;
    shown.mergeTarget = u("main");
    const auto acceptOff = [&] {
        const auto actions = review.reviewActions(t, shown, std::nullopt);
        return actions.empty() ? std::optional<QString>(u("no actions")) : actions.back().disabledReason;
    };
    ASSERT_EQ(acceptOff(), std::nullopt);

    // A list built before the first press, as a button drawn then holds it, and the list as
    // it stands after it: neither starts a second merge.
    const std::vector<ResultAction> drawn = app.work->tasks().presentation().reviewActions(t, shown, std::nullopt);
    ASSERT_EQ(drawn.back().id, u("merge"));
    review.performReviewAction(t, shown, std::nullopt, u("merge"));
    EXPECT_EQ(acceptOff(), u("This work is being accepted already — wait for it to finish."));
    drawn.back().perform(app.work->tasks().operations());
    review.performReviewAction(t, shown, std::nullopt, u("merge"));

    ASSERT_TRUE(waitFor("the merge", [&] { return !app.run->busy().busy(); }, std::chrono::minutes(2)));
    EXPECT_EQ(app.model.backlog().task(t.id)->state, TaskState::Merged);
    int merges = 0;
    for (const AppEvent& event : app.model.events().events())
        merges += event.kind == AppEvent::Kind::Merged ? 1 : 0;
    EXPECT_EQ(merges, 1);
    // One merge, and nothing else said: no second merge refused or failed either.
    EXPECT_EQ(app.toastTexts().size(), 1) << app.toastTexts().join(u("; ")).toStdString();
    EXPECT_EQ(app.toastTexts().filter(u("Approved and merged")).size(), 1) << app.toastTexts().join(u("; ")).toStdString();
    EXPECT_EQ(acceptOff(), std::nullopt);
}

// The foreman's whole-product report of a product where nothing has finished says so; one
// with finished work gets no such notice and is shown.
TEST(WorkForeman, AWholeProductReportWithNothingFinishedSaysSo)
{
    WorkApp app(u("work-whole"));
    for (const bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished work" : "nothing finished");
        for (const ToastMessage& toast : app.model.toasts())
            app.model.dismissToast(toast.id);
        const Product product = app.model.products().createProduct(finished ? u("Done") : u("Fresh"), {}, QString());
        BacklogTask t;
        t.id = QUuid::createUuid();
        t.title = u("Add the greeting");
        t.productID = product.id;
        t.state = finished ? TaskState::Merged : TaskState::Ready;
        t.createdAt = kNow;
        t.updatedAt = kNow;
        app.model.backlog().add(t);
        // The checks verified for it in this launch go into its section.
        const QJsonObject criterion{{u("criterion"), u("greets in Ukrainian")}, {u("command"), u("make check")},
                                    {u("exit_code"), 0}, {u("artifact"), u("")}, {u("status"), u("pass")},
                                    {u("note"), u("")}};
        app.work->records().recordEvidence(t.id, *Evidence::fromJson(QJsonObject{{u("project_dir"), u("")},
                                                                                  {u("criteria"), QJsonArray{criterion}},
                                                                                  {u("overall_status"), u("pass")}}));

        const auto reply = app.work->foreman().brain().reply(u("звіт по всьому продукту"), product.id);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(app.toastTexts().contains(u("Nothing has finished in this product yet")), !finished);
        // Finished work is reported: the viewer opens on the product's page.
        if (finished) {
            ASSERT_TRUE(waitFor("the product's report", [&] { return app.model.reportViewer().has_value(); }));
            EXPECT_EQ(app.model.reportViewer()->itemID, product.id);
            QFile page(app.model.reportViewer()->htmlURL.toLocalFile());
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            const QString html = QString::fromUtf8(page.readAll());
            EXPECT_TRUE(html.contains(u("<tr><td class=\"crit\">greets in Ukrainian</td><td><span class=\"st pass\">pass</span></td>"
                                        "<td class=\"cmd\"><code>make check</code></td></tr>")))
                << html.toStdString();
        }
    }
}

} // namespace
} // namespace orvane::test
