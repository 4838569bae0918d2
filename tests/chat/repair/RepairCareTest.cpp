/*
 * Follows a repair from start to stop, dismissal or resend, using real Linux processes wherever
 * signals matter. The fixture plays the surroundings of RepairCare: a test puts a repair into a
 * phase, calls the care and reads back the stored repair, the toasts and the recorded calls. A
 * stop can reach the agent in two ways, through the ProcessTreeStop returned at its start or
 * through a pid file. The file counts only while its pid and start time match a process that still
 * runs, which the tests try with altered records, a pipe, an ended child and a zombie.
 */
#include "chat/repair/RepairCare.h"
#include "chat/repair/RepairProcess.h"
#include "engine/process/ProcessRunner.h"
#include "engine/process/ProcessTreeStop.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <QFile>
#include <QProcess>

namespace orvane {
namespace {

using Phase = ChatRepair::Phase;

// Run care and the notices as the test sets them, every call written down.
struct RepairCareFixture final : RepairCareNeighbours {
    // A real directory, since pid files and cancel markers are written below it.
    QString dir = test::makeTempDir("repair-state");
    // The clock stands still unless a test moves it, so start times and attempts can be compared
    // for equality.
    QDateTime at = test::kNow;
    // Resetting this makes every chat look as if it had no folder.
    std::optional<RepairCare::Project> folder = RepairCare::Project{"/work/app", "App"};
    // A non-null stop means that the agent started. Tests swap in a function returning null for an
    // agent that could not, or one that runs a real child.
    std::function<std::shared_ptr<ProcessTreeStop>(const ChatRepair&, const QString&)> agent =
        [](const ChatRepair&, const QString&) { return std::make_shared<ProcessTreeStop>(); };
    QStringList calls;
    QList<ToastMessage> toasts;
    // Declared after the state it reaches through the overrides below. Members are built in order
    // and destroyed in reverse, so that state exists for as long as the care does.
    RepairCare care{*this};

    QString stateDir() const override { return dir; }
    std::optional<RepairCare::Project> project(const QUuid&) const override { return folder; }
    std::shared_ptr<ProcessTreeStop> startAgent(const ChatRepair& r, const QString& path) override
    {
        // Written down before the agent function runs, so a start that comes back null is counted
        // too. The number is the phase the repair had when it was handed over.
        calls << "agent " + path + " " + QString::number(int(r.phase.kind));
        return agent(r, path);
    }
    void resend(const QUuid& entryID) override { calls << "resend " + entryID.toString(QUuid::WithoutBraces); }
    void postToast(ToastMessage toast) override { toasts << toast; }
    void dismissToasts(const QString& key) override { calls << "dismissToasts " + key; }
    QDateTime now() const override { return at; }

    // Places a repair directly in the given phase, with no start involved. Fresh ids let several
    // repairs live side by side, and the old detail is there for a new start to clear. The
    // returned copy does not follow later changes; read those through care.repair().
    ChatRepair add(Phase phase, bool resendable = true)
    {
        ChatRepair r;
        r.incidentID = QUuid::createUuid();
        r.chatID = QUuid::createUuid();
        r.entryID = QUuid::createUuid();
        r.fingerprint = "fp";
        r.error = "boom";
        r.resendable = resendable;
        r.phase = std::move(phase);
        r.detail = "old detail";
        care.setRepair(r);
        return r;
    }
    // The path comes from the incident, not the chat, so each incident has a file of its own.
    QString pidFile(const ChatRepair& r) const { return RepairProcess::pidFilePath(dir, r.incidentID); }
};

TEST(RepairCare, StartRunsTheAgentOnceAndOnlyFromAPhaseThatAllowsIt)
{
    RepairCareFixture f;
    // Not resendable, which is why the toast below has to add that the message will not be sent
    // again by itself.
    const ChatRepair r = f.add(Phase::offered(), false);
    f.care.startRepair(r.chatID);
    const ChatRepair running = *f.care.repair(r.chatID);
    EXPECT_EQ(running.phase, Phase::running());
    EXPECT_EQ(running.startedAt, std::optional<QDateTime>(test::kNow));
    EXPECT_FALSE(running.detail.has_value());
    // An attempt is filed under the chat's id in upper case without braces, a bar and the
    // fingerprint. Only the id is upper-cased: "fp" stays as it is.
    EXPECT_EQ(f.care.attempts().value(r.chatID.toString(QUuid::WithoutBraces).toUpper() + "|fp"), test::kNow);
    ASSERT_EQ(f.toasts.size(), 1);
    EXPECT_EQ(f.toasts[0].key, RepairCare::toastKey(r.chatID));
    EXPECT_EQ(f.toasts[0].text, QString("Codex is looking for the cause in “App”. The message may already have arrived, "
                                        "so it will not be sent again by itself."));
    ASSERT_EQ(f.toasts[0].actions.size(), 1);
    EXPECT_EQ(f.toasts[0].actions[0].title, QString("Stop"));

    // Running, or verifying, is never started again.
    f.care.startRepair(r.chatID);
    // Replaces the stored repair of the same chat, so the next start meets the verifying phase.
    f.care.setRepair([&] {
        ChatRepair v = running;
        v.phase = Phase::verifying("x");
        return v;
    }());
    f.care.startRepair(r.chatID);
    // Three starts were asked for and only the first reached the agent.
    EXPECT_EQ(f.calls.filter("agent").size(), 1);
}

TEST(RepairCare, StartWithoutAFolderOrAnAgentChangesNothing)
{
    RepairCareFixture f;
    // A phase from which a start is allowed, so only the missing folder or agent can hold it back.
    const ChatRepair r = f.add(Phase::notFixed("no"));
    f.folder.reset();
    f.care.startRepair(r.chatID);
    EXPECT_EQ(f.care.repair(r.chatID)->phase, Phase::notFixed("no"));
    f.folder = RepairCare::Project{"/work/app", "App"};
    f.agent = [](const ChatRepair&, const QString&) { return std::shared_ptr<ProcessTreeStop>(); };
    f.care.startRepair(r.chatID);
    EXPECT_EQ(f.care.repair(r.chatID)->phase, Phase::notFixed("no"));
    EXPECT_TRUE(f.toasts.isEmpty());
    f.care.startRepair(QUuid::createUuid());
    // Of the three starts only the second got as far as the agent. Without a folder, or for an
    // unknown chat, it is not even asked.
    EXPECT_EQ(f.calls.filter("agent").size(), 1);
}

TEST(RepairCare, StopEndsTheLiveChildThroughTheRunnerAndLeavesTheMarker)
{
    RepairCareFixture f;
    QObject context;
    bool ended = false;
    f.agent = [&](const ChatRepair&, const QString&) {
        auto stop = std::make_shared<ProcessTreeStop>();
        // The same stop object goes to the runner and back to the care, and that is how stopRepair
        // reaches this child. The script would otherwise sleep for 60 seconds, with the timeout
        // later still at 120.
        ProcessRunner::run({.script = "sleep 60", .timeout = 120, .treeStop = stop}, &context,
                           [&](const CommandResult&) { ended = true; });
        return stop;
    };
    const ChatRepair r = f.add(Phase::offered());
    f.care.startRepair(r.chatID);
    ASSERT_EQ(f.care.repair(r.chatID)->phase, Phase::running());
    f.care.stopRepair(r.chatID);
    EXPECT_TRUE(test::waitFor("the agent to end", [&] { return ended; }));
    // The marker's path is derived from the pid file's, yet the marker is expected even though the
    // test wrote no pid file.
    EXPECT_TRUE(QFile::exists(RepairProcess::cancelMarkerPath(f.pidFile(r))));
}

// The pid file lies where others can write: a pipe there names no process and is never waited on.
TEST(RepairCare, APipeForThePidFileIsNeverWaitedOn)
{
    const QString pipe = test::makeTempDir(QStringLiteral("repair-pipe")) + QStringLiteral("/run.pid");
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and here
    // nobody does.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Starts out with a value, so the nullopt below can only come from the call.
    std::optional<qint64> pid = 1;
    EXPECT_TRUE(test::returnsWithoutWaitingOn(pipe, [&] { pid = RepairProcess::verifiedPid(pipe); }));
    EXPECT_EQ(pid, std::nullopt);
}

TEST(RepairCare, StopSignalsAPidFromTheFileOnlyWhileItNamesTheRecordedProcess)
{
    RepairCareFixture f;
    QProcess child;
    child.start("sleep", {"60"});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 pid = child.processId();
    // Added as running without startRepair, so the care holds no stop object for the child and has
    // only the pid file to go by.
    const ChatRepair r = f.add(Phase::running());
    const QString file = f.pidFile(r);
    ASSERT_TRUE(RepairProcess::writePidFile(file, pid));
    const std::optional<RepairProcess::Identity> id = RepairProcess::identity(pid);
    ASSERT_TRUE(id.has_value());

    // A pid whose process was since replaced (another start time) is left alone, as is a bare
    // number nobody can check.
    const QByteArray hex = id->commandLine.toHex();
    // A full record has three lines: pid, start ticks and the command line in hex. The entries
    // spoil it in turn with ticks one too high, missing lines, text after the number or numbers
    // too long for 64 bits. Pids of 0 and below matter most, because kill() takes 0 as the
    // caller's own process group and -5 as group 5.
    const QByteArray bad[] = {
        QByteArray::number(pid) + "\n" + QByteArray::number(id->startTicks + 1) + "\n" + hex,
        "  " + QByteArray::number(pid) + "  \n",
        "1\n" + QByteArray::number(id->startTicks) + "\n" + hex,
        "not a number",
        " 4242\n",
        "0\n" + QByteArray::number(id->startTicks) + "\n" + hex,
        "-5\n" + QByteArray::number(id->startTicks) + "\n" + hex,
        QByteArray::number(pid) + "x\n" + QByteArray::number(id->startTicks) + "\n" + hex,
        "99999999999999999999\n" + QByteArray::number(id->startTicks) + "\n" + hex,
        // Past pid_t: cut to 32 bits it would read as 1, and TERM to -1 reaches every process.
        QByteArray::number((qint64(1) << 32) + 1) + "\n" + QByteArray::number(id->startTicks) + "\n" + hex,
        QByteArray::number(pid) + "\n99999999999999999999999\n" + hex,
    };
    for (const QByteArray& text : bad) {
        test::writeFile(file, text);
        f.care.stopRepair(r.chatID);
        // False means the 200 milliseconds ran out with the child still alive. A signal sent by
        // mistake would end the sleep and turn this true.
        EXPECT_FALSE(child.waitForFinished(200)) << text.toStdString();
    }
    QFile::remove(file);
    f.care.stopRepair(r.chatID);
    EXPECT_FALSE(child.waitForFinished(200));

    // The same process under another command line is still the one recorded: a pid taken
    // right after the fork shows the parent's command line until the program starts.
    test::writeFile(file, QByteArray::number(pid) + "\n" + QByteArray::number(id->startTicks) + "\n"
                              + QByteArray("parent").toHex());
    EXPECT_EQ(RepairProcess::verifiedPid(file), std::optional<qint64>(pid));
    // Caught in the middle of starting its program it has no command line at all.
    test::writeFile(file, QByteArray::number(pid) + "\n" + QByteArray::number(id->startTicks) + "\n\n");
    EXPECT_EQ(RepairProcess::verifiedPid(file), std::optional<qint64>(pid));
    QFile::remove(file);

    // A repair that is not running is not stopped either.
    ASSERT_TRUE(RepairProcess::writePidFile(file, pid));
    ChatRepair offered = r;
    offered.phase = Phase::offered();
    f.care.setRepair(offered);
    f.care.stopRepair(r.chatID);
    EXPECT_FALSE(child.waitForFinished(200));

    // The same file that was ignored a moment ago now works, because the phase is running again.
    // This also shows that the child could be stopped all along.
    f.care.setRepair(r);
    f.care.stopRepair(r.chatID);
    EXPECT_TRUE(child.waitForFinished(30000));
    // Qt reports a process ended by a signal as CrashExit. A sleep that simply ran out would be a
    // normal exit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(QFile::exists(RepairProcess::cancelMarkerPath(file)));
}

TEST(RepairCare, DismissAndResendRemoveTheRepairAndItsNotices)
{
    RepairCareFixture f;
    const ChatRepair a = f.add(Phase::needsYou("key"));
    const ChatRepair b = f.add(Phase::unconfirmed("s", ChatRepair::Unconfirmed::NotResent));
    f.care.dismissRepair(a.chatID);
    EXPECT_FALSE(f.care.repair(a.chatID).has_value());
    f.care.resendAfterRepair(b.chatID);
    EXPECT_FALSE(f.care.repair(b.chatID).has_value());
    // The full list fixes the order as well: the notices go before the message is sent again, and
    // a plain dismissal sends nothing.
    EXPECT_EQ(f.calls, QStringList({"dismissToasts " + RepairCare::toastKey(a.chatID),
                                    "dismissToasts " + RepairCare::toastKey(b.chatID),
                                    "resend " + b.entryID.toString(QUuid::WithoutBraces)}));
    // Nothing left to act on.
    f.care.resendAfterRepair(b.chatID);
    f.care.dismissRepair(a.chatID);
    EXPECT_EQ(f.calls.size(), 3);
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

TEST(RepairProcessFile, AnEndedProcessIsNeitherRecordedNorSignalled)
{
    const QString file = test::makeTempDir("repair-pids") + "/one.pid";
    QProcess child;
    child.start("sleep", {"60"});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 pid = child.processId();
    ASSERT_TRUE(RepairProcess::writePidFile(file, pid));
    EXPECT_EQ(RepairProcess::verifiedPid(file), std::optional<qint64>(pid)) << test::readFile(file).toStdString();
    child.kill();
    // Waiting also reaps the child, so its pid is free again and no longer names a process.
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_FALSE(RepairProcess::verifiedPid(file).has_value());
    // False says that there was nothing to signal.
    EXPECT_FALSE(RepairProcess::terminate(file));
    // On a busy machine the freed pid can already belong to a new process, which may be
    // recorded; a pid above the kernel's highest possible one never runs.
    if (!RepairProcess::identity(pid))
        EXPECT_FALSE(RepairProcess::writePidFile(file, pid));
    // 2^22 is 4194304, the highest limit Linux allows for pids, so this is 4194305.
    constexpr qint64 kNeverAPid = (qint64(1) << 22) + 1;
    EXPECT_FALSE(RepairProcess::writePidFile(file, kNeverAPid));
    // Process 1 does run, and is refused all the same: being alive is not enough to be recorded.
    EXPECT_FALSE(RepairProcess::writePidFile(file, 1));
}

// A repair whose process ended but was never reaped (a zombie, where nothing reaps orphans) has
// ended all the same: its recorded pid is not signalled as if it still ran.
TEST(RepairProcessFile, AZombieIsAnEndedProcess)
{
    const QString file = test::makeTempDir("repair-zombie") + "/one.pid";
    // A bare fork, because QProcess would reap the child on its own and no zombie would remain.
    const pid_t zombie = ::fork();
    // The child must not return into the test, or a second copy of the test program would carry on
    // from here. It waits for the signal and could leave only through _exit, which skips the
    // parent's exit handlers.
    if (zombie == 0) {
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(zombie, 0);
    // Recorded while the child still lives, as an ended process would be refused.
    ASSERT_TRUE(RepairProcess::writePidFile(file, zombie));
    ASSERT_EQ(::kill(zombie, SIGKILL), 0);
    ASSERT_TRUE(test::waitFor("the child to end unreaped", [&] {
        const QByteArray stat = test::readFile(QStringLiteral("/proc/%1/stat").arg(zombie));
        // The state is the first field after the program name, which stands in parentheses and may
        // itself contain spaces or brackets. Hence the search for the last one: in "42 (a) b) Z 1"
        // it sits at index 8, and two further on is the "Z".
        return stat.mid(stat.lastIndexOf(')') + 2, 1) == "Z";
    }));
    EXPECT_FALSE(RepairProcess::verifiedPid(file).has_value());
    EXPECT_FALSE(RepairProcess::terminate(file));
    // Reaps the child at last. Getting its pid back also proves that it was still a zombie during
    // the checks above.
    EXPECT_EQ(::waitpid(zombie, nullptr, 0), zombie);
}

} // namespace
} // namespace orvane
