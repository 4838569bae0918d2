/*
 * Runs real shell scripts through AgentProcess and checks what comes back: whole output lines, one
 * end notice with an exit code, and the tail of standard error. Most tests take the same path:
 * record() hooks both signals to a Recorded, start() launches a script from shell(), and waitFor()
 * holds the test until the recorded state shows the next step is due. Scripts that set a trap
 * report on standard output, so a test can tell how far the shell has got before it signals it.
 * The LiveAgents tests read one count shared by the whole program, so they rely on earlier
 * processes having left it.
 */
#include "foreman/live/AgentProcess.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// What one process delivered, in order.
struct Recorded {
    QStringList lines;
    // Stays empty until the end notice, so a process that never ended cannot pass for one that
    // exited with 0.
    std::optional<int> code;
    QString errorText;
    int endings = 0;
    // Set when a line arrives after the end notice; output must be drained before the end is
    // reported.
    bool lineAfterEnd = false;
};

// Must be called before start(): a failed launch reports its end before start() returns. The slots
// hold `out` by reference, so it has to stay at one address while the process can still emit.
void record(AgentProcess& process, Recorded& out)
{
    QObject::connect(&process, &AgentProcess::line, &process, [&out](const QString& text) {
        if (out.endings > 0)
            out.lineAfterEnd = true;
        out.lines << text;
    });
    QObject::connect(&process, &AgentProcess::ended, &process, [&out](int code, const QString& text) {
        out.code = code;
        out.errorText = text;
        ++out.endings;
    });
}

// The script gets PATH and nothing else from this list, so it must not count on other variables of
// the test's own environment.
AgentProcess::Launch shell(const QString& script)
{
    return {QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, QDir::tempPath(),
            {QStringLiteral("PATH=/usr/bin:/bin")}};
}

TEST(AgentProcess, DeliversWholeLinesInOrderAndTheEndOnce)
{
    struct Case {
        const char* name;
        const char* script;
        QStringList lines;
        int code;
        qsizetype errorSize;
    };
    // The first case writes "ab", "c\nd" and "e" with pauses between them: "ab" waits for "c" to
    // make "abc", and "d" joins "e", which only the end of output completes. In the last case 200
    // numbers of 99 digits plus a line feed make 20,000 bytes; 8,192 are kept, and dropping the
    // final line feed leaves 8,191.
    const std::vector<Case> cases{
        {"pieces split a line; the last line has no line feed",
         "printf 'ab'; sleep 0.2; printf 'c\\nd'; sleep 0.2; printf 'e'", {u("abc"), u("de")}, 0, 0},
        {"nothing on standard error, an exit status", "printf 'one\\ntwo\\n'; exit 5", {u("one"), u("two")}, 5, 0},
        {"20,000 bytes on standard error keep their last 8,192",
         "i=0; while [ $i -lt 200 ]; do printf '%099d\\n' $i >&2; i=$((i+1)); done; exit 1", {}, 1, 8191},
    };
    for (const Case& c : cases) {
        AgentProcess process;
        Recorded out;
        record(process, out);
        ASSERT_TRUE(process.start(shell(u(c.script)))) << c.name;
        ASSERT_TRUE(waitFor(c.name, [&] { return out.endings > 0; }));
        EXPECT_EQ(out.lines, c.lines) << c.name;
        EXPECT_EQ(out.code, c.code) << c.name;
        // The tail is cut from the front and its last line feed removed.
        EXPECT_EQ(out.errorText.size(), c.errorSize) << c.name;
        if (c.errorSize > 0) {
            // The loop's last number is 199, padded with zeros, so this ending proves that the
            // newest bytes were kept, not the oldest.
            EXPECT_TRUE(out.errorText.endsWith(u("0000000000199"))) << c.name;
        }
        EXPECT_FALSE(out.lineAfterEnd) << c.name;
        EXPECT_FALSE(process.running());
        waitFor([] { return false; }, std::chrono::milliseconds(50)); // late notices change nothing
        EXPECT_EQ(out.endings, 1) << c.name;
    }
}

TEST(AgentProcess, AFolderThatDoesNotExistFailsTheLaunchAtOnce)
{
    AgentProcess process;
    Recorded out;
    record(process, out);
    AgentProcess::Launch launch = shell(u("echo never"));
    launch.workingFolder = tempRoot() + u("/no/such/folder");
    EXPECT_FALSE(process.start(launch));
    // No waiting here: the end has to be delivered within start() itself, with -1 in place of an
    // exit code.
    EXPECT_EQ(out.endings, 1);
    EXPECT_EQ(out.code, -1);
    EXPECT_TRUE(out.errorText.startsWith(u("failed to launch: "))) << out.errorText.toStdString();
    EXPECT_EQ(LiveAgents::count(), 0);
    // Neither call has a process to act on; they must not bring a second end notice.
    process.write(u("dropped"));
    process.terminate();
    EXPECT_EQ(out.endings, 1);
}

TEST(AgentProcess, WritesArriveInOrderAndAfterTheEndAreDropped)
{
    AgentProcess process;
    Recorded out;
    record(process, out);
    // Ignores TERM, so only the closed input ends it: every queued line came first.
    ASSERT_TRUE(process.start(shell(u("trap '' TERM; echo ready; cat"))));
    // TERM comes with the closing; the shell must have set its trap by then.
    ASSERT_TRUE(waitFor("the trap set", [&] { return !out.lines.isEmpty(); }));
    QStringList sent{u("ready")};
    for (int i = 0; i < 200; ++i) {
        // write() is given no line feed, yet cat returns separate lines, so write() adds it.
        sent << QStringLiteral("line %1 ").arg(i) + QString(300, u'x');
        process.write(sent.last());
    }
    // Closes the input once the queued lines are through, besides sending TERM. An ignored signal
    // stays ignored in programs the shell starts, so cat survives TERM too, reads to the end of
    // its input and exits with 0.
    process.terminate();
    ASSERT_TRUE(waitFor("the end", [&] { return out.endings > 0; }));
    EXPECT_EQ(out.lines, sent);
    EXPECT_EQ(out.code, 0);
    process.write(u("after the end"));
    EXPECT_EQ(out.lines.size(), sent.size());
}

TEST(AgentProcess, StopKillsAProcessThatIgnoresTerminate)
{
    AgentProcess process;
    Recorded out;
    record(process, out);
    ASSERT_TRUE(process.start(shell(u("trap '' TERM; echo ready; while :; do sleep 0.05; done"))));
    // A stop before the trap is set would end the shell by TERM, and the kill after 300 ms would
    // go untested.
    ASSERT_TRUE(waitFor("ready", [&] { return out.lines == QStringList{u("ready")}; }));
    bool done = false;
    process.stop(std::chrono::milliseconds(300), [&done] { done = true; });
    ASSERT_TRUE(waitFor("stop's end", [&] { return done; }));
    EXPECT_EQ(out.endings, 1);
    EXPECT_EQ(out.code, 9); // SIGKILL
    EXPECT_TRUE(waitFor("no child left", [] { return liveChildren().isEmpty(); }));
}

// Whether the process is gone; one that has died but waits for a parent to collect it
// counts as gone too.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    // The state letter follows the program name in brackets, and that name may itself hold spaces
    // or brackets, hence the search from the back. In "4242 (sh) S 1" the last bracket is at 8 and
    // the state at 10. An empty read, as when the process vanishes after the open, counts as gone.
    const qsizetype close = text.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < text.size() ? text.at(close + 2) : 'Z';
    return state == 'Z' || state == 'X';
}

TEST(AgentProcess, StopEndsTheChildsOwnChildrenWithIt)
{
    struct Case {
        const char* name;
        const char* script;
        int code;
    };
    // Each script first says its background child's process id.
    const std::vector<Case> cases{
        {"the terminate signal reaches a child that obeys it",
         "sleep 600 & echo $!; trap 'exit 0' TERM; while :; do sleep 0.05; done", 0},
        {"the kill reaches a child that ignores terminating",
         "trap '' TERM; (while :; do sleep 0.05; done) & echo $!; while :; do sleep 0.05; done", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AgentProcess process;
        Recorded out;
        record(process, out);
        ASSERT_TRUE(process.start(shell(u(c.script))));
        ASSERT_TRUE(waitFor("the grandchild's id", [&] { return !out.lines.isEmpty(); }));
        bool number = false;
        const qint64 grandchild = out.lines.first().toLongLong(&number);
        ASSERT_TRUE(number && grandchild > 1) << out.lines.first().toStdString();
        // Without this check a background child that had died early would let the final wait pass
        // for nothing.
        ASSERT_FALSE(processGone(grandchild));

        bool done = false;
        process.stop(std::chrono::milliseconds(300), [&done] { done = true; });
        ASSERT_TRUE(waitFor("stop's end", [&] { return done; }));
        EXPECT_EQ(out.code, c.code);
        EXPECT_TRUE(waitFor("the grandchild gone", [&] { return processGone(grandchild); }));
    }
}

TEST(AgentProcess, TerminateAllSignalsEveryLiveProcessOnce)
{
    LiveAgents::terminateAll(); // nothing registered: nothing happens
    EXPECT_EQ(LiveAgents::count(), 0);
    std::vector<std::unique_ptr<AgentProcess>> processes;
    // Sized up front: record() keeps references to the elements, and growing the vector would move
    // them.
    std::vector<Recorded> outs(3);
    for (Recorded& out : outs) {
        processes.push_back(std::make_unique<AgentProcess>());
        record(*processes.back(), out);
        ASSERT_TRUE(processes.back()->start(shell(u("trap 'echo term; exit 0' TERM; echo ready; while :; do sleep 0.05; done"))));
    }
    ASSERT_TRUE(waitFor("every trap set", [&] {
        return std::all_of(outs.begin(), outs.end(), [](const Recorded& o) { return o.lines.size() == 1; });
    }));
    EXPECT_EQ(LiveAgents::count(), 3);
    LiveAgents::terminateAll();
    // The count drops as soon as the signals are sent, while the shells may still be running their
    // traps.
    EXPECT_EQ(LiveAgents::count(), 0);
    ASSERT_TRUE(waitFor("every end", [&] {
        return std::all_of(outs.begin(), outs.end(), [](const Recorded& o) { return o.endings == 1; });
    }));
    for (const Recorded& out : outs) {
        // A single "term" shows that the trap ran once.
        EXPECT_EQ(out.lines, (QStringList{u("ready"), u("term")}));
        EXPECT_EQ(out.code, 0);
    }
}

} // namespace
} // namespace orvane::test
