// The launch's run against the engine's own scripts (resources/engine) with the fake Claude
// Code of tests/fixtures/bin in a private tmux server, over git repositories made here.
#include "LaunchTestSupport.h"

#include "base/FolderLock.h"
#include "dispatch/launch/CardCopies.h"
#include "core/TaskCopyAtLaunch.h"
#include "dispatch/launch/DispatchLog.h"
#include "dispatch/launch/LaunchRun.h"
#include "engine/TmuxServer.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/InstanceNames.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/DirtyTreeChoice.h"
#include "persistence/AutomationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/Trace.h"
#include "support/AwaitReply.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

QString launchRepository(const QString& folder, bool commit = true)
{
    QDir().mkpath(folder);
    git(folder, {u("init"), u("-q"), u("-b"), u("main")});
    git(folder, {u("config"), u("user.name"), u("Test User")});
    git(folder, {u("config"), u("user.email"), u("test@example.org")});
    writeFile(folder + u("/a.txt"), "one\n");
    if (commit) {
        git(folder, {u("add"), u("a.txt")});
        git(folder, {u("commit"), u("-q"), u("-m"), u("first")});
    }
    return QFileInfo(folder).canonicalFilePath();
}

class LaunchRunTest : public ::testing::Test {
protected:
    LaunchRunTest()
        : holdFile(makeTempDir(u("launch hold")) + u("/hold"))
        , holdEnv("FAKE_CLAUDE_HOLD", holdFile)
        , f(u("launch-run"))
    {
        // The worker stays busy while the test looks at it.
        writeFile(holdFile, "hold");
        f.model.client().followEngine(engineRoot());
        product = f.model.products().createProduct(u("Shop"), {}, {}).id;
    }

    BacklogTask task(const QString& title, const QString& folder)
    {
        BacklogTask t = f.addTask(title, folder);
        t.productID = product;
        f.model.backlog().update(t);
        return f.stored(t.id);
    }

    // An earlier run of the folder that finished but is still open: the next one is isolated.
    // The engine lets a finished task's watchdog go while its session stays for the review.
    void staleRunIn(const QString& folder, bool watchdogAlive = true)
    {
        SupervisorSnapshot snapshot;
        SupervisorInstance stale;
        stale.slug = InstanceNames::instanceName(folder);
        stale.projectPath = folder;
        stale.watchdogAlive = watchdogAlive;
        stale.doneResult = u("passed");
        snapshot.instances.push_back(stale);
        f.model.setSnapshot(snapshot);
    }

    int launchAndWait(const BacklogTask& t, LaunchContinuing continuing = LaunchContinuing::No)
    {
        int completions = 0;
        f.launch->launch(t, continuing, LaunchAnnounce::Yes, [&completions] { ++completions; });
        EXPECT_TRUE(waitFor("the launch to end", [&] { return completions > 0; }, 3min));
        return completions;
    }

    [[nodiscard]] QString dispatchLog() const { return QString::fromUtf8(readFile(DispatchLog::filePath())); }

    void stopRun(const QString& folder)
    {
        (void)awaitReply<CommandResult>([&](QObject* c, auto d) { f.model.client().commands().stopRun(folder, c, d); },
                                        std::chrono::minutes(2));
        const QString session = u("corvathane-") + InstanceNames::instanceName(folder);
        EXPECT_TRUE(waitFor("the worker's session to end", [&] { return !tmux.sessions().contains(session); }, 2min));
    }

    QString holdFile;
    ScopedEnv holdEnv;
    TmuxServer tmux;
    LaunchFixture f;
    QUuid product;
};

// A task whose folder holds a finished run still open goes to a copy of its own: the copy is
// made, recorded on the task and in the copy list, and the engine starts the worker there.
TEST_F(LaunchRunTest, AnIsolatedTaskReachesTheEngineInItsOwnCopy)
{
    const QString project = launchRepository(makeTempDir(u("launch projects")) + u("/shop"));
    // As the engine leaves a finished task: its watchdog gone, its instance still there.
    staleRunIn(project, false);
    const BacklogTask t = task(u("Greeting"), project);
    EXPECT_EQ(launchAndWait(t), 1);

    const BacklogTask after = f.stored(t.id);
    EXPECT_EQ(after.state, TaskState::Executing);
    ASSERT_TRUE(after.worktree.has_value());
    const QString copy = *after.worktree;
    EXPECT_NE(CanonicalPaths::canonicalPath(copy), project);
    ASSERT_EQ(f.model.automations().copies().size(), 1u);
    const WorkCopy& record = f.model.automations().copies().front();
    EXPECT_EQ(record.state, WorkCopy::State::Active);
    EXPECT_EQ(record.path, copy);
    EXPECT_EQ(record.owner, (WorkCopy::Owner{WorkCopy::Owner::Kind::Task, t.id}));
    // Made on the task's own branch; the record follows the run branch the engine put it on.
    EXPECT_EQ(git(copy, {u("show-ref"), u("--verify"), u("--quiet"), u("refs/heads/") + CardCopies::branchName(t)}).exitCode, 0);
    EXPECT_EQ(record.branch, git(copy, {u("symbolic-ref"), u("--short"), u("HEAD")}).stdout.trimmed());
    EXPECT_EQ(f.neighbours.trusted, std::vector<QString>{copy});

    EXPECT_TRUE(f.toastTexts().contains(u("Started “Greeting” — the worker is on its way")));
    EXPECT_EQ(f.eventTitles().last(), u("Запущено: Greeting"));
    EXPECT_TRUE(dispatchLog().contains(u("  project=") + copy + u(" launched=true exit=0 ok=true out=[")));
    EXPECT_EQ(f.neighbours.forgotten, std::vector<QUuid>{t.id});
    EXPECT_TRUE(f.neighbours.notes.empty());
    EXPECT_TRUE(f.state.launching().isEmpty());
    EXPECT_FALSE(f.busy.busy());
    EXPECT_TRUE(tmux.sessions().contains(u("corvathane-") + InstanceNames::instanceName(copy)));
    stopRun(copy);
}

// A folder without git: the director is asked, nothing is started; the consent recorded,
// the task starts again as the first launch was asked for (a continued one keeps its run).
TEST_F(LaunchRunTest, AFolderWithoutGitAsksForConsentAndTheAnswerStartsTheTask)
{
    for (const LaunchContinuing continuing : {LaunchContinuing::No, LaunchContinuing::Yes}) {
        const bool continued = continuing == LaunchContinuing::Yes;
        SCOPED_TRACE(continued ? "continuing" : "fresh");
        f.neighbours.gitQuestions.clear();
        const QString project = QFileInfo(makeTempDir(continued ? u("launch plain continued") : u("launch plain")))
                                    .canonicalFilePath();
        writeFile(project + u("/notes.txt"), "plain\n");
        BacklogTask t = task(u("Notes"), project);
        t.boundBranch = u("corvathane/earlier");
        f.model.backlog().update(t);
        launchAndWait(f.stored(t.id), continuing);

        ASSERT_EQ(f.neighbours.gitQuestions.size(), 1u);
        const GitConsentQuestion question = f.neighbours.gitQuestions.front();
        EXPECT_EQ(question.folder, project);
        EXPECT_EQ(question.task.id, t.id);
        EXPECT_EQ(question.continuing, continuing);
        EXPECT_EQ(f.eventTitles().last(), u("Потрібна згода на git: «Notes»"));
        EXPECT_EQ(f.stored(t.id).state, TaskState::Ready);
        EXPECT_FALSE(f.stored(t.id).dispatchedAt.has_value());
        EXPECT_EQ(f.stored(t.id).boundBranch, u("corvathane/earlier"));
        EXPECT_TRUE(f.model.launchFailures().contains(t.id));
        EXPECT_TRUE(f.neighbours.notes.empty());
        EXPECT_TRUE(dispatchLog().contains(u("project=") + project + u(" launched=true exit=76 ok=false")));

        const int toastsBefore = static_cast<int>(f.model.events().events().size());
        f.launch->answerGitConsent(question);
        EXPECT_TRUE(waitFor("the task to start", [&] {
            return static_cast<int>(f.model.events().events().size()) > toastsBefore
                   && f.eventTitles().last() == u("Запущено: Notes");
        }, 3min));
        EXPECT_TRUE(f.toastTexts().contains(u("Git will be created in “") + QDir(project).dirName()
                                            + u("” when work starts there.")));
        EXPECT_FALSE(f.model.launchFailures().contains(t.id));
        EXPECT_EQ(f.stored(t.id).state, TaskState::Executing);
        EXPECT_EQ(f.stored(t.id).boundBranch.has_value(), continued);
        // Only a fresh start leaves the earlier review's evidence and report behind.
        EXPECT_EQ(std::count(f.neighbours.forgotten.begin(), f.neighbours.forgotten.end(), t.id), continued ? 0 : 1);
        Trace::waitForLines();
        const QString kind = continued ? u("\"kind\":\"dispatch-continue\"") : u("\"kind\":\"dispatch\"");
        const QString id8 = u("\"task\":\"") + t.id.toString(QUuid::WithoutBraces).toUpper().left(8) + u("\"");
        int handOffs = 0;
        for (const QString& line : QString::fromUtf8(readFile(Trace::filePath())).split(u("\n")))
            handOffs += line.contains(id8) && line.contains(kind) ? 1 : 0;
        EXPECT_EQ(handOffs, 2);
        EXPECT_TRUE(waitFor("the folder to be let go", [&] { return f.state.launching().isEmpty(); }));
        stopRun(project);
    }
}

// Uncommitted changes: asked when the gate takes the question, else a general failure. Either
// way the task is ready again and keeps the run it was bound to.
TEST_F(LaunchRunTest, UncommittedChangesAreAskedOrToldAndTheBoundRunStays)
{
    for (const bool asks : {true, false}) {
        SCOPED_TRACE(asks ? "asked" : "told");
        f.neighbours.asksDirtyTree = asks;
        f.neighbours.notes.clear();
        f.neighbours.dirtyAsks.clear();
        const QString project =
            launchRepository(makeTempDir(u("launch dirty")) + (asks ? u("/asked") : u("/told")));
        writeFile(project + u("/a.txt"), "changed\n");
        BacklogTask t = task(u("Dirty"), project);
        t.boundBranch = u("corvathane/earlier");
        t.boundRunID = u("run-1");
        t.boundSessionID = u("s-1");
        f.model.backlog().update(t);
        launchAndWait(f.stored(t.id));

        const BacklogTask after = f.stored(t.id);
        EXPECT_EQ(after.state, TaskState::Ready);
        EXPECT_FALSE(after.dispatchedAt.has_value());
        EXPECT_EQ(after.boundBranch, u("corvathane/earlier"));
        EXPECT_EQ(after.boundRunID, u("run-1"));
        EXPECT_EQ(after.boundSessionID, u("s-1"));
        EXPECT_TRUE(f.neighbours.forgotten.empty());
        EXPECT_TRUE(f.model.launchFailures().contains(t.id));
        ASSERT_EQ(f.neighbours.dirtyAsks.size(), 1u);
        EXPECT_EQ(f.neighbours.dirtyAsks.front().folder, project);
        if (asks) {
            EXPECT_TRUE(f.neighbours.notes.empty());
        } else {
            ASSERT_EQ(f.neighbours.notes.size(), 1u);
            EXPECT_EQ(f.neighbours.notes.front().product, product);
            EXPECT_TRUE(f.neighbours.notes.front().text.startsWith(u("Could not start “Dirty”: ")));
            EXPECT_TRUE(f.neighbours.notes.front().text.contains(u("uncommitted changes")));
            EXPECT_EQ(f.eventTitles().last(), u("Запуск не вдався: «Dirty» (launched=true, exit=77)"));
            EXPECT_EQ(f.model.toasts().last().kind, ToastMessage::Kind::Error);
        }
    }
}

// No separate copy can be made: the launch is refused before any engine call, the copy list
// keeps no half-made copy, and the task is as it was before the launch.
TEST_F(LaunchRunTest, ACopyThatCannotBeMadeRefusesTheLaunchBeforeTheEngine)
{
    struct Case {
        const char* name;
        bool git;
        QString message;
        std::optional<WorkCopy::State> record;
    };
    const std::vector<Case> cases = {
        {"not a repository", false, u("The folder is not a git repository, so there is nothing to make a separate copy of."),
         std::nullopt},
        {"no commit yet", true, u("There is no branch “main” to start from."), WorkCopy::State::Removed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = makeTempDir(u("launch no copy"));
        const QString project =
            c.git ? launchRepository(base + u("/empty"), false) : QFileInfo(base).canonicalFilePath();
        staleRunIn(project);
        const std::size_t copiesBefore = f.model.automations().copies().size();
        const BacklogTask t = task(u("Copyless"), project);
        launchAndWait(t);

        EXPECT_EQ(f.model.toasts().last().text, c.message);
        EXPECT_EQ(f.eventTitles().last(), u("Did not start “Copyless” — no separate copy to work in"));
        const BacklogTask after = f.stored(t.id);
        EXPECT_EQ(after.state, TaskState::Ready);
        EXPECT_FALSE(after.dispatchedAt.has_value());
        EXPECT_FALSE(after.worktree.has_value());
        const auto& copies = f.model.automations().copies();
        if (c.record) {
            ASSERT_EQ(copies.size(), copiesBefore + 1);
            EXPECT_EQ(copies.back().state, *c.record);
        } else {
            EXPECT_EQ(copies.size(), copiesBefore);
        }
        EXPECT_FALSE(dispatchLog().contains(u("project=") + project));
        EXPECT_FALSE(f.busy.busy());
        EXPECT_TRUE(f.state.launching().isEmpty());
    }
}

// No engine installed: the queue command is not there, and the failure says what the shell said.
TEST_F(LaunchRunTest, WithoutAnEngineTheFailureIsToldEverywhere)
{
    f.model.client().followEngine(std::nullopt);
    const QString project = launchRepository(makeTempDir(u("launch no engine")) + u("/app"));
    const BacklogTask t = task(u("Lonely"), project);
    launchAndWait(t);

    ASSERT_EQ(f.neighbours.notes.size(), 1u);
    EXPECT_TRUE(f.neighbours.notes.front().text.startsWith(u("Could not start “Lonely”: ")));
    // What the shell said of the missing command stays in the event.
    EXPECT_TRUE(f.model.events().events().back().detail.value_or(QString()).contains(u("pelquist")));
    EXPECT_TRUE(f.eventTitles().last().startsWith(u("Запуск не вдався: «Lonely» (launched=")));
    EXPECT_TRUE(dispatchLog().contains(u("project=") + project + u(" launched=")));
    EXPECT_EQ(f.stored(t.id).state, TaskState::Ready);
    EXPECT_TRUE(f.model.launchFailures().contains(t.id));
    EXPECT_FALSE(f.busy.busy());

    // The trace tells the hand-over and the failure, each on one line of the task.
    Trace::waitForLines();
    const QString id8 = t.id.toString(QUuid::WithoutBraces).toUpper().left(8);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(readFile(Trace::filePath())).split(u("\n")))
        if (line.contains(u("\"task\":\"") + id8 + u("\"")))
            lines << line;
    ASSERT_EQ(lines.size(), 2) << lines.join(u("\n")).toStdString();
    EXPECT_TRUE(lines[0].contains(u("\"kind\":\"dispatch\"")));
    EXPECT_TRUE(lines[0].contains(u("\"detail\":\"isolated=false branch=—\"")));
    EXPECT_TRUE(lines[0].contains(u("\"report\":\"") + id8.toLower() + u("\"")));
    EXPECT_TRUE(lines[1].contains(u("\"kind\":\"launch-failed\"")));
    EXPECT_TRUE(lines[1].contains(u("\"project\":\"app\"")));
}

// The engine is not there when the task starts, never installed or its folder deleted since
// the readiness check: the director is told how to install it, and the task is ready again
// with the run it was bound to.
TEST_F(LaunchRunTest, AnEngineThatIsNotThereIsToldWithHowToInstallIt)
{
    const QString told = u("the work engine is not installed. Open Check readiness and choose “Install the engine”, then "
                           "start the task again.");
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "its folder deleted" : "never installed");
        f.neighbours.notes.clear();
        if (deleted) {
            const QString engine = makeTempDir(u("deleted engine"));
            QDir().mkpath(engine + u("/bin"));
            writeFile(engine + u("/bin/corvathane.sh"), "exit 0\n");
            writeFile(engine + u("/bin/dispatch.sh"), "exit 0\n");
            f.model.client().followEngine(engine);
            ASSERT_TRUE(f.model.client().dispatchCmd().has_value());
            ASSERT_TRUE(orvane::test::removeTree(engine));
        } else {
            f.model.client().followEngine(std::nullopt);
        }
        const QString project = launchRepository(makeTempDir(u("launch engine gone")) + u("/app"));
        BacklogTask t = task(u("Lonely"), project);
        t.boundBranch = u("corvathane/earlier");
        t.boundRunID = u("run-1");
        f.model.backlog().update(t);
        launchAndWait(f.stored(t.id));

        ASSERT_EQ(f.neighbours.notes.size(), 1u);
        EXPECT_EQ(f.neighbours.notes.front().text, u("Could not start “Lonely”: ") + told);
        EXPECT_EQ(f.model.toasts().last().text, told);
        EXPECT_EQ(f.model.toasts().last().kind, ToastMessage::Kind::Error);
        EXPECT_EQ(f.eventTitles().last(), u("Запуск не вдався: «Lonely» (launched=true, exit=127)"));
        const BacklogTask after = f.stored(t.id);
        EXPECT_EQ(after.state, TaskState::Ready);
        EXPECT_FALSE(after.dispatchedAt.has_value());
        EXPECT_EQ(after.boundBranch, u("corvathane/earlier"));
        EXPECT_EQ(after.boundRunID, u("run-1"));
        EXPECT_TRUE(f.model.launchFailures().contains(t.id));
        EXPECT_FALSE(f.busy.busy());
        EXPECT_TRUE(f.state.launching().isEmpty());
    }
}

// An engine without a dispatch script takes the task into its queue. The start is told only
// when the queue has a runner: one that cannot be started leaves the task ready.
TEST_F(LaunchRunTest, TheQueueRouteTellsAStartOnlyWhenTheRunnerRuns)
{
    struct Case {
        const char* name;
        const char* addOutput;
        int addStatus;
        int runnerStatus;
        bool started;
        QString told; // the toast; for a failure also in the dispatch log
    };
    const std::vector<Case> cases = {
        {"runner starts", "queued", 0, 0, true, u("Started “Queued” — the worker is on its way")},
        {"runner fails", "queued", 0, 1, false, u("the runner could not start")},
        // What the engine said reaches no log with the token of an address in it.
        {"add fails", "could not reach https://me:ghp_secret@example.org/q", 4, 0, false,
         u("could not reach https://«сховано»@example.org/q")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString engine = makeTempDir(u("queue engine"));
        QDir().mkpath(engine + u("/bin"));
        writeFile(engine + u("/bin/corvathane.sh"), "exit 0\n");
        writeFile(engine + u("/bin/queue.sh"),
                  QStringLiteral("case \"$1\" in\n  add) echo '%1'; exit %2 ;;\n"
                                 "  run) echo 'the runner could not start'; exit %3 ;;\nesac\nexit 2\n")
                      .arg(QString::fromUtf8(c.addOutput))
                      .arg(c.addStatus)
                      .arg(c.runnerStatus)
                      .toUtf8());
        f.model.client().followEngine(engine);
        ASSERT_FALSE(f.model.client().dispatchCmd().has_value());
        const QString project = launchRepository(makeTempDir(u("launch queued")) + u("/app"));
        const BacklogTask t = task(u("Queued"), project);
        launchAndWait(t);

        const BacklogTask after = f.stored(t.id);
        EXPECT_EQ(f.model.toasts().last().text, c.told);
        if (c.started) {
            EXPECT_EQ(after.state, TaskState::Executing);
            EXPECT_TRUE(dispatchLog().contains(u("project=") + project + u(" launched=true exit=0 ok=true out=[queued]")));
        } else {
            EXPECT_EQ(f.model.toasts().last().kind, ToastMessage::Kind::Error);
            EXPECT_EQ(after.state, TaskState::Ready);
            EXPECT_TRUE(f.model.launchFailures().contains(t.id));
            EXPECT_TRUE(dispatchLog().contains(u("ok=false out=[") + c.told + u("]")));
            EXPECT_FALSE(dispatchLog().contains(u("ghp_secret")));
            EXPECT_TRUE(f.eventTitles().last().startsWith(u("Запуск не вдався: «Queued» (launched=true, exit=")));
        }
    }
}

// A worker session of the folder that no instance of the engine owns is closed before the
// dispatch; one whose instance the engine lists by now, though the model has not seen it
// yet, is left alone.
TEST_F(LaunchRunTest, OnlyASessionNoInstanceOwnsIsClosedAsAnOrphan)
{
    const QString project = launchRepository(makeTempDir(u("launch orphan")) + u("/site"));
    const QString session = u("corvathane-") + InstanceNames::instanceName(project);
    tmux.start(session, u("exec sleep 600"), project);
    ASSERT_TRUE(waitFor("the orphan session", [&] { return tmux.sessions().contains(session); }));
    const BacklogTask t = task(u("Site"), project);
    launchAndWait(t);
    EXPECT_TRUE(dispatchLog().contains(DispatchLog::orphanSessionMessage(session)));
    EXPECT_EQ(f.eventTitles().last(), u("Запущено: Site"));
    // The worker the launch started now holds the session name.
    EXPECT_TRUE(waitFor("the launched worker's session", [&] { return tmux.sessions().contains(session); }));

    // A second launch while that worker runs, the model's snapshot still empty: the engine's
    // fresh list names the instance, so its session is no orphan and stays.
    const qsizetype orphanLines = dispatchLog().count(DispatchLog::orphanSessionMessage(session));
    const BacklogTask second = task(u("Site again"), project);
    launchAndWait(second);
    EXPECT_EQ(dispatchLog().count(DispatchLog::orphanSessionMessage(session)), orphanLines);
    EXPECT_TRUE(tmux.sessions().contains(session));
    stopRun(project);
}

// Tool servers the director has not decided: the question names them, each with what it
// runs, and the folder the worker was to work in; the task waits ready.
TEST_F(LaunchRunTest, UndecidedToolServersAreAskedAbout)
{
    const QString project = launchRepository(makeTempDir(u("launch tools")) + u("/app"));
    writeFile(project + u("/.mcp.json"),
              R"({"mcpServers":{"db":{"command":"db-server","args":["--port",5432]},"search":{"command":"s"}}})");
    git(project, {u("add"), u(".mcp.json")});
    git(project, {u("commit"), u("-q"), u("-m"), u("tools")});
    const BacklogTask t = task(u("Tools"), project);
    launchAndWait(t);

    ASSERT_EQ(f.neighbours.toolQuestions.size(), 1u);
    const ToolServerQuestion& question = f.neighbours.toolQuestions.front();
    EXPECT_EQ(question.folder, project);
    EXPECT_EQ(question.servers, (QList<PendingToolServer>{{u("db"), u("db-server --port 5432")}, {u("search"), u("s")}}));
    EXPECT_EQ(question.continuing, LaunchContinuing::No);
    EXPECT_EQ(f.stored(t.id).state, TaskState::Ready);
    EXPECT_TRUE(f.model.launchFailures().contains(t.id));
    EXPECT_TRUE(f.neighbours.notes.empty());
    EXPECT_TRUE(dispatchLog().contains(u("project=") + project + u(" launched=true exit=78 ok=false")));
}

// A continued task whose copy is gone is not started anywhere else: the copy is retired once
// and the director told; nothing reaches the engine.
TEST_F(LaunchRunTest, AContinuedTaskWhoseCopyIsGoneIsRefused)
{
    const QString project = launchRepository(makeTempDir(u("launch gone copy")) + u("/app"));
    BacklogTask t = task(u("Continued"), project);
    const QString gone = makeTempDir(u("launch gone copy")) + u("/copy-that-was");
    t.worktree = gone;
    t.boundBranch = u("corvathane/task-1");
    f.model.backlog().update(t);
    launchAndWait(f.stored(t.id), LaunchContinuing::Yes);

    const BacklogTask after = f.stored(t.id);
    EXPECT_FALSE(after.worktree.has_value());
    EXPECT_EQ(after.retiredWorktrees, std::vector<QString>{gone});
    EXPECT_EQ(after.state, TaskState::Ready);
    EXPECT_EQ(after.boundBranch, u("corvathane/task-1"));
    EXPECT_EQ(f.model.toasts().last().text, TaskCopyAtLaunch::goneText());
    EXPECT_FALSE(dispatchLog().contains(u("project=") + project));
}

TEST(LaunchRunTexts, TheReasonOfAFailureSaysWhetherTheEngineStarted)
{
    struct Case {
        bool launched;
        int exitCode;
        QString output;
        QString reason;
    };
    const std::vector<Case> cases = {
        {true, 3, u("  \n"),
         u("the engine ended without an answer (code 3). Most likely the app is waiting for a macOS permission — it starts a "
           "terminal session for the worker — or that session hung. Allow it in System Settings ▸ Privacy and try again.")},
        {true, 1, u("  no such folder: /x\n"), u("no such folder: /x")},
        {false, 76, u("zsh: permission denied\n"), u("the engine's process did not start: zsh: permission denied")},
        {true, 1, u("could not push https://me:ghp_tok@github.com/o/r"), u("could not push https://«сховано»@github.com/o/r")},
        {false, -1, u(""),
         u("the engine's process did not start — check PATH and permissions (the app starts a terminal session for the "
           "worker).")},
    };
    for (const Case& c : cases) {
        CommandResult result;
        result.launched = c.launched;
        result.exitCode = c.exitCode;
        result.stdout = c.output;
        EXPECT_EQ(LaunchRun::failureReason(result), c.reason) << c.exitCode;
    }
    EXPECT_EQ(LaunchRun::loggedFolder(u("/work/app"), u("/work/app")), u("/work/app"));
    EXPECT_EQ(LaunchRun::loggedFolder(u("/work/app"), u("/copies/x/work/app")), u("/work/app"));
    EXPECT_EQ(LaunchRun::loggedFolder(u("/work/app"), u("/copies/app-1")), u("/copies/app-1"));
}

// Only a command the shell could not find, with no engine main script where the client looks,
// reads as the engine missing; an engine that is there keeps its own answer, 127 included.
TEST(LaunchRunTexts, TheEngineIsMissingOnlyWhenItsCommandWasNotFoundAndItsScriptIsGone)
{
    const QString present = makeTempDir(u("engine present")) + u("/bin");
    QDir().mkpath(present);
    writeFile(present + u("/corvathane.sh"), "exit 0\n");
    const QString gone = makeTempDir(u("engine gone")) + u("/bin");
    struct Case {
        const char* name;
        bool launched;
        int exitCode;
        std::optional<QString> bin;
        bool missing;
    };
    const std::vector<Case> cases = {
        {"bare command not found", true, 127, std::nullopt, true},
        {"engine folder deleted", true, 127, gone, true},
        {"the engine's own 127", true, 127, present, false},
        {"another failure without an engine", true, 1, std::nullopt, false},
        {"the shell did not start", false, 127, std::nullopt, false},
    };
    for (const Case& c : cases) {
        CommandResult result;
        result.launched = c.launched;
        result.exitCode = c.exitCode;
        EXPECT_EQ(LaunchRun::engineMissing(result, c.bin), c.missing) << c.name;
    }
}

// The director's answer to uncommitted changes goes with the next launch to the engine,
// which then starts on top of them; the answer is used once.
TEST_F(LaunchRunTest, TheAnswerToUncommittedChangesGoesToTheEngine)
{
    const QString project = launchRepository(makeTempDir(u("launch keep")) + u("/app"));
    writeFile(project + u("/a.txt"), "changed\n");
    const BacklogTask t = task(u("Keep"), project);
    f.neighbours.dirtyAnswer = DirtyTreeChoice{DirtyTreeChoice::Keep{}};
    launchAndWait(t);
    EXPECT_EQ(f.eventTitles().last(), u("Запущено: Keep"));
    EXPECT_TRUE(f.neighbours.dirtyAsks.empty());
    EXPECT_FALSE(f.neighbours.dirtyAnswer.has_value());
    EXPECT_EQ(f.neighbours.released, std::vector<QUuid>{t.id});
    EXPECT_EQ(readFile(project + u("/a.txt")), QByteArray("changed\n"));
    stopRun(project);
}

// A consent the engine could not record says why, in its first line that says anything.
TEST_F(LaunchRunTest, AConsentThatCannotBeRecordedIsToldAndStartsNothing)
{
    struct Case {
        const char* output;
        QString told;
    };
    for (const Case& c : {Case{"", u("Could not record the answer.")}, Case{"\\n  \\nno room in the state folder\\nmore", u("no room in the state folder")}}) {
        const QString engine = makeTempDir(u("consent engine"));
        QDir().mkpath(engine + u("/bin"));
        writeFile(engine + u("/bin/corvathane.sh"),
                  QStringLiteral("[ \"$1\" = allow-git ] && { printf '%1'; exit 1; }\nexit 0\n").arg(QString::fromUtf8(c.output)).toUtf8());
        f.model.client().followEngine(engine);
        const QString project = makeTempDir(u("consent folder"));
        const BacklogTask t = task(u("Consent"), project);
        f.model.editLaunchFailures([&t](QHash<QUuid, QDateTime>& failures) { failures.insert(t.id, kNow); });
        f.launch->answerGitConsent(GitConsentQuestion{QUuid::createUuid(), t, project, LaunchContinuing::No});
        EXPECT_TRUE(waitFor("the answer", [&] { return !f.model.toasts().isEmpty() && f.model.toasts().last().text == c.told; }));
        EXPECT_EQ(f.model.toasts().last().kind, ToastMessage::Kind::Error);
        EXPECT_TRUE(f.model.launchFailures().contains(t.id));
        EXPECT_EQ(f.stored(t.id).state, TaskState::Ready);
        EXPECT_FALSE(f.stored(t.id).dispatchedAt.has_value());
    }
}

// A recorded worktree of the project's repository is worked in again, and a launch that
// works in a copy it already had leaves the project folder's own session alone.
TEST_F(LaunchRunTest, ARecordedWorktreeIsWorkedInAgainAndTheProjectSessionStays)
{
    const QString base = makeTempDir(u("launch recorded"));
    const QString project = launchRepository(base + u("/app"));
    git(project, {u("worktree"), u("add"), u("-q"), u("-b"), u("side"), base + u("/app-side")});
    const QString worktree = QFileInfo(base + u("/app-side")).canonicalFilePath();
    const QString projectSession = u("corvathane-") + InstanceNames::instanceName(project);
    tmux.start(projectSession, u("exec sleep 600"), project);
    ASSERT_TRUE(waitFor("the project's session", [&] { return tmux.sessions().contains(projectSession); }));
    BacklogTask t = task(u("Side"), project);
    t.worktree = worktree;
    f.model.backlog().update(t);
    launchAndWait(f.stored(t.id));

    EXPECT_EQ(f.eventTitles().last(), u("Запущено: Side"));
    EXPECT_EQ(f.stored(t.id).worktree, worktree);
    EXPECT_TRUE(f.stored(t.id).retiredWorktrees.empty());
    EXPECT_TRUE(dispatchLog().contains(u("project=") + worktree + u(" launched=true exit=0 ok=true")));
    EXPECT_FALSE(dispatchLog().contains(DispatchLog::orphanSessionMessage(projectSession)));
    EXPECT_TRUE(tmux.sessions().contains(projectSession));
    stopRun(worktree);
}

// A continued task works on in the copy it had: the copy follows the branch the engine put
// it on, so it is found still the task's and no second copy is made.
TEST_F(LaunchRunTest, AContinuedIsolatedTaskWorksOnInItsCopy)
{
    const QString project = launchRepository(makeTempDir(u("launch continued copy")) + u("/shop"));
    staleRunIn(project);
    const BacklogTask t = task(u("Greeting"), project);
    launchAndWait(t);
    const QString copy = f.stored(t.id).worktree.value();
    stopRun(copy);
    ASSERT_EQ(f.model.automations().copies().size(), 1u);
    EXPECT_EQ(f.model.automations().copies().front().branch,
              git(copy, {u("symbolic-ref"), u("--short"), u("HEAD")}).stdout.trimmed());

    f.model.setSnapshot(SupervisorSnapshot{});
    launchAndWait(f.stored(t.id), LaunchContinuing::Yes);
    EXPECT_EQ(f.eventTitles().last(), u("Запущено: Greeting"));
    EXPECT_EQ(f.stored(t.id).worktree, copy);
    EXPECT_TRUE(f.stored(t.id).retiredWorktrees.empty());
    EXPECT_EQ(f.model.automations().copies().size(), 1u);
    EXPECT_EQ(dispatchLog().count(u("project=") + copy + u(" launched=true exit=0 ok=true")), 2);
    stopRun(copy);
}

// A repository with no commit yet: an empty one starts, the engine giving it a first commit
// to branch from; one whose files were never committed asks the director about them (the
// question offers the first commit). Neither is told as a failure or left executing.
TEST_F(LaunchRunTest, ARepositoryWithoutACommitStartsOrAsksForTheFirstCommit)
{
    f.neighbours.asksDirtyTree = true;
    for (const bool files : {false, true}) {
        SCOPED_TRACE(files ? "files never committed" : "empty");
        f.neighbours.dirtyAsks.clear();
        const QString base = makeTempDir(files ? u("launch unborn files") : u("launch unborn empty"));
        const QString project = QFileInfo(base).canonicalFilePath();
        git(project, {u("init"), u("-q"), u("-b"), u("main")});
        if (files)
            writeFile(project + u("/a.txt"), "one\n");
        const BacklogTask t = task(u("Fresh"), project);
        const std::size_t eventsBefore = f.model.events().events().size();
        launchAndWait(t);

        const BacklogTask after = f.stored(t.id);
        EXPECT_TRUE(f.neighbours.notes.empty());
        EXPECT_FALSE(f.busy.busy());
        EXPECT_TRUE(f.state.launching().isEmpty());
        if (!files) {
            EXPECT_EQ(after.state, TaskState::Executing);
            EXPECT_EQ(f.eventTitles().last(), u("Запущено: Fresh"));
            EXPECT_EQ(git(project, {u("rev-list"), u("--count"), u("HEAD")}).stdout.trimmed(), u("1"));
            EXPECT_TRUE(git(project, {u("symbolic-ref"), u("--short"), u("HEAD")}).stdout.startsWith(u("corvathane/")));
            EXPECT_TRUE(tmux.sessions().contains(u("corvathane-") + InstanceNames::instanceName(project)));
            stopRun(project);
        } else {
            ASSERT_EQ(f.neighbours.dirtyAsks.size(), 1u);
            EXPECT_EQ(f.neighbours.dirtyAsks.front().folder, project);
            EXPECT_EQ(after.state, TaskState::Ready);
            EXPECT_FALSE(after.dispatchedAt.has_value());
            EXPECT_EQ(f.model.events().events().size(), eventsBefore) << "asking is neither a start nor a failure";
            EXPECT_NE(git(project, {u("rev-parse"), u("-q"), u("--verify"), u("HEAD")}).exitCode, 0) << "nothing committed for the director";
        }
    }
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// An engine stopped silent while Claude Code waited on its own start screen (its screen-wait
// mark still in the instance's folder) is told as that question, not as the silent engine's
// guess; without the mark, or when the engine spoke, the old reasons stand.
TEST_F(LaunchRunTest, AStopOnClaudeCodesStartScreenIsToldAsThatQuestion)
{
    const QString engine = makeTempDir(u("screen engine"));
    QDir().mkpath(engine + u("/bin"));
    writeFile(engine + u("/bin/corvathane.sh"), "exit 0\n");
    const QString asked = LaunchRun::startScreenReason();
    struct Case {
        const char* name;
        const char* dispatch;
        bool marked;
        bool toldAsQuestion;
    };
    const Case cases[] = {
        {"silent, with the mark", "exit 143\n", true, true},
        {"silent, without the mark", "exit 143\n", false, false},
        {"the engine's own words", "echo 'Claude Code asked something and it was not answered in time.'; exit 1\n", true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.neighbours.notes.clear();
        writeFile(engine + u("/bin/dispatch.sh"), c.dispatch);
        f.model.client().followEngine(engine);
        ASSERT_TRUE(f.model.client().dispatchCmd().has_value());
        const QString project = launchRepository(makeTempDir(u("launch screen")) + u("/app"));
        const QString instance = f.model.client().paths().stateDir + u("/instances/") + InstanceNames::instanceName(project);
        if (c.marked) {
            QDir().mkpath(instance);
            writeFile(instance + u("/screen-wait.json"), "{\"at\":1}\n");
        }
        BacklogTask t = task(u("Greeting"), project);
        f.model.backlog().update(t);
        launchAndWait(f.stored(t.id));
        ASSERT_EQ(f.neighbours.notes.size(), 1u);
        EXPECT_EQ(f.neighbours.notes.front().text == u("Could not start “Greeting”: ") + asked, c.toldAsQuestion)
            << f.neighbours.notes.front().text.toStdString();
        EXPECT_EQ(f.stored(t.id).state, TaskState::Ready);
    }
}

// Each dispatch's run gets a secret of its own, made for its dispatch id and work folder
// within the task's budgets, handed to the engine's dispatch in its environment; a dispatch
// that did not start ends its secret, one that did keeps it for its run.
TEST_F(LaunchRunTest, TheDispatchHandsTheEngineTheRunsOwnSecret)
{
    const QString engine = makeTempDir(u("secret engine"));
    QDir().mkpath(engine + u("/bin"));
    writeFile(engine + u("/bin/corvathane.sh"), "exit 0\n");
    const QString seen = engine + u("/seen");
    struct Case {
        const char* name;
        int exit;
        bool ended;
    };
    for (const Case& c : {Case{"started", 0, false}, Case{"refused", 1, true}}) {
        SCOPED_TRACE(c.name);
        f.neighbours.secretsMade.clear();
        f.neighbours.secretsEnded.clear();
        writeFile(engine + u("/bin/dispatch.sh"),
                  (u("printf '%s' \"$ORVANE_CHAT_TURN\" >'") + seen + u("'; exit ") + QString::number(c.exit) + u("\n")).toUtf8());
        f.model.client().followEngine(engine);
        const QString project = launchRepository(makeTempDir(u("launch secret")) + u("/app"));
        BacklogTask t = task(u("Greeting"), project);
        f.model.backlog().update(t);
        launchAndWait(f.stored(t.id));
        ASSERT_EQ(f.neighbours.secretsMade.size(), 1u);
        const auto& made = f.neighbours.secretsMade.front();
        const QString dispatchID = f.stored(t.id).boundDispatchID.value_or(QString());
        EXPECT_FALSE(made.dispatchID.isEmpty());
        EXPECT_TRUE(dispatchID.isEmpty() || made.dispatchID == dispatchID);
        EXPECT_EQ(CanonicalPaths::canonicalPath(made.workFolder), CanonicalPaths::canonicalPath(project));
        EXPECT_EQ(made.budgets, RunSpec::make(t).budgets);
        EXPECT_EQ(QString::fromUtf8(readFile(seen)), u("r.secret-of-") + made.dispatchID);
        EXPECT_EQ(f.neighbours.secretsEnded, c.ended ? std::vector<QString>{made.dispatchID} : std::vector<QString>{});
    }
}

// A copy whose engine folder another copy holds starts no task there: the launch tries nothing
// (no session, no copy, no line in the dispatch log), says why, and leaves the task as it was.
TEST_F(LaunchRunTest, ACopyThatDoesNotDriveTheEngineLeavesTheTaskAsItWas)
{
    const QString project = launchRepository(makeTempDir(u("launch held")) + u("/shop"));
    staleRunIn(project);
    const BacklogTask t = task(u("Held"), project);
    f.model.engineLock().release();
    FolderLock otherCopy;
    ASSERT_EQ(otherCopy.take(f.fixture.engineState), FolderLock::Hold::Held);
    ASSERT_FALSE(f.model.takeEngineLock(f.fixture.engineState));

    EXPECT_EQ(launchAndWait(t), 1);

    const QString text =
        u("Could not start “Held”: Another copy of Orvane drives the engine in this folder; nothing was sent.");
    EXPECT_EQ(f.model.toasts().last().text, text);
    ASSERT_EQ(f.neighbours.notes.size(), 1u);
    EXPECT_EQ(f.neighbours.notes[0].text, text);
    const BacklogTask after = f.stored(t.id);
    EXPECT_EQ(after.state, t.state);
    EXPECT_EQ(after.dispatchedAt, t.dispatchedAt);
    EXPECT_FALSE(after.worktree.has_value());
    EXPECT_TRUE(f.model.automations().copies().empty());
    EXPECT_FALSE(dispatchLog().contains(u("project=") + project));
    EXPECT_TRUE(tmux.sessions().isEmpty());
    EXPECT_FALSE(f.busy.busy());
    EXPECT_TRUE(f.state.launching().isEmpty());
}

} // namespace
} // namespace orvane::test
