#pragma once

#include "engine/process/CommandResult.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QObject;

namespace orvane {

class ProcessTreeStop;

// Shared: the child stays in the application's process group. Isolated: the shell leads a
// session of its own, and what it leaves running in its group ends with it. OwnGroup: the
// child itself leads a process group. In both of the last two, every signal the runner sends
// goes to the whole group.
enum class ProcessTree { Shared, Isolated, OwnGroup };

// One command line: `/bin/bash -c SCRIPT qv ARGS...`. Every value from a caller goes in `args`
// ($1, $2, ...), never into the script text. Fill it with designated initialisers:
//   ProcessRunner::run({.script = "git -C \"$1\" status", .args = {folder}, .timeout = 10}, this, done);
struct RunRequest {
    QString script = {};
    QStringList args = {};
    // Working folder; none inherits the application's.
    std::optional<QString> cwd = {};
    // Set over the inherited environment (PATH included, which then replaces the login PATH,
    // and the login PATH is not worked out for the run).
    std::map<QString, QString> extraEnv = {};
    // Hard time-out in seconds, always armed.
    double timeout = 0;
    // Idle budget in seconds: ends the run when neither stream has produced output for this long.
    std::optional<double> idle = {};
    // Isolated runs start the shell in a session of its own, its group ended when it ends.
    ProcessTree processTree = ProcessTree::Shared;
    // Written to the child's standard input, which is then closed; none inherits the application's.
    std::optional<QByteArray> stdinBytes = {};
    // Each non-empty standard-output chunk as it arrives, decoded on its own (a character split
    // between chunks arrives as U+FFFD here; the result's stdout is decoded whole).
    std::function<void(const QString&)> onChunk = {};
    // The same chunks as raw bytes, for readers that frame the stream themselves (a
    // character split between chunks stays whole once the chunks are joined).
    std::function<void(const QByteArray&)> onBytes = {};
    // Ends the child and every process under it on request (see ProcessTreeStop).
    std::shared_ptr<ProcessTreeStop> treeStop = {};
    // Private files that belong to this run (a message or run-spec file handed to the
    // child): removed once the child has ended or failed to start, before the result goes
    // out, whether or not anyone is left to take it.
    QStringList removeWhenDone = {};
};

// The one way the application runs a command line.
//
// A run cleans up after itself: its `removeWhenDone` files go when it ends, even when the
// caller's context is gone and the result is dropped.
//
// Every run ends in exactly one CommandResult, whatever happens: failure to start, exit, a
// signal, a time-out. On a time-out or an exhausted idle budget the runner sends TERM (to the
// whole group of an isolated run), and KILL about two seconds later when the child is still
// there. When an isolated shell ends, its group gets TERM and, what of it is left a moment
// later, KILL, before the result goes out. Once the shell has ended, output still held open by
// one of its descendants is read for at most about a second, so such a descendant never keeps
// the caller waiting. The shell itself is always reaped before the result is handed over.
class ProcessRunner final {
public:
    using Completion = std::function<void(const CommandResult&)>;

    // Starts the run on a thread of its own and returns at once. `completion` and `onChunk` are
    // called on `context`'s thread, chunks before the result, and are dropped when `context`
    // is destroyed first. Call it on `context`'s thread (normally the main thread).
    static void run(RunRequest request, QObject* context, Completion completion);

    // Runs on the calling thread and returns the result; `onChunk` is called on that thread.
    // For workers and tests: never call it on the main thread.
    [[nodiscard]] static CommandResult runAndWait(RunRequest request);

    // At quit: ends every child still running as a time-out would (TERM, then KILL) and waits
    // until every run has handed over its result. Any thread except a runner's own.
    static void stopAll();

    // Removes every trailing line feed and carriage return ("a\r\n" gives "a").
    [[nodiscard]] static QString trimTrailingNewlines(QString text);

    // The interpreter of every script: a fixed one, present on every Debian and Ubuntu system.
    static constexpr const char* kShell = "/bin/bash";

    // How long a child has between TERM and KILL, and how long output is read after the shell ended.
    static constexpr std::chrono::milliseconds kKillGrace{2000};
    static constexpr std::chrono::milliseconds kDrainAfterExit{1000};
    // How long what an isolated shell left in its group has between TERM and KILL.
    static constexpr std::chrono::milliseconds kGroupGrace{500};
};

} // namespace orvane
