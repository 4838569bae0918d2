#include "engine/process/ProcessRunner.h"
#include "engine/process/ProcessTreeStop.h"
#include "engine/process/ShellEnvironment.h"
#include "support/TestSupport.h"
#include "EngineTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <future>
#include <memory>
#include <thread>

using namespace orvane;
using orvane::test::processAlive;
using orvane::test::runOffMain;

namespace {

using test::u;

// ---- results ---------------------------------------------------------------------------------

TEST(CommandResult, TrimTrailingNewlines)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\n\n", "a"},
        {"a\r\n", "a"},
        {"a\r\n\r\n", "a"},
        {"a\n\r", "a"},
        {"\n a \n", "\n a "},
        {"a\rb\r", "a\rb"},
        {"\n\r\n", ""},
        {"", ""},
        {"a \t", "a \t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProcessRunner::trimTrailingNewlines(u(c.in)), u(c.out)) << c.in;
}

TEST(CommandResult, CombinedOutput)
{
    const struct {
        const char* out;
        const char* err;
        const char* combined;
    } cases[] = {
        {"out", "", "out"},
        {"", "err", "err"},
        {"out", "err", "out\nerr"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        CommandResult r;
        r.stdout = u(c.out);
        r.stderr = u(c.err);
        EXPECT_EQ(r.combinedOutput(), u(c.combined));
    }
}

TEST(CommandResult, EndsCompareByCaseAndSeconds)
{
    EXPECT_EQ(CommandEnd::hitCeiling(2), CommandEnd::hitCeiling(2));
    EXPECT_NE(CommandEnd::hitCeiling(2), CommandEnd::hitCeiling(3));
    EXPECT_NE(CommandEnd::hitCeiling(2), CommandEnd::wentQuiet(2));
    EXPECT_EQ(CommandEnd::exited(), CommandEnd{});
    EXPECT_NE(CommandEnd::exited(), CommandEnd::neverStarted());
}

// ---- what a script sees and what comes back --------------------------------------------------

struct ScriptCase {
    const char* name;
    const char* script;
    QStringList args;
    const char* stdout;
    const char* stderr;
    int exitCode;
};

TEST(ProcessRunner, ScriptsAndTheirResults)
{
    const ScriptCase cases[] = {
        {"trailing line feeds go", "printf 'a\\n\\n'", {}, "a", "", 0},
        {"CRLF goes whole", "printf 'a\\r\\n'", {}, "a", "", 0},
        {"leading and inner line ends stay", "printf '\\na\\n\\nb\\n'", {}, "\na\n\nb", "", 0},
        {"$0 is qv and arguments arrive unsplit", "printf '%s\\n' \"$0|$1|$2|$#\"", {u("one two"), u("three")},
         "qv|one two|three|2", "", 0},
        {"arguments are data, never code", "printf '%s\\n' \"$1\"", {u("$(echo hi); `echo x` * ' \"")},
         "$(echo hi); `echo x` * ' \"", "", 0},
        {"an empty argument still counts", "printf '%s\\n' \"$#:$1:$2\"", {u(""), u("b")}, "2::b", "", 0},
        {"non-ASCII arguments", "printf '%s\\n' \"$1\"", {u("héllo ✓ мир")}, "héllo ✓ мир", "", 0},
        {"standard error only", "echo oops >&2", {}, "", "oops", 0},
        {"streams stay apart", "echo out; echo err >&2; echo out2", {}, "out\nout2", "err", 0},
        {"exit status", "echo partial; exit 7", {}, "partial", "", 7},
        // With SIGPIPE ignored in the child, `yes` would complain about a broken pipe.
        {"children get SIGPIPE back", "yes | head -n 1", {}, "y", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult r = runOffMain({.script = u(c.script), .args = c.args, .timeout = 20});
        EXPECT_EQ(r.stdout, u(c.stdout));
        EXPECT_EQ(r.stderr, u(c.stderr));
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.launched);
        EXPECT_EQ(r.endedBy, CommandEnd::exited());
    }
}

// The scripts are ours and written for bash: they run under it whatever the user's login
// shell is, with a login PATH that names no macOS folders.
TEST(ProcessRunner, ScriptsRunUnderBashWithALinuxPath)
{
    const CommandResult r =
        runOffMain({.script = u("printf '%s\\n' \"${BASH_VERSION:+bash}\" \"$(readlink /proc/$$/exe)\""), .timeout = 20});
    EXPECT_EQ(r.stdout, u("bash\n") + QFileInfo(u("/bin/bash")).canonicalFilePath());
    const QString path = ShellEnvironment::shared().loginPath();
    EXPECT_FALSE(path.contains(u("/opt/homebrew"))) << path.toStdString();
}

TEST(ProcessRunner, InvalidUtf8BecomesReplacementCharacters)
{
    const CommandResult r = runOffMain({.script = u("printf 'a\\xff\\xfeb'; printf '\\xc3' >&2"), .timeout = 20});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.stdout.startsWith(QLatin1Char('a')));
    EXPECT_TRUE(r.stdout.endsWith(QLatin1Char('b')));
    EXPECT_GE(r.stdout.count(QChar(0xFFFD)), 1);
    EXPECT_FALSE(r.stdout.contains(QChar(0xFF)));
    EXPECT_EQ(r.stderr, QString(QChar(0xFFFD)));
}

TEST(ProcessRunner, EnvironmentAndWorkingFolder)
{
    qputenv("ORVANE_RUNNER_INHERITED", "kept");
    const QString folder = test::makeTempDir(QStringLiteral("cwd"));

    const CommandResult plain = runOffMain({.script = u("printf '%s\\n' \"$PATH\""), .timeout = 20});
    EXPECT_EQ(plain.stdout, ShellEnvironment::shared().loginPath());

    const CommandResult overridden = runOffMain({
        .script = u("printf '%s\\n' \"$PATH|$EXTRA|$ORVANE_RUNNER_INHERITED\"; pwd -P"),
        .cwd = folder,
        .extraEnv = {{u("PATH"), u("/custom:/bin:/usr/bin")}, {u("EXTRA"), u("a b")}},
        .timeout = 20,
    });
    EXPECT_EQ(overridden.stdout, u("/custom:/bin:/usr/bin|a b|kept\n") + QFileInfo(folder).canonicalFilePath());
    qunsetenv("ORVANE_RUNNER_INHERITED");
}

// A descriptor the application opened without close-on-exec must not reach a child, where it
// could keep a pipe of another run open.
TEST(ProcessRunner, ChildrenGetOnlyTheStandardStreams)
{
    const int stray = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(stray, 3);
    const CommandResult r = runOffMain({.script = u("[[ -e /proc/$$/fd/$1 ]] && echo inherited || echo clean"),
                                        .args = {QString::number(stray)},
                                        .timeout = 20});
    ::close(stray);
    EXPECT_EQ(r.stdout, u("clean"));
}

TEST(ProcessRunner, CommandsThatNeverStart)
{
    const struct {
        const char* name;
        RunRequest request;
    } cases[] = {
        {"missing working folder", {.script = u("echo never"), .cwd = u("/nonexistent/orvane/folder"), .timeout = 5}},
        {"NUL inside an argument", {.script = u("echo \"$1\""), .args = {u("a") + QChar(0) + u("b")}, .timeout = 5}},
        {"NUL inside the script", {.script = u("echo a") + QChar(0) + u("b"), .timeout = 5}},
        {"malformed variable name", {.script = u("echo a"), .extraEnv = {{u("A=B"), u("c")}}, .timeout = 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult r = runOffMain(c.request);
        EXPECT_FALSE(r.launched);
        EXPECT_EQ(r.exitCode, -1);
        EXPECT_EQ(r.endedBy, CommandEnd::neverStarted());
        EXPECT_TRUE(r.stdout.isEmpty());
        EXPECT_TRUE(r.stderr.startsWith(u("failed to launch: "))) << r.stderr.toStdString();
        EXPECT_GT(r.stderr.size(), u("failed to launch: ").size());
    }
}

// ---- limits ---------------------------------------------------------------------------------

// Runs `script`, whose first act is to print "started" or a pid, under a time limit that starts
// at `timeout` and doubles while the script did not get that far: on a loaded machine the shell
// can take longer to start than the limit, and such a run proves nothing about the ending.
static std::pair<CommandResult, double> runUntilItStarted(const QString& script, double timeout, ProcessTree tree)
{
    for (;;) {
        CommandResult r = runOffMain({.script = script, .timeout = timeout, .processTree = tree});
        if (!r.stdout.isEmpty() || timeout > 60)
            return {r, timeout};
        timeout *= 2;
    }
}

TEST(ProcessRunner, HardTimeOutEndsTheChild)
{
    const struct {
        const char* name;
        const char* script;
        ProcessTree tree;
        int exitCode;
    } cases[] = {
        {"plain shell ended by TERM", "echo started; sleep 300", ProcessTree::Shared, 15},
        {"isolated shell ended by TERM", "echo started; sleep 300", ProcessTree::Isolated, 15},
        // A child that ignores TERM is killed: the run still ends, with SIGKILL's number.
        {"plain child ignoring TERM", "trap '' TERM; echo started; for i in {1..3000}; do sleep 0.1; done",
         ProcessTree::Shared, 9},
        {"isolated child ignoring TERM", "trap '' TERM; echo started; for i in {1..3000}; do sleep 0.1; done",
         ProcessTree::Isolated, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto begin = std::chrono::steady_clock::now();
        const auto [r, timeout] = runUntilItStarted(u(c.script), 0.3, c.tree);
        const auto took = std::chrono::steady_clock::now() - begin;
        EXPECT_TRUE(r.launched);
        EXPECT_EQ(r.endedBy, CommandEnd::hitCeiling(timeout));
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.stdout, u("started"));
        // TERM, KILL after the grace, then a short drain, for every limit tried: generous for a
        // loaded machine, far below the 300 seconds every script would run without them.
        const auto bound = std::chrono::duration<double>(2 * timeout) + 10 * ProcessRunner::kKillGrace
            + 10 * ProcessRunner::kDrainAfterExit + std::chrono::seconds(60);
        EXPECT_LT(took, bound);
    }
}

TEST(ProcessRunner, IdleBudget)
{
    const struct {
        const char* name;
        const char* script;
        double idle;
        CommandEnd end;
        int exitCode;
    } cases[] = {
        {"silence ends the run", "sleep 30", 0.3, CommandEnd::wentQuiet(0.3), 15},
        // Ticks short next to the budget, and paced by a builtin (a read from a pipe nobody
        // writes) rather than a child process, so a loaded machine's pauses do not end the run.
        {"output on stdout keeps it alive",
         "exec 3<> <(:); for i in {1..40}; do echo tick; read -r -t 0.1 -u 3 || true; done", 3.0, CommandEnd::exited(), 0},
        {"output on stderr keeps it alive",
         "exec 3<> <(:); for i in {1..40}; do echo tick >&2; read -r -t 0.1 -u 3 || true; done", 3.0, CommandEnd::exited(), 0},
        {"silence after output ends it", "echo tick; sleep 30", 0.3, CommandEnd::wentQuiet(0.3), 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult r = runOffMain({.script = u(c.script), .timeout = 600, .idle = c.idle});
        EXPECT_EQ(r.endedBy, c.end) << r.endedBy.description().toStdString();
        EXPECT_EQ(r.exitCode, c.exitCode);
    }
}

// A descendant that keeps the output pipes open must not hold back the result; an isolated
// run takes its descendants with it.
TEST(ProcessRunner, DescendantHoldingTheOutputOpen)
{
    const struct {
        const char* name;
        const char* script;
        double timeout;
        ProcessTree tree;
        CommandEnd end;
        int exitCode;
        bool descendantSurvives;
    } cases[] = {
        {"shell exits, descendant lingers", "sleep 300 & echo $!", 20, ProcessTree::Shared, CommandEnd::exited(), 0, true},
        {"shell times out, descendant lingers", "sleep 300 & echo $!; wait", 5.0, ProcessTree::Shared,
         CommandEnd::hitCeiling(5.0), 15, true},
        {"isolated: descendant ends with the run", "sleep 60 & echo $!", 20, ProcessTree::Isolated,
         CommandEnd::exited(), 0, false},
        {"isolated time-out: descendant ends too", "sleep 60 & echo $!; wait", 5.0, ProcessTree::Isolated,
         CommandEnd::hitCeiling(5.0), 15, false},
        // TERM is not enough: KILL follows a moment after the shell ended.
        {"isolated: a descendant ignoring TERM ends too", "(trap '' TERM; exec sleep 60) & echo $!", 20,
         ProcessTree::Isolated, CommandEnd::exited(), 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto begin = std::chrono::steady_clock::now();
        const auto [r, timeout] = runUntilItStarted(u(c.script), c.timeout, c.tree);
        const auto took = std::chrono::steady_clock::now() - begin;
        // Generous for a loaded machine, far below the 300 seconds of the descendant.
        EXPECT_LT(took, std::chrono::duration<double>(2 * timeout) + 10 * ProcessRunner::kKillGrace
                            + 10 * ProcessRunner::kDrainAfterExit + std::chrono::seconds(60));
        const pid_t descendant = r.stdout.toInt();
        ASSERT_GT(descendant, 0) << r.stdout.toStdString();
        EXPECT_EQ(r.endedBy, c.end.isHitCeiling() ? CommandEnd::hitCeiling(timeout) : c.end);
        EXPECT_EQ(r.exitCode, c.exitCode);
        if (c.descendantSurvives) {
            EXPECT_TRUE(processAlive(descendant));
            test::killLeftover(descendant);
        } else {
            EXPECT_TRUE(test::goneSoon(descendant));
        }
    }
}

// ---- large and streamed data ----------------------------------------------------------------

TEST(ProcessRunner, FloodOfOutputArrivesWhole)
{
    const CommandResult one = runOffMain({.script = u("head -c 6000000 /dev/zero | tr '\\0' x"), .timeout = 60});
    EXPECT_EQ(one.stdout.size(), 6000000);
    EXPECT_EQ(one.stdout.count(QLatin1Char('x')), 6000000);

    // Both pipes full at once: a runner that drains one stream at a time would stall here.
    const CommandResult both = runOffMain({
        .script = u("printf -v line '%1023s' ''; line=${line// /x}; "
                    "for ((i = 0; i < 3000; i++)); do printf '%s\\n' \"$line\"; printf '%s\\n' \"$line\" >&2; done"),
        .timeout = 60,
    });
    EXPECT_EQ(both.exitCode, 0);
    EXPECT_EQ(both.stdout.size(), 3000 * 1024 - 1);
    EXPECT_EQ(both.stderr.size(), 3000 * 1024 - 1);
}

TEST(ProcessRunner, StandardInputIsReadCompletely)
{
    QByteArray input;
    for (int i = 0; input.size() < 400000; ++i)
        input += "line " + QByteArray::number(i) + " ünïcödé\n";
    const CommandResult r = runOffMain({.script = u("cat; echo END"), .timeout = 30, .stdinBytes = input});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.stdout, QString::fromUtf8(input) + u("END"));

    const CommandResult empty = runOffMain({.script = u("cat; echo END"), .timeout = 30, .stdinBytes = QByteArray()});
    EXPECT_EQ(empty.stdout, u("END"));
}

TEST(ProcessRunner, ReaderThatStopsEarly)
{
    const QByteArray input(8 * 1024 * 1024, 'z');
    const struct {
        const char* name;
        const char* script;
        int exitCode;
    } cases[] = {
        {"reads a little, then exits", "head -c 10 >/dev/null; exit 3", 3},
        {"never reads", "exit 4", 4},
        {"closes its input and keeps running", "exec 0<&-; sleep 0.2; exit 5", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult r = runOffMain({.script = u(c.script), .timeout = 20, .stdinBytes = input});
        EXPECT_TRUE(r.launched);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.endedBy, CommandEnd::exited());
    }
}

// The test program ignores SIGPIPE itself, so the runner's own handling is tried in a child
// process that has SIGPIPE at its default action: writing to a child that closed its input
// must not end it.
TEST(ProcessRunner, ABrokenInputPipeNeverEndsTheApplication)
{
    (void)ShellEnvironment::shared().loginPath(); // computed here, not in the forked copy
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGPIPE, SIG_DFL);
        const CommandResult r = ProcessRunner::runAndWait(
            {.script = u("exec 0<&-; sleep 1; exit 7"), .timeout = 60, .stdinBytes = QByteArray(4 * 1024 * 1024, 'p')});
        ::_exit(r.exitCode == 7 ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "the write to a closed input raised SIGPIPE";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The command prints its second line only once the caller got the first: "$1" appears when
// the first chunk arrived.
constexpr auto kTwoChunksScript = "echo one; SECONDS=0; while [[ ! -e $1 ]] && (( SECONDS < 60 )); do sleep 0.01; done; echo two";

TEST(ProcessRunner, ChunksArriveOnTheCallingThreadOfTheBlockingRun)
{
    const QString gotFirst = test::makeTempDir(QStringLiteral("chunks")) + u("/got-first");
    QStringList seen;
    std::thread::id chunkThread;
    std::thread::id runThread;
    const CommandResult r = std::async(std::launch::async, [&] {
                                runThread = std::this_thread::get_id();
                                return ProcessRunner::runAndWait({
                                    .script = u(kTwoChunksScript),
                                    .args = {gotFirst},
                                    .timeout = 120,
                                    .onChunk = [&](const QString& text) {
                                        seen += text;
                                        chunkThread = std::this_thread::get_id();
                                        test::writeFile(gotFirst, "");
                                    },
                                });
                            }).get();
    EXPECT_EQ(r.stdout, u("one\ntwo"));
    EXPECT_EQ(seen, (QStringList{u("one\n"), u("two\n")}));
    EXPECT_EQ(chunkThread, runThread);
}

// ---- the asynchronous form ------------------------------------------------------------------

TEST(ProcessRunner, AsyncRunDeliversOnceOnTheContextThread)
{
    QObject context;
    const QString gotFirst = test::makeTempDir(QStringLiteral("chunks")) + u("/got-first");
    QString chunks;
    QString chunksAtCompletion;
    int completions = 0;
    bool chunksOnMain = true;
    bool completionOnMain = false;
    CommandResult result;
    ProcessRunner::run(
        {
            .script = u(kTwoChunksScript) + u("; echo warn >&2"),
            .args = {gotFirst},
            .timeout = 120,
            .onChunk = [&](const QString& text) {
                chunks += text;
                chunksOnMain = chunksOnMain && QThread::currentThread() == qApp->thread();
                test::writeFile(gotFirst, "");
            },
        },
        &context, [&](const CommandResult& r) {
            ++completions;
            result = r;
            chunksAtCompletion = chunks;
            completionOnMain = QThread::currentThread() == qApp->thread();
        });
    ASSERT_TRUE(test::waitFor([&] { return completions > 0; }, std::chrono::seconds(120)));
    // Every run has handed over its result and nothing is left that could deliver again.
    ProcessRunner::stopAll();
    test::waitUntilSettled(context);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(completionOnMain);
    EXPECT_TRUE(chunksOnMain);
    EXPECT_EQ(chunksAtCompletion, u("one\ntwo\n"));
    EXPECT_EQ(result.stdout, u("one\ntwo"));
    EXPECT_EQ(result.stderr, u("warn"));
    EXPECT_EQ(result.exitCode, 0);
}

TEST(ProcessRunner, AsyncLaunchFailureDeliversOnce)
{
    QObject context;
    int completions = 0;
    CommandResult result;
    ProcessRunner::run({.script = u("echo x"), .cwd = u("/nonexistent/orvane"), .timeout = 0.2}, &context,
                       [&](const CommandResult& r) {
                           ++completions;
                           result = r;
                       });
    ASSERT_TRUE(test::waitFor([&] { return completions > 0; }));
    // The run is over and nothing of it is left that could deliver again, a time-out included.
    ProcessRunner::stopAll();
    test::waitUntilSettled(context);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(result.endedBy, CommandEnd::neverStarted());
    EXPECT_FALSE(result.launched);
}

TEST(ProcessRunner, ResultForAGoneContextIsDropped)
{
    const QString gone = test::makeTempDir(QStringLiteral("gone")) + u("/context-gone");
    auto context = std::make_unique<QObject>();
    bool called = false;
    // The command ends only after its caller is gone.
    ProcessRunner::run({.script = u("SECONDS=0; while [[ ! -e $1 ]] && (( SECONDS < 60 )); do sleep 0.01; done; echo done"),
                        .args = {gone},
                        .timeout = 120},
                       context.get(), [&](const CommandResult&) { called = true; });
    context.reset();
    test::writeFile(gone, "");
    ASSERT_TRUE(test::waitFor("the command to end", [] { return test::liveChildren().isEmpty(); }, std::chrono::seconds(120)));
    // Once every run has handed over its result, whatever it posted is run.
    ProcessRunner::stopAll();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

// A run's private files go with the run, not with the caller's callback: also when the
// caller is gone before the result, and when the command never starts.
TEST(ProcessRunner, RunFilesAreRemovedWhenTheRunEnds)
{
    const QString folder = test::makeTempDir(QStringLiteral("run-files"));
    auto file = [&](const char* name) {
        const QString path = folder + u("/") + u(name);
        test::writeFile(path, "private");
        return path;
    };

    const QString read = file("message.txt");
    const CommandResult used = runOffMain({.script = u("cat \"$1\""), .args = {read}, .timeout = 30, .removeWhenDone = {read}});
    EXPECT_EQ(used.stdout, u("private")) << "the file is there while the child runs";
    EXPECT_FALSE(QFileInfo::exists(read));

    const QString refused = file("refused.json");
    const CommandResult notRun = runOffMain({.script = u("true"), .args = {u("a") + QChar(0) + u("b")}, .timeout = 30, .removeWhenDone = {refused}});
    EXPECT_FALSE(notRun.launched);
    EXPECT_FALSE(QFileInfo::exists(refused));

    const QString orphaned = file("runspec.json");
    const QString kept = file("not-listed.json");
    auto context = std::make_unique<QObject>();
    bool called = false;
    const QString gone = folder + u("/context-gone");
    ProcessRunner::run({.script = u("SECONDS=0; while [[ ! -e $1 ]] && (( SECONDS < 60 )); do sleep 0.01; done"),
                        .args = {gone},
                        .timeout = 120,
                        .removeWhenDone = {orphaned}},
                       context.get(), [&](const CommandResult&) { called = true; });
    context.reset();
    test::writeFile(gone, "");
    EXPECT_TRUE(test::waitFor([&] { return !QFileInfo::exists(orphaned); }, std::chrono::seconds(60)));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_FALSE(called);
}

TEST(ProcessRunner, ManyRunsAtOnceEachGetTheirOwnResult)
{
    QObject context;
    constexpr int kRuns = 24;
    std::vector<int> completions(kRuns, 0);
    std::vector<QString> outputs(kRuns);
    for (int i = 0; i < kRuns; ++i) {
        ProcessRunner::run({.script = u("sleep 0.0$2; printf '%s\\n' \"$1\""),
                            .args = {QString::number(i), QString::number(i % 10)},
                            .timeout = 30},
                           &context, [&, i](const CommandResult& r) {
                               ++completions[i];
                               outputs[i] = r.stdout;
                           });
    }
    ASSERT_TRUE(test::waitFor([&] { return std::ranges::all_of(completions, [](int c) { return c > 0; }); },
                              std::chrono::seconds(60)));
    ProcessRunner::stopAll();
    test::waitUntilSettled(context);
    for (int i = 0; i < kRuns; ++i) {
        EXPECT_EQ(completions[i], 1) << i;
        EXPECT_EQ(outputs[i], QString::number(i)) << i;
    }
}

TEST(ProcessRunner, StopAllEndsRunningChildrenAndStillDelivers)
{
    QObject context;
    int completions = 0;
    CommandResult result;
    ProcessRunner::run({.script = u("sleep 30"), .timeout = 60}, &context, [&](const CommandResult& r) {
        ++completions;
        result = r;
    });
    ASSERT_TRUE(test::waitFor([] { return !test::liveChildren().isEmpty(); }));
    ProcessRunner::stopAll();
    EXPECT_TRUE(test::liveChildren().isEmpty());
    ASSERT_TRUE(test::waitFor([&] { return completions > 0; }));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(result.exitCode, 15);
    EXPECT_TRUE(result.launched);
}

// An isolated run leads a session of its own, gets its arguments and its input unchanged,
// hands back its exit status, and whatever it left running in its group ends with it, also
// what ignores TERM.
TEST(ProcessRunner, IsolatedRunLeadsItsOwnSessionAndEndsWhatItLeft)
{
    const QString folder = test::makeTempDir(QStringLiteral("isolated"));
    const QString left = folder + u("/left");
    const CommandResult r = runOffMain({
        .script = u("(trap '' TERM; exec sleep 600 >/dev/null 2>&1) & echo $! > \"$1.new\"; mv \"$1.new\" \"$1\"; "
                    "read -r line; ps -o sid= -o pgid= -p $$; printf '%s\\n' \"$$ $2|$line\"; exit 6"),
        .args = {left, u("a b $HOME")},
        .timeout = 120,
        .processTree = ProcessTree::Isolated,
        .stdinBytes = QByteArray("from the caller\n"),
    });
    EXPECT_EQ(r.exitCode, 6) << r.combinedOutput().toStdString();
    EXPECT_EQ(r.endedBy, CommandEnd::exited());
    const QStringList lines = r.stdout.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << r.stdout.toStdString();
    const QStringList ids = lines[0].simplified().split(QLatin1Char(' '));
    ASSERT_EQ(ids.size(), 2) << lines[0].toStdString();
    const QString shell = lines[1].section(QLatin1Char(' '), 0, 0);
    EXPECT_EQ(ids[0], shell) << "the shell leads its own session";
    EXPECT_EQ(ids[1], shell) << "and its own group";
    EXPECT_EQ(lines[1].section(QLatin1Char(' '), 1), u("a b $HOME|from the caller"));
    const pid_t sleeper = test::readFile(left).trimmed().toInt();
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(test::goneSoon(sleeper)) << "the group's leftover ends with the shell";
}

} // namespace

namespace orvane {
namespace processrunnertree {

using test::u;

// A stop asked for once the tree is up: every process in it ends, also those that ignore
// TERM (KILL follows) and one forked after the descendants were listed (it is in the group).
TEST(ProcessRunnerTreeStop, EndsTheWholeTree)
{
    // The second child forks a grandchild only when TERM reaches it, so that grandchild was
    // never in the listing the stop made. On a machine so loaded that KILL comes before the
    // handler ran, there is no such grandchild and the run proves nothing: it is tried again.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        const QString late = test::makeTempDir(u("tree")) + u("/late");
        auto stop = std::make_shared<ProcessTreeStop>();
        QByteArray seen;
        const CommandResult r = test::runOffMain({
            // The stop is asked for once the second child has set its trap: asked earlier,
            // TERM would end that child before its trap is set.
            .script = u("trap '' TERM; (trap '' TERM; exec sleep 60) & echo $!; "
                        "(trap '(trap \"\" TERM; exec sleep 60) & echo $! > \"$1\"' TERM; "
                        "printf '\\xff'; while :; do sleep 0.05; done) & "
                        "wait"),
            .args = {late},
            .timeout = 120,
            .processTree = ProcessTree::OwnGroup,
            .onBytes = [&](const QByteArray& bytes) {
                seen += bytes;
                if (seen.endsWith('\xff'))
                    stop->request();
            },
            .treeStop = stop,
        });
        EXPECT_EQ(r.endedBy, CommandEnd::exited());
        // The shell ignored TERM: KILL ended it.
        EXPECT_EQ(r.exitCode, SIGKILL);
        // The bytes come raw: the stray byte is no replacement character here.
        EXPECT_TRUE(seen.endsWith('\xff'));
        const int listed = QString::fromUtf8(seen.chopped(1)).trimmed().toInt();
        ASSERT_GT(listed, 0);
        EXPECT_TRUE(test::goneSoon(listed));
        const int forkedLate = QString::fromUtf8(test::readFile(late)).trimmed().toInt();
        if (forkedLate <= 0)
            continue;
        // Forked after the listing, ignoring TERM: still ended with the group.
        EXPECT_TRUE(test::goneSoon(forkedLate));
        return;
    }
    FAIL() << "KILL came before TERM's handler could fork, five times over";
}

TEST(ProcessRunnerTreeStop, StopBeforeTheStartAndAfterTheEnd)
{
    auto early = std::make_shared<ProcessTreeStop>();
    early->request();
    const CommandResult stopped = test::runOffMain({.script = u("sleep 60"), .timeout = 120, .treeStop = early});
    EXPECT_EQ(stopped.exitCode, SIGTERM);

    auto late = std::make_shared<ProcessTreeStop>();
    const CommandResult done = test::runOffMain({.script = u("echo ok"), .timeout = 20, .treeStop = late});
    late->request();
    EXPECT_EQ(done.stdout, u("ok"));
    EXPECT_EQ(done.exitCode, 0);
}

} // namespace processrunnertree
} // namespace orvane
