#include "products/ProductsArea.h"

#include "ProductsTestSupport.h"
#include "engine/client/EngineInstaller.h"
#include "core/Route.h"
#include "engine/files/InstanceNames.h"
#include "persistence/EventLog.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

#include <csignal>

namespace orvane::test {
namespace {

class NoChecks final : public ReadinessChecks {
public:
    void run(UseMemory, std::function<void()> done) override
    {
        ++runs;
        if (!holdRuns)
            done();
    }
    ReadinessGaps gaps() const override { return {}; }
    int runs = 0;
    bool holdRuns = false;
};

class RecordedLaunches final : public ProductsAreaNeighbours {
public:
    void launch(const BacklogTask& task) override { launched.append(task.title); }
    QStringList launched;
};

// A script of the installed engine left running by an earlier run: a real process whose
// command line names it, optionally deaf to TERM.
class Leftover final {
public:
    Leftover(const QString& script, bool ignoresTerm)
    {
        QDir().mkpath(QFileInfo(script).absolutePath());
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ignoresTerm ? "trap '' TERM\n" : "");
        file.write("while :; do read -t 0.2 || :; done\n");
        file.close();
        m_process.start(QStringLiteral("/bin/bash"), {script});
        m_process.waitForStarted();
        m_pid = qint32(m_process.processId());
    }
    ~Leftover()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    [[nodiscard]] qint32 pid() const { return m_pid; }
    [[nodiscard]] bool running() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
    qint32 m_pid = 0;
};

struct AreaRun {
    ProductsFixture f;
    NoChecks checks;
    RecordedLaunches launches;
    ProductsArea area;

    explicit AreaRun(const char* name)
        : f(QString::fromUtf8(name))
        , area(*f.model, checks, launches)
    {
    }
    std::optional<bool> install(EngineInstallation::Quiet quiet)
    {
        std::optional<bool> result;
        area.installation().installEngine(quiet, [&](bool installed) { result = installed; });
        waitFor("the install's end", [&] { return result.has_value(); }, std::chrono::seconds(120));
        return result;
    }
    [[nodiscard]] QStringList eventTitles() const
    {
        QStringList titles;
        for (const AppEvent& e : f.model->events().events())
            titles.append(e.title);
        return titles;
    }
};

// The engine this application carries, installed into the test's own home by the real
// installer; then left-over scripts of an earlier run stand in the way of an update.
TEST(ProductsArea, TheRealEngineIsInstalledAndLeftoversAreStoppedForAnUpdate)
{
    AreaRun run("area-install");
    ASSERT_TRUE(std::holds_alternative<EngineInstaller::NotInstalled>(EngineInstaller::state()));
    ASSERT_EQ(run.install(EngineInstallation::Quiet::No), true) << run.f.model->toasts().value(0).text.toStdString();
    const QString installed = EngineInstaller::Locations::current().installedFolder();
    EXPECT_TRUE(std::holds_alternative<EngineInstaller::Ready>(EngineInstaller::state()));
    EXPECT_EQ(run.eventTitles(), (QStringList{QStringLiteral("Движок встановлено")}));
    ASSERT_EQ(run.f.model->toasts().size(), 1);
    EXPECT_EQ(run.f.model->toasts().front().kind, ToastMessage::Kind::Success);

    Leftover watchdog(installed + QStringLiteral("/left/watchdog.sh"), false);
    Leftover deaf(installed + QStringLiteral("/left/message-pump.sh"), true);
    ASSERT_TRUE(waitFor("the left-overs to show in the process table", [&] {
        return EngineBusy::installedEngineLeftovers().size() == 2;
    }));

    // Automatic attempts never stop anything.
    EXPECT_EQ(run.install(EngineInstallation::Quiet::Yes), false);
    ASSERT_TRUE(run.area.installation().engineBlocker().has_value());
    EXPECT_EQ(run.area.installation().engineBlocker()->leftovers.size(), 2);
    EXPECT_TRUE(watchdog.running());
    EXPECT_TRUE(deaf.running());

    // Asked by the user: TERM, KILL for the one that ignores it, then the update.
    EXPECT_EQ(run.install(EngineInstallation::Quiet::No), true);
    EXPECT_TRUE(waitFor("both left-overs to end", [&] { return !watchdog.running() && !deaf.running(); }));
    const QStringList titles = run.eventTitles();
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles[1], QStringLiteral("Залишки попередніх запусків зупинено"));
    EXPECT_EQ(titles[2], QStringLiteral("Движок встановлено"));
    const QString detail = run.f.model->events().events()[1].detail.value_or(QString());
    EXPECT_TRUE(detail.contains(QStringLiteral("watchdog.sh (%1)").arg(watchdog.pid()))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("message-pump.sh (%1)").arg(deaf.pid()))) << detail.toStdString();
}

// Worker sessions of an earlier run still open on the test's own tmux server, one named as
// the other's beginning: an update is refused, automatic or asked; "Stop and install" closes
// each by its exact name, leaves other sessions alone, then installs.
TEST(ProductsArea, OpenWorkerSessionsHoldTheUpdateUntilStopAndInstallClosesThemByName)
{
    AreaRun run("area-install-sessions");
    ASSERT_EQ(run.install(EngineInstallation::Quiet::No), true);
    const QString sockets = makeSocketDir(QStringLiteral("area-install-tmux"));
    qputenv("TMUX_TMPDIR", sockets.toUtf8());
    const auto tmux = [sockets](const QStringList& args) {
        // The test's own server, by its folder, whatever TMUX_TMPDIR says by then.
        QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
        own.insert(QStringLiteral("TMUX_TMPDIR"), sockets);
        own.remove(QStringLiteral("TMUX"));
        QProcess p;
        p.setProcessEnvironment(own);
        p.start(QStringLiteral("tmux"), args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    };
    const std::shared_ptr<void> server(nullptr, [tmux](void*) {
        tmux({QStringLiteral("kill-server")});
        qunsetenv("TMUX_TMPDIR");
    });
    const auto sessions = [&tmux] { return tmux({QStringLiteral("list-sessions"), QStringLiteral("-F"), QStringLiteral("#S")}); };
    for (const char* name : {"corvathane-a", "corvathane-ab", "notes"})
        tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"), QString::fromLatin1(name),
              QStringLiteral("sleep 600")});
    const QStringList listed = {QStringLiteral("corvathane-a"), QStringLiteral("corvathane-ab"), QStringLiteral("notes")};
    ASSERT_EQ(sessions(), listed);

    for (const EngineInstallation::Quiet quiet : {EngineInstallation::Quiet::Yes, EngineInstallation::Quiet::No}) {
        EXPECT_EQ(run.install(quiet), false);
        ASSERT_TRUE(run.area.installation().engineBlocker().has_value());
        EXPECT_EQ(run.area.installation().engineBlocker()->orphanSessions,
                  (QStringList{QStringLiteral("corvathane-a"), QStringLiteral("corvathane-ab")}));
        EXPECT_EQ(sessions(), listed);
    }

    bool stopped = false;
    run.area.engineStop().stopWorkAndInstallEngine([&] { stopped = true; });
    ASSERT_TRUE(waitFor("stop and install", [&] { return stopped; }, std::chrono::seconds(120)));
    EXPECT_EQ(sessions(), QStringList{QStringLiteral("notes")});
    EXPECT_FALSE(run.area.installation().engineBlocker().has_value());
    const QStringList titles = run.eventTitles();
    ASSERT_EQ(titles.size(), 3) << titles.join(u'|').toStdString();
    EXPECT_EQ(titles[1], QStringLiteral("Залишки попередніх запусків зупинено"));
    EXPECT_EQ(run.f.model->events().events()[1].detail.value_or(QString()), QStringLiteral("corvathane-a, corvathane-ab"));
    EXPECT_EQ(titles[2], QStringLiteral("Движок встановлено"));
}

// The engine's own revive command refuses a folder it runs nothing in: no second attempt.
TEST(ProductsArea, TheRealEngineRefusesToReviveAFolderWithoutAnInstance)
{
    AreaRun run("area-revive");
    ASSERT_EQ(run.install(EngineInstallation::Quiet::Yes), true);
    const Project project = run.f.project(QStringLiteral("app"));
    SupervisorInstance instance;
    instance.slug = InstanceNames::instanceName(project.path);
    instance.projectPath = project.path;
    instance.owesWork = true;
    SupervisorSnapshot snapshot;
    snapshot.instances = {instance};

    run.area.revivals().reviveStalledInstances(snapshot, kNow);
    EXPECT_FALSE(run.area.revivals().revivalGaveUp(instance.slug));
    ASSERT_TRUE(waitFor("the engine's answer", [&] { return run.area.revivals().revivalGaveUp(instance.slug); }));
    EXPECT_TRUE(run.f.model->revivals().value(instance.slug).refused);
    run.area.revivals().reviveStalledInstances(snapshot, kNow.addSecs(600));
    EXPECT_EQ(run.f.model->revivals().value(instance.slug).tries, 1);
    EXPECT_TRUE(run.f.model->events().events().size() == 1) << "only the install's own event";
}

// The engine's own revive command brings back the watchdog of an instance whose session
// still runs: one attempt, its event, no refusal. The session lives on a tmux server of the
// test's own.
TEST(ProductsArea, TheRealEngineRevivesAnInstanceWhoseWatchdogIsGone)
{
    AreaRun run("area-revive-ok");
    ASSERT_EQ(run.install(EngineInstallation::Quiet::Yes), true);
    const Project project = run.f.project(QStringLiteral("shop"));
    const QString slug = InstanceNames::instanceName(project.path);
    const QString instance = run.f.engineState + QStringLiteral("/instances/") + slug;
    QDir().mkpath(instance);
    {
        QFile file(instance + QStringLiteral("/project"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(project.path.toUtf8() + "\n");
    }
    const QString sockets = makeSocketDir(QStringLiteral("area-revive-tmux"));
    qputenv("TMUX_TMPDIR", sockets.toUtf8());
    const auto tmux = [sockets](const QStringList& args) {
        // The test's own server, by its folder, whatever TMUX_TMPDIR says by then.
        QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
        own.insert(QStringLiteral("TMUX_TMPDIR"), sockets);
        own.remove(QStringLiteral("TMUX"));
        QProcess p;
        p.setProcessEnvironment(own);
        p.start(QStringLiteral("tmux"), args);
        p.waitForFinished(10000);
        return p.exitCode();
    };
    // The session, the watchdog the revival starts and the private server go with the test.
    const std::shared_ptr<void> cleanup(nullptr, [tmux, instance](void*) {
        QFile pidFile(instance + QStringLiteral("/watchdog.pid"));
        if (pidFile.open(QIODevice::ReadOnly)) {
            const qint64 pid = pidFile.readAll().trimmed().toLongLong();
            if (pid > 1) {
                ::kill(static_cast<pid_t>(-pid), SIGKILL);
                ::kill(static_cast<pid_t>(pid), SIGKILL);
            }
        }
        tmux({QStringLiteral("kill-server")});
        qunsetenv("TMUX_TMPDIR");
    });
    ASSERT_EQ(tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"),
                    QStringLiteral("corvathane-") + slug, QStringLiteral("sleep 600")}),
              0);

    SupervisorInstance stalled;
    stalled.slug = slug;
    stalled.projectPath = project.path;
    stalled.owesWork = true;
    SupervisorSnapshot snapshot;
    snapshot.instances = {stalled};
    run.area.revivals().reviveStalledInstances(snapshot, kNow);
    ASSERT_TRUE(waitFor("the engine's answer", [&] { return !run.f.model->revivals().value(slug).inFlight; },
                        std::chrono::seconds(60)));
    const AppModel::RevivalAttempt attempt = run.f.model->revivals().value(slug);
    EXPECT_EQ(attempt.tries, 1);
    EXPECT_FALSE(attempt.refused);
    EXPECT_FALSE(run.area.revivals().revivalGaveUp(slug));
    EXPECT_TRUE(QFileInfo::exists(instance + QStringLiteral("/watchdog.pid")));
    ASSERT_EQ(run.eventTitles().size(), 2) << run.eventTitles().join(u'|').toStdString();
    EXPECT_EQ(run.eventTitles().back(), QStringLiteral("Corvathane for «shop» stopped unexpectedly and was brought back"));
}

// Tasks held while the engine's scripts were replaced go again once the install ends.
TEST(ProductsArea, ATaskHeldDuringAnInstallGoesAgainWhenItEnds)
{
    AreaRun run("area-install-hold");
    run.area.gate().refreshReadiness(ReadinessGate::Force::Yes, ReadinessGate::Routine::No);
    ASSERT_TRUE(waitFor("the first verdict", [&] { return run.area.gate().checkedAt().has_value(); }));
    BacklogTask task = run.f.task(QStringLiteral("t"));
    run.f.add(task);
    std::optional<bool> installed;
    run.area.installation().installEngine(EngineInstallation::Quiet::Yes, [&](bool ok) { installed = ok; });
    ASSERT_TRUE(run.area.installation().installingEngine());
    EXPECT_TRUE(run.area.gate().readinessGate(task));
    EXPECT_TRUE(run.launches.launched.isEmpty());
    ASSERT_TRUE(waitFor("the install's end", [&] { return installed.has_value(); }, std::chrono::seconds(120)));
    EXPECT_EQ(run.launches.launched, (QStringList{QStringLiteral("t")}));
}

// Engine work asked for while the engine is installed, or stopped for an install, waits for
// it to come free; work whose owner went meanwhile never runs.
TEST(ProductsArea, EngineWorkWaitsWhileTheEngineIsInstalledOrStopped)
{
    for (const bool viaStop : {false, true}) {
        SCOPED_TRACE(viaStop ? "stop and install" : "install");
        AreaRun run(viaStop ? "area-guard-stop" : "area-guard-install");
        run.area.gate().refreshReadiness(ReadinessGate::Force::Yes, ReadinessGate::Routine::No);
        ASSERT_TRUE(waitFor("the first verdict", [&] { return run.area.gate().checkedAt().has_value(); }));
        const BacklogTask task = run.f.add(run.f.task(QStringLiteral("t")));
        int ran = 0;
        run.area.whenEngineFree(&run.area, [&] { ++ran; });
        EXPECT_EQ(ran, 1) << "a free engine takes work at once";

        bool finished = false;
        if (viaStop)
            run.area.engineStop().stopWorkAndInstallEngine([&] { finished = true; });
        else
            run.area.installation().installEngine(EngineInstallation::Quiet::Yes, [&](bool) { finished = true; });
        ASSERT_TRUE(run.area.engineBusy());
        auto gone = std::make_unique<QObject>();
        run.area.whenEngineFree(&run.area, [&] { ++ran; });
        run.area.whenEngineFree(gone.get(), [&] { ran += 100; });
        gone.reset();
        EXPECT_TRUE(run.area.gate().readinessGate(task));
        EXPECT_EQ(ran, 1);
        EXPECT_TRUE(run.launches.launched.isEmpty());
        ASSERT_TRUE(waitFor("the engine to come free", [&] { return finished; }, std::chrono::seconds(120)));
        EXPECT_FALSE(run.area.engineBusy());
        EXPECT_EQ(ran, 2);
        EXPECT_TRUE(run.launches.launched.contains(QStringLiteral("t")));
    }
}

// The poll loop's turn empties the model's stamp: the area refreshes as a routine refresh does.
TEST(ProductsArea, ThePollLoopsTurnMakesTheVerdictStale)
{
    AreaRun run("area-stale");
    run.area.gate().refreshReadiness(ReadinessGate::Force::Yes, ReadinessGate::Routine::No);
    // With no engine installed the blocker is looked for off the main thread first.
    ASSERT_TRUE(waitFor("the first verdict", [&] { return run.area.gate().checkedAt().has_value(); }));
    EXPECT_FALSE(run.area.gate().stale());
    run.checks.holdRuns = true;
    run.f.clockNow = kNow.addSecs(60);
    run.f.model->setReadinessCheckedAt(std::nullopt);
    // A routine refresh under the test harness only stamps: the turn's refresh has run.
    EXPECT_FALSE(run.area.gate().stale());
    EXPECT_EQ(run.area.gate().checkedAt(), kNow.addSecs(60));
    EXPECT_EQ(run.f.model->readinessCheckedAt(), kNow.addSecs(60));
    EXPECT_EQ(run.checks.runs, 1);
}

// An engine the application can neither find ready nor install opens the readiness screen
// and leaves the retry running.
TEST(ProductsArea, StartWithoutAUsableEngineOpensTheReadinessScreenAndRetries)
{
    class NoEngine final : public EngineInstallNeighbours {
    public:
        EngineInstaller::State engineState() const override { return EngineInstaller::Unavailable{}; }
        void blockers(const ClientCore&, QObject*, BlockerDone done) override { done(std::nullopt); }
        void install(QObject*, std::function<void(const EngineInstaller::Outcome&)> done) override
        {
            ++installs;
            done(EngineInstaller::Outcome{false, QStringLiteral("This build carries no engine — nothing to install."),
                                          std::nullopt, false});
        }
        void wait(std::chrono::seconds, QObject*, std::function<void()>) override { ++waits; }
        int installs = 0;
        int waits = 0;
    };
    ProductsFixture f(QStringLiteral("area-start"));
    NoChecks checks;
    RecordedLaunches launches;
    auto engine = std::make_unique<NoEngine>();
    NoEngine* seen = engine.get();
    ProductsArea area(*f.model, checks, launches, std::move(engine));
    area.start();
    EXPECT_EQ(seen->installs, 1);
    EXPECT_EQ(f.model->route(), Route::of(Route::Kind::Preflight));
    EXPECT_TRUE(area.installation().retryRunning());
    EXPECT_EQ(seen->waits, 1);
    EXPECT_TRUE(area.gate().checkedAt().has_value());
}

// The whole way: a refresh of the model's run reads an instance whose watchdog is gone while
// it still owes work, the area asks the real engine to revive it, the engine refuses (its
// conversation is gone), the run refreshes again and no second attempt follows.
TEST(ProductsArea, ARefreshOfTheRunRevivesAStalledInstanceThroughTheRealEngine)
{
    class InstalledEngine final : public ModelRunNeighbours {
    public:
        EngineInstaller::State engineState() const override { return EngineInstaller::Ready{QStringLiteral("/engine")}; }
    };
    AreaRun run("area-run-revive");
    ASSERT_EQ(run.install(EngineInstallation::Quiet::Yes), true);
    const Project project = run.f.project(QStringLiteral("app"));
    const QString slug = InstanceNames::instanceName(project.path);
    const QString instance = run.f.engineState + QStringLiteral("/instances/") + slug;
    QDir().mkpath(instance);
    {
        QFile file(instance + QStringLiteral("/project"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(project.path.toUtf8() + "\n");
        QFile pending(instance + QStringLiteral("/resume-pending"));
        ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
    }

    ModelRun::Options options;
    options.outside = std::make_unique<InstalledEngine>();
    run.area.joinRun(options);
    ModelRun modelRun(*run.f.model, std::move(options));
    run.area.attach(modelRun);
    modelRun.refresh(Refresher::Full::No);

    ASSERT_TRUE(waitFor("the engine's refusal", [&] { return run.area.revivals().revivalGaveUp(slug); }));
    EXPECT_TRUE(run.f.model->revivals().value(slug).refused);
    // The refresh after the attempt finds the instance still stalled and leaves it alone.
    ASSERT_TRUE(waitFor("the refresh after the attempt", [&] { return !modelRun.refresher().running(); }));
    EXPECT_EQ(run.f.model->revivals().value(slug).tries, 1);
    modelRun.stop();
}

} // namespace
} // namespace orvane::test
