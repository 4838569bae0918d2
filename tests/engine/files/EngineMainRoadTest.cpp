// The main road through the engine client and the engine's own scripts (resources/engine),
// with the fake Claude Code of tests/fixtures/bin in a private tmux server: a chat's session
// starts, takes a message and answers it, queues the next one while busy and hands it over;
// a task is dispatched into its folder, finishes with evidence, an outcome and a report, is
// verified and merged. Every reading goes through the application's own readers.
#include "engine/client/ChatReports.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/EngineReview.h"
#include "engine/client/EngineWorkers.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/InstanceNames.h"
#include "engine/files/RelayResult.h"
#include "model/run/RunSpec.h"
#include "model/run/RunStrategy.h"
#include "model/work/DirtyTreeChoice.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/Evidence.h"
#include "model/work/ReportManifest.h"
#include "model/work/ReviewPackage.h"
#include "support/AwaitReply.h"
#include "support/TestSupport.h"
#include "EngineTestSupport.h"
#include "TmuxServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvane;
using namespace std::chrono_literals;

// A name of its own: the test sources are built together (unity build).
namespace mainroad {

using test::awaitReply;
using test::engineRoot;
using test::git;
using test::ScopedEnv;
using test::u;

QString repository(const QString& folder)
{
    QDir().mkpath(folder);
    git(folder, {u("init"), u("-q"), u("-b"), u("main")});
    git(folder, {u("config"), u("user.name"), u("Test User")});
    git(folder, {u("config"), u("user.email"), u("test@example.org")});
    test::writeFile(folder + u("/a.txt"), "one\n");
    git(folder, {u("add"), u("a.txt")});
    git(folder, {u("commit"), u("-q"), u("-m"), u("first")});
    return QFileInfo(folder).canonicalFilePath();
}

bool contains(const std::vector<QUuid>& ids, const QUuid& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The shipped engine copied and installed as the application installs it: install.sh run in
// the copy links ~/.local/bin/corvathane into it, which is how the client finds the engine.
// The link goes with the test.
class InstalledEngine final {
public:
    InstalledEngine()
        : folder(test::makeTempDir(u("installed engine")) + u("/engine"))
    {
        const CommandResult copied =
            test::runOffMain({.script = u("cp -a -- \"$1\" \"$2\""), .args = {engineRoot(), folder}, .timeout = 60});
        installed = test::runOffMain({.script = u("cd \"$1\" && /bin/bash ./install.sh 2>&1"), .args = {folder}, .timeout = 300});
        if (copied.exitCode != 0)
            installed.exitCode = copied.exitCode;
    }
    ~InstalledEngine()
    {
        const QString bin = QDir::homePath() + u("/.local/bin/");
        for (const char* name : {"corvathane", "pelquist"})
            if (QFileInfo(bin + u(name)).symLinkTarget().startsWith(folder))
                QFile::remove(bin + u(name));
    }
    InstalledEngine(const InstalledEngine&) = delete;
    InstalledEngine& operator=(const InstalledEngine&) = delete;

    QString folder;
    CommandResult installed;
};

class EngineMainRoad : public ::testing::Test {
protected:
    EngineMainRoad()
        : state(test::makeTempDir(u("main road state")))
        , taskRoot(QFileInfo(test::makeTempDir(u("main road tasks"))).canonicalFilePath())
        , holdFile(test::makeTempDir(u("main road hold")) + u("/hold"))
        , stateEnv("SUPERVISOR_STATE_DIR", state)
        // Set before the private tmux server starts: its sessions inherit them.
        , holdEnv("FAKE_CLAUDE_HOLD", holdFile)
        , editingEnv("FAKE_CLAUDE_EDITING_UNDER", taskRoot)
        // The finished task's Codex review passes, so the task ends "passed", not in debt.
        , reviewEnv("FAKE_CODEX_OUTPUT", u("STATE: done\nVERDICT: PASS"))
        , client(SupervisorPaths{state}, engine.folder)
    {
    }

    // The instance of a project as the application reads it, if there is one.
    std::optional<SupervisorInstance> instanceOf(const QString& project) const
    {
        const QString slug = InstanceNames::instanceName(project);
        for (const SupervisorInstance& instance : client.instances())
            if (instance.slug == slug)
                return instance;
        return std::nullopt;
    }

    RelayResult send(const QString& project, const SupervisorInstance& instance, const QString& text, const QUuid& id)
    {
        return awaitReply<RelayResult>(
            [&](QObject* c, auto d) {
                client.workers().sendToWorker(project, instance.sessionID, instance.branch, instance.runID, text, id,
                                              u("plain"), {}, std::nullopt, std::nullopt, c, d);
            },
            std::chrono::minutes(3));
    }

    QString state;
    QString taskRoot;
    QString holdFile;
    ScopedEnv stateEnv;
    ScopedEnv holdEnv;
    ScopedEnv editingEnv;
    ScopedEnv reviewEnv;
    InstalledEngine engine;
    SupervisorClient client;
};

TEST_F(EngineMainRoad, AChatStartsAnswersQueuesWhileBusyAndATaskIsDispatchedVerifiedAndMerged)
{
    test::TmuxServer tmux;
    ASSERT_FALSE(engineRoot().isEmpty());
    ASSERT_EQ(engine.installed.exitCode, 0) << engine.installed.stdout.toStdString();

    // --- A chat: the session starts with the application's command line, then the message is
    // relayed to it.
    const QString project = repository(test::makeTempDir(u("main road chat")) + u("/my app"));
    const CommandResult started =
        test::runOffMain({.script = u("bash \"$1/bin/corvathane.sh\" start \"$2\" --no-attach 2>&1"),
                          .args = {engine.folder, project},
                          .timeout = 570});
    ASSERT_EQ(started.exitCode, 0) << started.stdout.toStdString();
    const auto found = awaitReply<std::optional<SupervisorInstance>>(
        [&](QObject* c, auto d) { client.workers().instanceForProject(project, 20s, c, d); }, std::chrono::minutes(1));
    ASSERT_TRUE(found.has_value());
    const SupervisorInstance chat = *found;
    EXPECT_EQ(chat.session, u("corvathane-") + InstanceNames::instanceName(project));
    ASSERT_TRUE(chat.sessionID.has_value());
    EXPECT_TRUE(test::waitFor("the watchdog to be seen alive", [&] {
        const auto i = instanceOf(project);
        return i && i->watchdogAlive;
    }));

    const QUuid first = QUuid::createUuid();
    const RelayResult live = send(project, chat, u("Hello, -n $(whoami)"), first);
    EXPECT_EQ(live.tier, RelayTier::Live) << live.message.toStdString();
    EXPECT_TRUE(live.confirmed);
    EXPECT_TRUE(test::waitFor("the answer's outcome", [&] {
        const auto i = instanceOf(project);
        return i && i->outcome == WorkerOutcome::SucceededNoChange &&
               i->outcomeSummary == u("fake claude answer to: Hello, -n $(whoami)");
    }, 2min));
    EXPECT_EQ(instanceOf(project)->workerStatus, u("idle"));

    // Busy: the fake holds its answer while the hold file exists; the next message waits in
    // the engine's queue and is handed over by the pump once the worker is free.
    test::writeFile(holdFile, "");
    const RelayResult busyTurn = send(project, chat, u("Think for a while"), QUuid::createUuid());
    EXPECT_EQ(busyTurn.tier, RelayTier::Live);
    EXPECT_TRUE(test::waitFor("the worker to be busy", [&] {
        const auto i = instanceOf(project);
        return i && i->workerStatus == u("busy");
    }, 2min));
    const QUuid second = QUuid::createUuid();
    const RelayResult queued = send(project, chat, u("And then this"), second);
    EXPECT_EQ(queued.tier, RelayTier::Queued) << queued.message.toStdString();
    const auto waiting = instanceOf(project);
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(contains(waiting->queuedMessageIDs, second));
    EXPECT_EQ(waiting->queuedMessageCount, 1);
    QFile::remove(holdFile);
    EXPECT_TRUE(test::waitFor("the queued message to be delivered and answered", [&] {
        const auto i = instanceOf(project);
        return i && !contains(i->queuedMessageIDs, second) && !contains(i->failedMessageIDs, second) &&
               i->outcomeSummary == u("fake claude answer to: And then this");
    }, 3min));

    const CommandResult stopped = awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().stopRun(project, c, d); });
    EXPECT_EQ(stopped.exitCode, 0);
    EXPECT_TRUE(test::waitFor("the chat's instance to go", [&] { return !instanceOf(project); }));
    EXPECT_FALSE(tmux.sessions().contains(chat.session));

    // --- A task: dispatched into its folder, where the fake edits a file and answers.
    const QString work = repository(taskRoot + u("/task folder"));
    const CommandResult dispatched = awaitReply<CommandResult>(
        [&](QObject* c, auto d) {
            client.commands().dispatchConcurrent(work, u("Write the greeting\nin work.txt"), std::nullopt, RunStrategy{},
                                                 u("k1"), u("D-1"), std::nullopt, c, d);
        },
        std::chrono::minutes(3));
    ASSERT_EQ(dispatched.exitCode, 0) << dispatched.stdout.toStdString();
    EXPECT_TRUE(test::waitFor("the task to finish", [&] {
        const auto i = instanceOf(work);
        return i && i->doneResult.has_value();
    }, 5min));
    const auto task = instanceOf(work);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->doneResult, u("passed"));
    EXPECT_EQ(task->outcome, WorkerOutcome::SucceededChanges);
    EXPECT_EQ(task->branch, u("corvathane/k1"));
    EXPECT_EQ(task->baseBranch, u("main"));
    ASSERT_TRUE(task->dispatch.has_value());
    EXPECT_EQ(task->dispatch->id, u("D-1"));
    EXPECT_EQ(task->dispatch->reportKey, u("k1"));
    ASSERT_EQ(task->finishedDispatches.size(), 1u);
    EXPECT_EQ(task->finishedDispatches[0].result, u("passed"));
    ASSERT_TRUE(task->sessionID.has_value());
    // Its watchdog let go: a finished task does not hold the engine.
    EXPECT_TRUE(test::waitFor("the task's watchdog to end", [&] {
        const auto i = instanceOf(work);
        return i && !i->watchdogAlive;
    }));

    // The report the application shows for the task.
    std::optional<ReportManifest> shown;
    const std::optional<QString> page = client.reports().chatReportFile(
        u("k1"), work, u("Task"), [&](const ReportManifest& manifest, const QString&) {
            shown = manifest;
            return u("<html>report</html>");
        });
    ASSERT_TRUE(page.has_value());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->title, u("Write the greeting"));
    EXPECT_TRUE(shown->summary && shown->summary->contains(u("Write the greeting")));

    // Verified by the application's verifier run on the task's session, then merged.
    const auto evidence = awaitReply<std::optional<Evidence>>(
        [&](QObject* c, auto d) { client.review().verifyRun(work, engine.folder, *task->sessionID, c, d); },
        std::chrono::minutes(16));
    ASSERT_TRUE(evidence.has_value());
    EXPECT_EQ(evidence->sessionID, *task->sessionID);
    EXPECT_EQ(QFileInfo(evidence->projectDir).canonicalFilePath(), work);
    EXPECT_EQ(evidence->headSHA, git(work, {u("rev-parse"), u("corvathane/k1")}).stdout.trimmed());

    const auto merged = awaitReply<MergeOutcome>(
        [&](QObject* c, auto d) { client.review().mergeBranch(work, task->branch, u("main"), c, d); }, std::chrono::minutes(3));
    EXPECT_TRUE(std::holds_alternative<MergeOutcome::Merged>(merged.value));
    EXPECT_EQ(git(work, {u("show"), u("main:work.txt")}).stdout, u("Write the greeting"));

    const CommandResult taskStopped = awaitReply<CommandResult>([&](QObject* c, auto d) { client.commands().stopRun(work, c, d); });
    EXPECT_EQ(taskStopped.exitCode, 0);
    EXPECT_TRUE(test::waitFor("the task's instance to go", [&] { return !instanceOf(work); }));
}

} // namespace mainroad
