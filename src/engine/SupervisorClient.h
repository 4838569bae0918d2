#pragma once

#include "engine/CommandResult.h"
#include "engine/ProcessRunner.h"
#include "engine/SupervisorPaths.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvane {

struct CommitPreview;
struct DirtyTree;
struct DirtyTreeChoice;
struct ElsewhereEvidence;
struct HeavyFiles;
struct RunSpec;
struct RunStrategy;

// How one of the engine's scripts is started. The engine's path never becomes shell text:
// `prefix` names the script as "$1" and `program` travels as that first argument, so a
// folder with "$", a backtick or a quote in its name is only ever data. A caller's values
// follow as "$2", "$3", ... in the tail it appends.
struct EngineCommand {
    // `bash "$1"` for a script of the engine folder; `"$1"` for a command found on the login PATH.
    QString prefix;
    // The script's full path, or the bare command name.
    QString program;

    // prefix + " " + tail (just the prefix for an empty tail).
    [[nodiscard]] QString script(const QString& tail) const;
    // program, then the caller's values.
    [[nodiscard]] QStringList arguments(const QStringList& values = {}) const;
    // Both, for a run with the given time-out (seconds); the rest of the request is left at its defaults.
    [[nodiscard]] RunRequest request(const QString& tail, const QStringList& values, double timeout) const;

    bool operator==(const EngineCommand&) const = default;
};

// The application's one client of the Corvathane engine: where its scripts are, the command
// lines that start them, the names of its per-project instance folders, and (in the files
// beside this one) the readings of its state folder and its sub-commands.
//
// Threads: the client lives on the main thread and is kept for the life of the process. Its
// own state is touched only there. Readings of the engine's files run on the client's
// executor, one background thread, so they run one at a time and never on the main thread;
// commands start their child through the process runner and hand the result back on the
// caller's context thread. The static functions use no state and may be called from any thread.
class SupervisorClient final : public QObject {
    Q_OBJECT

public:
    // Looks for the engine folder once (SupervisorPaths::engineRoot); the command lines
    // reflect the engine found now and never change.
    explicit SupervisorClient(SupervisorPaths paths, QObject* parent = nullptr);
    // With the engine folder given (none: the bare commands on the login PATH).
    SupervisorClient(SupervisorPaths paths, std::optional<QString> engineRoot, QObject* parent = nullptr);
    // Waits for readings still running on the executor.
    ~SupervisorClient() override;

    [[nodiscard]] const SupervisorPaths& paths() const { return m_paths; }
    // The engine's main script ("corvathane" on the login PATH without an engine folder).
    [[nodiscard]] const EngineCommand& corvathaneCmd() const { return m_corvathaneCmd; }
    // The engine's queue script ("pelquist" on the login PATH without an engine folder).
    [[nodiscard]] const EngineCommand& pelquistCmd() const { return m_pelquistCmd; }
    // The engine's dispatch script; none when the engine has none.
    [[nodiscard]] const std::optional<EngineCommand>& dispatchCmd() const { return m_dispatchCmd; }
    // The engine's "bin" folder; none when no engine folder with its main script was found.
    [[nodiscard]] const std::optional<QString>& engineBin() const { return m_engineBin; }

    // How long an answer to a worker's question waits to be picked up.
    static constexpr std::chrono::seconds kAnswerPickup{6};

    // ---- executor -------------------------------------------------------------------

    // Runs `work` on the client's executor and hands its result to `done` on `context`'s
    // thread; nothing is delivered when `context` is gone by then. Call on `context`'s thread.
    template <class Work, class Done>
    void perform(QObject* context, Work work, Done done) const;

    // ---- engine scripts by name -----------------------------------------------------

    // Runs "bin/NAME" of the engine (or NAME on the login PATH when the engine folder lacks
    // it) with standard error joined to standard output; a failure is written to the trace.
    void runEngineScript(const QString& name, double timeout, QObject* context,
                         std::function<void(const CommandResult&)> done) const;
    // The same, on the calling thread: for workers and tests, never the main thread.
    [[nodiscard]] CommandResult runEngineScriptAndWait(const QString& name, double timeout) const;
    // The request runEngineScript runs.
    [[nodiscard]] RunRequest engineScriptRequest(const QString& name, double timeout) const;

    // ---- shared functions (no state; any thread) -------------------------------------

    // "<slug>-<12 hex digits of the SHA-1 of the canonical path>": the engine's name of a
    // project's instance folder (and of its worker session after "corvathane-").
    [[nodiscard]] static QString instanceName(const QString& folderPath);
    // The same for a path already in canonical form.
    [[nodiscard]] static QString instanceNameOfCanonical(const QString& canonicalPath);
    // The slug of a folder's last path component: ASCII letters and digits kept, every run of
    // other characters one "-", no "-" at either end, "proj" when nothing is left.
    [[nodiscard]] static QString folderSlug(const QString& folderPath);
    // Like instanceName, with the path resolved by realpath (unchanged when that fails).
    [[nodiscard]] static QString folderKey(const QString& folderPath);
    // Why a project folder cannot be used (formatted with the project name and the path), or
    // nothing when it can.
    [[nodiscard]] static std::optional<QString> folderAccessProblem(const QString& folderPath, const QString& projectName);
    // True when one line of `output` (split at every newline character) is exactly `marker`.
    [[nodiscard]] static bool outputHasLine(const QString& output, const QString& marker);
    // The tool of the first acceptable "start-refused=tool:NAME" line.
    [[nodiscard]] static std::optional<QString> missingToolMarker(const QString& output);
    // The engine's refusal lines of a start output, joined by line feeds; empty when none.
    [[nodiscard]] static QString handshakeMarker(const QString& output);
    // The package that provides a missing tool, for the tools the engine needs.
    [[nodiscard]] static std::optional<QString> packageForTool(const QString& tool);
    // Stable sort by last path component, plain string order.
    static void sortByName(QStringList& files);
    // The "since" member of an engine JSON file: local wall-clock "yyyy-MM-dd HH:mm:ss".
    [[nodiscard]] static std::optional<QDateTime> readSince(const QString& file);
    // The file's modification time.
    [[nodiscard]] static std::optional<QDateTime> modificationDate(const QString& file);

    // ---- engine snapshot and state readers (SupervisorClient+Snapshot.cpp) ------------

    // ---- engine sub-commands, dispatch and worker sessions (SupervisorClient+Commands.cpp) ----

    // Every operation below runs one child process through the process runner and hands its
    // reduced answer to `done` on `context`'s thread (nothing when `context` is gone first).
    // Call them on `context`'s thread, normally the main thread. Caller values travel as
    // arguments, never inside the script text. Nothing here keeps state between calls.

    // Where heavy-exclude writes the ignore rules: the project's ".gitignore", or git's local
    // exclude list of the folder (no file of the project changes).
    enum class HeavyRuleFile { Gitignore, LocalExclude };
    // The user's answer for the project's tool servers.
    enum class ToolServerChoice { Enable, Skip };

    // "allow-git": git may be created in the folder when work starts there.
    void allowGit(const QString& folder, QObject* context, std::function<void(const CommandResult&)> done) const;
    // "verify-elsewhere": the engine's check of another folder a run changed. Always three
    // arguments; an absent run id travels as the empty text.
    void verifyElsewhere(const QString& projectFolder, const QString& otherFolder, const std::optional<QString>& runID,
                         QObject* context, std::function<void(const ElsewhereEvidence&)> done) const;
    // "dirty-state", "commit-preview", "heavy-state": the decoded report after a clean exit, else none.
    void dirtyState(const QString& folder, QObject* context, std::function<void(const std::optional<DirtyTree>&)> done) const;
    void commitPreview(const QString& folder, QObject* context,
                       std::function<void(const std::optional<CommitPreview>&)> done) const;
    void heavyState(const QString& folder, QObject* context, std::function<void(const std::optional<HeavyFiles>&)> done) const;
    void heavyExclude(const QString& folder, HeavyRuleFile target, QObject* context,
                      std::function<void(const CommandResult&)> done) const;
    // "mcp-state": the tool servers still waiting for the user's decision ("pending" of the JSON
    // object on the last output line); none after a failed command or an unreadable answer.
    void mcpState(const QString& folder, QObject* context, std::function<void(const std::optional<QStringList>&)> done) const;
    void mcpDecide(const QString& folder, ToolServerChoice choice, QObject* context,
                   std::function<void(const CommandResult&)> done) const;
    // Gives a work copy the tool-server decisions of its source folder.
    void mcpCarry(const QString& sourceFolder, const QString& copyFolder, QObject* context,
                  std::function<void(const CommandResult&)> done) const;
    void stopRun(const QString& projectFolder, QObject* context, std::function<void(const CommandResult&)> done) const;
    void stopAll(QObject* context, std::function<void(const CommandResult&)> done) const;
    // Adds a task to the engine's queue; no run environment (only the runner's start has one).
    void enqueueTask(const QString& folder, const QString& mission, QObject* context,
                     std::function<void(const CommandResult&)> done) const;
    void startQueueRunner(const RunStrategy& strategy, QObject* context, std::function<void(const CommandResult&)> done) const;

    // Starts one task at once through the engine's dispatch script. The run specification goes
    // to the engine as a file of its own in the private temporary folder (mode 0600), removed
    // once the script has returned; a specification that cannot be written is left out. Without
    // a dispatch script: a result that was not launched, "concurrent dispatch unavailable".
    void dispatchConcurrent(const QString& workFolder, const QString& mission, const std::optional<RunSpec>& runSpec,
                            const RunStrategy& strategy, const std::optional<QString>& reportKey,
                            const std::optional<QString>& dispatchID, const std::optional<DirtyTreeChoice>& dirtyChoice,
                            QObject* context, std::function<void(const CommandResult&)> done) const;

    // Worker sessions (WorkerSessions): tmux targets are always exact.
    void capturePane(const QString& session, int lines, QObject* context, std::function<void(const QString&)> done) const;
    // The same on the calling thread, for readings on the executor; never the main thread.
    [[nodiscard]] QString capturePaneAndWait(const QString& session, int lines) const;
    void hasSession(const QString& session, QObject* context, std::function<void(bool)> done) const;
    void killSession(const QString& session, QObject* context, std::function<void(const CommandResult&)> done) const;
    void runningCommandCount(const QString& session, QObject* context, std::function<void(qint64)> done) const;
    // Ends the worker sessions left in deleted folders of the private temporary folder; once at start.
    void sweepOrphanSessions(QObject* context, std::function<void(int)> done) const;

    // ---- answering a worker's question (SupervisorClient+Answers.cpp) -----------------

    // Offers the answer to the worker of instance `slug` (AnswerHandshake) and answers whether
    // it was NOT taken: true when no question waited, the answer could not be written or was
    // taken back; the caller then delivers the answer by other means. The wait (up to
    // kAnswerPickup and a second more) runs on a thread of its own, never on the executor.
    void answerQuestion(const QString& slug, const QString& answer, QObject* context, std::function<void(bool)> done) const;
    // Whether workers may ask the user, and how long a worker waits (seconds, never below 0).
    // Synchronous; failures are ignored.
    void askUserSetting(bool enabled, qint64 waitSeconds) const;
    // True when the pickup record `takenFile` names `answerID`.
    [[nodiscard]] static bool answerTaken(const QString& answerID, const QString& takenFile);


private:
    void setUpCommands(const std::optional<QString>& engineRoot);

    SupervisorPaths m_paths;
    EngineCommand m_corvathaneCmd;
    EngineCommand m_pelquistCmd;
    std::optional<EngineCommand> m_dispatchCmd;
    std::optional<QString> m_engineBin;
    // One thread: readings of the engine's files run one at a time.
    mutable QThreadPool m_executor;

    // ---- state of the worker-environment probe (SupervisorClient+Snapshot.cpp) ----------
};

template <class Work, class Done>
void SupervisorClient::perform(QObject* context, Work work, Done done) const
{
    using Result = std::invoke_result_t<Work>;
    // The watcher lives on the context's thread as its child: when the context goes first,
    // the watcher goes with it and the result is dropped.
    auto* watcher = new QFutureWatcher<Result>(context);
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, watcher, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        if constexpr (std::is_void_v<Result>)
            done();
        else
            done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(&m_executor, std::move(work)));
}

} // namespace orvane
