#include "EngineTestSupport.h"
#include "engine/files/EngineBusy.h"
#include "engine/files/InstanceReader.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <future>

namespace orvane {
namespace {

using test::makeTempDir;
using test::writeFile;

SupervisorInstance instance(const char* folder)
{
    SupervisorInstance i;
    i.projectPath = QStringLiteral("/work/") + QString::fromUtf8(folder);
    i.session = QStringLiteral("corvathane-") + QString::fromUtf8(folder);
    return i;
}

EngineBusy::Holder holder(const char* folder)
{
    return {QString::fromUtf8(folder), QStringLiteral("/work/") + QString::fromUtf8(folder), QStringLiteral("corvathane-") + QString::fromUtf8(folder)};
}

const EngineBusy::LeftoverSupplier kNoLeftovers = [] { return QList<EngineBusy::Leftover>{}; };
const EngineBusy::SessionSupplier kNoSessions = [] { return QStringList{}; };

TEST(EngineBusyBlockers, ReasonsInOrder)
{
    auto watched = instance("watched");
    watched.watchdogAlive = true;
    EXPECT_EQ(EngineBusy::blockers({watched}, kNoLeftovers, kNoSessions),
              (EngineBusy::Blocker{QStringLiteral("“watched” is still being supervised"), {holder("watched")}, {}, {}}));

    auto reviewed = instance("reviewed");
    reviewed.reviewActive = true;
    auto busy = instance("busy");
    busy.workerStatus = QStringLiteral("busy");
    auto idle = instance("idle");
    idle.workerStatus = QStringLiteral("idle");
    idle.auditState = QStringLiteral("audit_done");
    EXPECT_EQ(EngineBusy::blockers({reviewed, idle, busy}, kNoLeftovers, kNoSessions),
              (EngineBusy::Blocker{QStringLiteral("“busy” is working"), {holder("reviewed"), holder("busy")}, {}, {}}));

    auto audited = instance("audited");
    audited.auditState = QStringLiteral("audit_running");
    auto queued = instance("queued");
    queued.preparing = true;
    EXPECT_EQ(EngineBusy::blockers({queued, audited}, kNoLeftovers, kNoSessions)->text, QStringLiteral("“audited” is being reviewed"));
    EXPECT_EQ(EngineBusy::blockers({queued}, kNoLeftovers, kNoSessions)->text, QStringLiteral("“queued” has a message it has not delivered yet"));
    EXPECT_EQ(EngineBusy::blockers({idle}, kNoLeftovers, kNoSessions), std::nullopt);
}

TEST(EngineBusyBlockers, SuppliersOnlyWhenNoInstanceHolds)
{
    int calls = 0;
    const EngineBusy::LeftoverSupplier leftovers = [&] {
        ++calls;
        return QList<EngineBusy::Leftover>{{41, QStringLiteral("watchdog.sh")}};
    };
    const EngineBusy::SessionSupplier sessions = [&] {
        ++calls;
        return QStringList{QStringLiteral("corvathane-app-0123456789ab")};
    };
    auto busy = instance("busy");
    busy.workerStatus = QStringLiteral("busy");
    EXPECT_TRUE(EngineBusy::blockers({busy}, leftovers, sessions));
    EXPECT_EQ(calls, 0);

    EXPECT_EQ(EngineBusy::blockers({instance("quiet")}, leftovers, sessions),
              (EngineBusy::Blocker{QStringLiteral("a watchdog.sh from an earlier run is still going"), {},
                                   {{41, QStringLiteral("watchdog.sh")}}, {QStringLiteral("corvathane-app-0123456789ab")}}));
    EXPECT_EQ(EngineBusy::blockers({}, kNoLeftovers, sessions),
              (EngineBusy::Blocker{QStringLiteral("a worker session is still open in tmux"), {}, {}, {QStringLiteral("corvathane-app-0123456789ab")}}));
}

TEST(EngineBusyBlockers, ReadingsAndPauses)
{
    auto watched = instance("watched");
    watched.watchdogAlive = true;
    for (const auto& [readings, expectedReads] : std::vector<std::pair<int, int>>{{1, 1}, {0, 1}, {-4, 1}, {3, 3}}) {
        int reads = 0;
        int pauses = 0;
        const auto blocker = EngineBusy::waitForBlockersNow([&] { ++reads; return std::vector{watched}; }, readings, kNoLeftovers,
                                                            kNoSessions, [&](std::chrono::milliseconds d) {
                                                                EXPECT_EQ(d, std::chrono::milliseconds(250));
                                                                ++pauses;
                                                            });
        EXPECT_TRUE(blocker);
        EXPECT_EQ(reads, expectedReads) << readings;
        EXPECT_EQ(pauses, expectedReads - 1) << readings;
    }
    int reads = 0;
    EXPECT_EQ(EngineBusy::waitForBlockersNow([&] { ++reads; return std::vector<SupervisorInstance>{}; }, 20, kNoLeftovers, kNoSessions, {}),
              std::nullopt);
    EXPECT_EQ(reads, 1) << "a free reading is enough";
}

TEST(EngineBusyLeftovers, ScriptsOfTheEngineFolderOnly)
{
    const QString base = makeTempDir(QStringLiteral("engines"));
    const QString engine = base + QStringLiteral("/engine");
    QDir().mkpath(engine + QStringLiteral("/bin"));
    QDir().mkpath(base + QStringLiteral("/engine-old/bin"));
    const QString link = base + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(engine, link));
    const QList<ProcessTable::Entry> entries{
        {1, {QStringLiteral("bash"), QStringLiteral("bin/watchdog.sh"), QStringLiteral("inst")}},
        {2, {QStringLiteral("bash"), base + QStringLiteral("/engine-old/bin/watchdog.sh")}},
        {3, {QStringLiteral("/usr/bin/env"), QStringLiteral("A=1"), QStringLiteral("bash"), engine + QStringLiteral("/bin/pipeline.sh")}},
        {4, {QStringLiteral("bash"), engine + QStringLiteral("/bin/other.sh")}},
        {5, {QStringLiteral("bash"), QStringLiteral("bin/message-pump.sh")}},
        {6, {QStringLiteral("bash"), QStringLiteral("-c"), QStringLiteral("watchdog.sh")}},
    };
    const auto cwd = [&](qint32 pid) -> std::optional<QString> {
        if (pid == 1)
            return engine;
        return std::nullopt; // 5: its folder cannot be read
    };
    EXPECT_EQ(EngineBusy::leftoverProcesses(engine, entries, cwd),
              (QList<EngineBusy::Leftover>{{1, QStringLiteral("watchdog.sh")}, {3, QStringLiteral("pipeline.sh")}}));
    EXPECT_EQ(EngineBusy::leftoverProcesses(link, entries, cwd).size(), 2) << "an engine folder reached through a link";
}

class EngineBusyLive : public ::testing::Test {
protected:
    void SetUp() override { m_engine = makeTempDir(QStringLiteral("live-engine")); }
    void TearDown() override
    {
        for (QProcess* p : m_processes) {
            p->kill();
            p->waitForFinished();
            delete p;
        }
    }
    qint32 start(const QString& script, const QByteArray& body)
    {
        writeFile(m_engine + QStringLiteral("/bin/") + script, body);
        auto* p = new QProcess;
        m_processes.append(p);
        p->setWorkingDirectory(m_engine);
        p->start(QStringLiteral("/bin/bash"), {QStringLiteral("bin/") + script});
        EXPECT_TRUE(p->waitForStarted());
        const auto pid = static_cast<qint32>(p->processId());
        EXPECT_TRUE(test::waitFor([&] { return ProcessTable::argv(pid).value_or(QStringList{}).size() == 2; }));
        return pid;
    }
    QList<EngineBusy::Leftover> endLeftovers(const QList<EngineBusy::Leftover>& leftovers, double limit)
    {
        return std::async(std::launch::async, [&] { return EngineBusy::waitForLeftoversNow(leftovers, m_engine, limit); }).get();
    }
    QString m_engine;
    QList<QProcess*> m_processes;
};

TEST_F(EngineBusyLive, LeftoversEndByTermOrKill)
{
    // Both wait in the shell itself (a read from the input the test never closes): a loop of
    // sleeps would fork copies that, until they exec, look like the script too.
    const qint32 polite = start(QStringLiteral("watchdog.sh"), "read -r _\n");
    const qint32 stubborn = start(QStringLiteral("pipeline.sh"), "trap '' TERM\nread -r _\n");
    const auto found = EngineBusy::leftoverProcesses(m_engine, ProcessTable::entries(), &ProcessTable::currentDirectory);
    ASSERT_EQ(found, (QList<EngineBusy::Leftover>{{std::min(polite, stubborn), polite < stubborn ? QStringLiteral("watchdog.sh") : QStringLiteral("pipeline.sh")},
                                                   {std::max(polite, stubborn), polite < stubborn ? QStringLiteral("pipeline.sh") : QStringLiteral("watchdog.sh")}}));
    EXPECT_EQ(endLeftovers(found, 0.4), QList<EngineBusy::Leftover>{});
    ASSERT_TRUE(m_processes.at(0)->waitForFinished(60000));
    ASSERT_TRUE(m_processes.at(1)->waitForFinished(60000));
    EXPECT_EQ(m_processes.at(0)->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(m_processes.at(1)->exitStatus(), QProcess::CrashExit);
}

TEST_F(EngineBusyLive, AReusedPidIsLeftAlone)
{
    // The leftover's pid now belongs to a process that runs something else.
    const qint32 other = start(QStringLiteral("other.sh"), "sleep 30\n");
    EXPECT_EQ(endLeftovers({{other, QStringLiteral("watchdog.sh")}}, 0.2), QList<EngineBusy::Leftover>{});
    EXPECT_EQ(m_processes.first()->state(), QProcess::Running);
}

// The engine's own background step of a pipeline (its bin/pipeline.sh, running the fake Codex
// until the test lets it end): while it runs, its instance reads as preparing and holds the
// engine, and the leftover check finds the script by its name in the engine folder; once it
// has ended, nothing holds.
TEST(EngineBusyPipeline, TheEnginesBackgroundStepHoldsTheEngineAndIsFoundAsALeftover)
{
    const QString engine = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/resources/engine");
    const QString world = makeTempDir(QStringLiteral("pipeline-step"));
    const QString state = world + QStringLiteral("/state");
    const QString project = world + QStringLiteral("/project");
    const QString instanceFolder = state + QStringLiteral("/instances/chat-1");
    ASSERT_TRUE(QDir().mkpath(instanceFolder));
    ASSERT_TRUE(QDir().mkpath(project));
    writeFile(instanceFolder + QStringLiteral("/project"), project.toUtf8() + "\n");
    writeFile(world + QStringLiteral("/step.md"), "look at it\n");
    QDir().mkpath(world + QStringLiteral("/bin"));
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("ORVANE_FIXTURES_BIN") + QStringLiteral("/codex"), world + QStringLiteral("/bin/codex")));

    QProcess step;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SUPERVISOR_STATE_DIR"), state);
    environment.insert(QStringLiteral("HOME"), world);
    environment.insert(QStringLiteral("PATH"), world + QStringLiteral("/bin:") + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("FAKE_CODEX"), QStringLiteral("events"));
    environment.insert(QStringLiteral("FAKE_CODEX_EVENTS"), QStringLiteral("@wait-file ") + world + QStringLiteral("/go"));
    step.setProcessEnvironment(environment);
    step.start(QStringLiteral("/bin/bash"), {engine + QStringLiteral("/bin/pipeline.sh"), QStringLiteral("chat-1"), world + QStringLiteral("/step.md")});
    ASSERT_TRUE(step.waitForStarted());
    const auto pid = static_cast<qint32>(step.processId());
    const InstanceReader reader(state, world);
    const auto read = [&] { return reader.instances(QDateTime::currentDateTimeUtc()); };
    ASSERT_TRUE(test::waitFor([&] {
        const auto instances = read();
        return instances.size() == 1 && instances.front().preparing;
    })) << "the step's instance never read as preparing";

    const auto instances = read();
    EXPECT_TRUE(instances.front().queuedWork);
    const auto blocker = EngineBusy::blockers(instances, kNoLeftovers, kNoSessions);
    ASSERT_TRUE(blocker);
    EXPECT_EQ(blocker->text, QStringLiteral("“project” has a message it has not delivered yet"));
    EXPECT_EQ(blocker->holders.size(), 1u);
    const auto leftovers = EngineBusy::leftoverProcesses(engine, ProcessTable::entries(), &ProcessTable::currentDirectory);
    EXPECT_TRUE(leftovers.contains(EngineBusy::Leftover{pid, QStringLiteral("pipeline.sh")}));

    writeFile(world + QStringLiteral("/go"), "");
    ASSERT_TRUE(step.waitForFinished(120000));
    EXPECT_FALSE(read().front().preparing);
    EXPECT_EQ(EngineBusy::blockers(read(), kNoLeftovers, kNoSessions), std::nullopt);
    EXPECT_FALSE(EngineBusy::leftoverProcesses(engine, ProcessTable::entries(), &ProcessTable::currentDirectory)
                     .contains(EngineBusy::Leftover{pid, QStringLiteral("pipeline.sh")}));
}

TEST(EngineBusySessions, NamesFromAPrivateTmuxServer)
{
    EXPECT_EQ(EngineBusy::workerSessionNames(QStringLiteral("Welcome back\ncorvathane-a-1\r\nother\n\ncorvathane-b-2")),
              (QStringList{QStringLiteral("corvathane-a-1"), QStringLiteral("corvathane-b-2")}));

    const std::optional<QByteArray> saved = qEnvironmentVariableIsSet("TMUX_TMPDIR") ? std::optional(qgetenv("TMUX_TMPDIR")) : std::nullopt;
    const QString folder = test::makeSocketDir(QStringLiteral("tmux"));
    qputenv("TMUX_TMPDIR", folder.toUtf8());
    const auto sessions = [] { return std::async(std::launch::async, [] { return EngineBusy::orphanSessions(); }).get(); };
    EXPECT_EQ(sessions(), QStringList{}) << "no server running";
    for (const char* name : {"corvathane-app-0123456789ab", "notes", "corvathane-app-0123456789ab-old"}) {
        const auto made = test::runOffMain(RunRequest{.script = QStringLiteral("tmux new-session -d -s \"$1\" 'sleep 60'"),
                                                      .args = {QString::fromUtf8(name)}, .timeout = 10});
        ASSERT_EQ(made.exitCode, 0) << made.stderr.toStdString();
    }
    // Start-up files that print must not make sessions out of thin air.
    const QString zshenv = QDir::homePath() + QStringLiteral("/.zshenv");
    writeFile(zshenv, "echo 'Welcome back'\n");
    const QStringList found = sessions();
    QFile::remove(zshenv);
    (void)test::runOffMain(RunRequest{.script = QStringLiteral("TMUX_TMPDIR=\"$1\" tmux kill-server"), .args = {folder}, .timeout = 10});
    if (saved)
        qputenv("TMUX_TMPDIR", *saved);
    else
        qunsetenv("TMUX_TMPDIR");
    EXPECT_EQ(found, (QStringList{QStringLiteral("corvathane-app-0123456789ab"), QStringLiteral("corvathane-app-0123456789ab-old")}));
}

} // namespace
} // namespace orvane
