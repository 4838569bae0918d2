#pragma once

#include "engine/process/Background.h"
#include "engine/client/ChatReportTurn.h"
#include "engine/process/CommandResult.h"
#include "engine/files/LookResult.h"
#include "engine/files/MCPInventory.h"
#include "engine/files/PipelineToolResults.h"
#include "engine/process/ProcessRunner.h"
#include "engine/files/SkillInventory.h"
#include "engine/files/SupervisorPaths.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/pipeline/PipelineSummary.h"
#include "model/work/ReportManifest.h"
#include "model/run/RunEvent.h"
#include "model/snapshot/WorkerEnvironment.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvane {

struct CapacitySnapshot;
struct ChatFileChange;
struct ChatInspectorProject;
struct ChatProjectInspection;
struct CommitPreview;
struct DatedEvidence;
struct DirtyTree;
struct DirtyTreeChoice;
struct ElsewhereEvidence;
struct Evidence;
struct Finding;
struct HeavyFiles;
struct MergeOutcome;
struct PendingUserQuestion;
struct PullRequestResult;
struct RelayResult;
struct QueueState;
struct ReviewPackage;
struct RunSpec;
struct RunStrategy;
struct SupervisorInstance;
struct SupervisorSnapshot;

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

    // ---- tool servers, pipelines and skills (SupervisorClient+ToolServers.cpp,
    //      SupervisorClient+Pipelines.cpp, SupervisorClient+PipelineSharing.cpp,
    //      SupervisorClient+Skills.cpp) ---------------------------------------------------
    //
    // Each asynchronous operation looks for the engine anew (SupervisorPaths::engineRoot),
    // starts its script through the process runner and hands exactly one result to `done` on
    // `context`; nothing is delivered when `context` is gone by then. Call them on the
    // client's thread with a context that lives there. None of them fails: a missing engine,
    // script or answer becomes the empty or failed value the operation names.

    // Time limits in seconds.
    static constexpr double kToolServersLimit = 240;
    static constexpr double kToolServersFastLimit = 90;
    static constexpr double kPipelineToolLimit = 30;
    static constexpr double kPipelineValidateLimit = 20;
    static constexpr double kPipelineFetchLimit = 420;
    static constexpr double kPipelineInstallLimit = 30;
    static constexpr double kPipelineDiscardLimit = 15;
    static constexpr double kPipelinePublishLimit = 120;
    static constexpr double kSkillUsageLimit = 180;
    static constexpr double kSkillUsageFastLimit = 30;
    static constexpr double kSkillRemoveLimit = 60;
    static constexpr double kSkillUpdateLimit = 420;

    // The engine's tool servers (bin/mcp.sh list); the empty inventory on any failure.
    void mcpInventory(bool fast, QObject* context, std::function<void(const MCPInventory&)> done) const;
    [[nodiscard]] static RunRequest mcpListRequest(const QString& scriptPath, bool fast);

    // The pipeline tool: the development checkout, then the engine the application carries,
    // then the installed engine; the first that holds "bin/pipeline-tool.py". Looked up at
    // every call.
    [[nodiscard]] static std::optional<QString> locatePipelineTool();
    // Runs the tool with `arguments`; `input` goes to a private file named after "--in".
    // The file is removed when the run has ended.
    void runPipelineTool(const QStringList& arguments, const std::optional<QByteArray>& input, double timeout,
                         QObject* context, std::function<void(const PipelineToolRun&)> done) const;
    // `/usr/bin/python3 "$1" "$2" ...` with the tool path and its arguments, isolated.
    [[nodiscard]] static RunRequest pipelineToolRequest(const QStringList& toolAndArguments, double timeout);

    void listPipelines(QObject* context, std::function<void(const std::optional<std::vector<PipelineSummary>>&)> done) const;
    void pipelineRegistry(QObject* context, std::function<void(const std::optional<PipelineRegistry>&)> done) const;
    void showPipeline(const QString& pipelineID, QObject* context,
                      std::function<void(const std::optional<PipelineDetail>&)> done) const;
    void duplicatePipeline(const QString& sourceID, const QString& newID, const QString& name, QObject* context,
                           std::function<void(const std::expected<QString, PipelineToolError>&)> done) const;
    void savePipeline(const PipelineDocument& document, std::optional<qint64> expectedRevision, QObject* context,
                      std::function<void(const PipelineWriteResult&)> done) const;
    // The document a run used: "pipeline/pipeline.json" below `folder`, else the tool's copy of
    // `pipelineID`, else nothing.
    void pipelineOfRun(const std::optional<QString>& folder, const std::optional<QString>& pipelineID, QObject* context,
                       std::function<void(const std::optional<PipelineDocument>&)> done) const;

    // Readers of a run's event log; they read files and may run on any thread but the main one
    // (the client's executor is the place). "" and no events when there is no run folder.
    [[nodiscard]] QString runEventsStamp(const QString& projectPath, const std::optional<QString>& runID) const;
    [[nodiscard]] std::vector<RunEvent> pipelineEvents(const QString& projectPath, const std::optional<QString>& runID) const;
    // "<size>@<modification time>" of one file; "-1@0.0" when it cannot be read.
    [[nodiscard]] static QString fileStamp(const QString& path);
    // The last `limit` bytes of a file as text, without the line cut at the start.
    [[nodiscard]] static QString readTail(const QString& path, qint64 limit);
    static constexpr qint64 kEventTailBytes = 1'048'576;

    // The sharing script of the installed engine (never the one the application carries).
    [[nodiscard]] static std::optional<QString> locatePipelineShare();
    void runPipelineShare(const QStringList& arguments, double timeout, QObject* context,
                          std::function<void(const PipelineShareRun&)> done) const;
    // `bash "$1" "$2" ...`, isolated in its own process group so a time-out ends the downloads
    // and audits it started, not only the shell.
    [[nodiscard]] static RunRequest pipelineShareRequest(const QStringList& scriptAndArguments, double timeout);

    // Refused without running anything when `source` is not a fetchable repository address or
    // `subfolder` leaves the repository (bad address).
    void fetchPipeline(const QString& source, const std::optional<QString>& subfolder, QObject* context,
                       std::function<void(const std::expected<PipelineImportPreview, PipelineImportFailure>&)> done) const;
    void installPipeline(const PipelineImportPreview& preview, const QString& newID, QObject* context,
                         std::function<void(const std::expected<QString, PipelineImportFailure>&)> done) const;
    void exportPipeline(const QString& pipelineID, const QString& folder, QObject* context,
                        std::function<void(const std::expected<QString, PipelineToolError>&)> done) const;
    void publishPipeline(const QString& folder, const QString& repositoryName, bool makePrivate, QObject* context,
                         std::function<void(const std::expected<QUrl, PipelineToolError>&)> done) const;
    void validatePipeline(const PipelineDocument& document, bool draft, QObject* context,
                          std::function<void(const std::optional<PipelineValidation>&)> done) const;
    void patchPipeline(const QString& pipelineID, const QByteArray& patch, QObject* context,
                       std::function<void(const std::expected<PipelinePatchPreview, PipelineToolError>&)> done) const;
    void defaultPrompt(const QString& moduleKey, QObject* context, std::function<void(const QString&)> done) const;

    // Skills (bin/skill-resolver.sh).
    void skillUsage(const QStringList& folders, bool fast, QObject* context,
                    std::function<void(const SkillInventory&)> done) const;
    void removeSkill(const InstalledSkill& skill, const QString& project, QObject* context,
                     std::function<void(const SkillCommandResult&)> done) const;
    void updateSkill(const InstalledSkill& skill, const QString& project, QObject* context,
                     std::function<void(const SkillCommandResult&)> done) const;
    void runSkillResolver(const QStringList& arguments, double timeout, QObject* context,
                          std::function<void(const SkillCommandResult&)> done) const;
    [[nodiscard]] static RunRequest skillUsageRequest(const QString& scriptPath, const QStringList& folders, bool fast);
    [[nodiscard]] static RunRequest skillResolverRequest(const QString& scriptPath, const QStringList& arguments, double timeout);

    // ---- chat report requests (SupervisorClient+Reports.cpp) -----------------------------

    // Builds the standalone page of a report manifest; `fallbackTitle` when it has no title.
    // The reports area passes its page builder, which the engine client cannot include.
    using ReportPageBuilder = std::function<QString(const ReportManifest&, const QString& fallbackTitle)>;

    // Asks the chat's live worker for a report-only turn and waits for the finished page
    // ("index.html" inside the project's artifacts folder), one look every `round`. The turn
    // is a child of `context`; keep a QPointer to it to cancel the wait.
    ChatReportTurn* requestReportTurn(ChatReportTurn::Arguments arguments, QObject* context,
                                      std::function<void(const ChatReportTurn::Result&)> done,
                                      std::chrono::milliseconds round = std::chrono::seconds(1)) const;

    // The page a finished run names in "<state>/reports/<name>/artifact-path": only an existing,
    // non-empty ".html" file inside that report folder or inside a project's "artifacts" folder,
    // so the file never becomes a way to hand any readable file to the phone.
    [[nodiscard]] std::optional<QString> reportArtifactPath(const QString& reportName) const;
    // The named page, else "report.html" built from the folder's "report.json" and written
    // beside it; nothing when neither gives a page.
    [[nodiscard]] std::optional<QString> chatReportFile(const QString& reportName, const QString& fallbackTitle,
                                                        const ReportPageBuilder& buildPage) const;

    // ---- engine snapshot and state readers (SupervisorClient+Snapshot.cpp) ------------

    // One refresh's reading of the engine (usage, every instance with the questions shown on
    // the screens of waiting workers, the queue, the unattended mode), read on the executor and
    // handed to `done` on `context`'s thread. Never fails.
    void snapshot(QObject* context, std::function<void(const SupervisorSnapshot&)> done) const;
    // The reading itself on the calling thread: the executor, workers and tests, never the
    // main thread (screen captures wait for tmux).
    [[nodiscard]] SupervisorSnapshot readSnapshot() const;

    // Readers of the state folder, on the calling thread (normally the executor, through perform).
    [[nodiscard]] CapacitySnapshot usage() const;
    [[nodiscard]] std::vector<SupervisorInstance> instances() const;
    [[nodiscard]] QueueState queueState() const;
    [[nodiscard]] std::optional<Evidence> latestEvidence(const QString& folder) const;
    [[nodiscard]] std::optional<QString> latestEvidenceFolder(const QString& folder) const;
    [[nodiscard]] std::optional<QString> reviewFindings(const QString& slug) const;
    [[nodiscard]] std::vector<Finding> runFindings(const QString& runID) const;
    // The signed answer to a Codex decision (the process's signing key); false when nothing was written.
    [[nodiscard]] bool answerCodexDecision(const QString& slug, const QString& requestID, const QString& choice) const;

    // How the snapshot reads the last lines of a worker's pane; tmux by default. Set it before
    // the first snapshot (tests put a fixed screen here).
    using PaneCapture = std::function<QString(const QString& session, int lines)>;
    void setPaneCapture(PaneCapture capture);

    // The recorded worker environment: in memory, else "worker-environment.json". Main thread.
    [[nodiscard]] std::optional<WorkerEnvironment> workerEnvironment();
    // Probes again when the last check or attempt is an hour old and no probe runs; answers
    // the recorded environment (the new one after a probe). Main thread.
    void probeWorkerEnvironment(const QDateTime& now, QObject* context,
                                std::function<void(const std::optional<WorkerEnvironment>&)> done);
    // Runs a script in a process group of its own (a time-out ends everything it started);
    // answers its standard output and whether it launched. Call on `context`'s thread.
    void runIsolated(const QString& script, const QStringList& args, double timeout, QObject* context,
                     std::function<void(const QString& output, bool launched)> done) const;
    // The tool servers Claude Code lists and the probed tools on the PATH; nothing when the
    // listing could not be started or nothing was found.
    void gatherWorkerEnvironment(QObject* context, std::function<void(const std::optional<WorkerEnvironment>&)> done) const;
    // What a probe runs; gatherWorkerEnvironment by default (tests put a counted stand-in here).
    using EnvironmentGather =
        std::function<void(QObject* context, std::function<void(const std::optional<WorkerEnvironment>&)> done)>;
    void setWorkerEnvironmentGather(EnvironmentGather gather);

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

    // ---- one-shot agent answers and git origin (SupervisorClient+OneShot.cpp) ------------
    //
    // Each runs one outside program through the process runner and answers on `context`'s
    // thread (call on that thread); nothing arrives when `context` is gone. None fails: a
    // missing program, a failed, stopped or killed run, or unreadable output gives none.
    // Prompts travel on standard input (one argument holds at most 128 KiB), agent runs are
    // isolated so a time limit ends the agent and everything it started, and an answer counts
    // only from a run that exited by itself with status 0.

    // A project's origin address and default branch, each none when unknown.
    struct GitOrigin {
        std::optional<QString> origin; // user and password taken out
        std::optional<QString> defaultBranch;
        bool operator==(const GitOrigin&) const = default;
    };
    using TextAnswer = std::function<void(const std::optional<QString>&)>;

    // origin's HEAD branch, else the first of the local branches main, master, develop. 15 s.
    void gitOrigin(const QString& folder, QObject* context, std::function<void(const GitOrigin&)> done) const;
    // One read-only answer of Codex, in the folder (else the application's own). 150 s.
    void askCodex(const QString& prompt, const std::optional<QString>& folder, QObject* context, TextAnswer done) const;
    // One plain-text answer of Claude Code without tools, in a private empty folder.
    void askClaude(const QString& prompt, double timeout, QObject* context, TextAnswer done) const;
    // Claude Code reads the named attachments in `folder` and retells them. Names with "/"
    // or a leading "." are left out; none left runs nothing.
    void readAttachments(const QStringList& names, const QString& folder, const QString& message, double timeout,
                         QObject* context, TextAnswer done) const;
    // Claude Code looks into the project with read-only tools in plan mode.
    void lookAtProject(const QString& prompt, const std::optional<QString>& folder, double idle, double timeout,
                       QObject* context, std::function<void(const LookResult&)> done) const;

    // The message ids of an instance's "undelivered.jsonl" (or "-stuck") lines; empty when unreadable.
    [[nodiscard]] static QSet<QUuid> undeliveredIDs(const QString& folder, const QString& fileName);
    // Reads Claude Code's stream-json output.
    [[nodiscard]] static LookAnswer lookAnswerText(const QString& output);
    // The first non-empty line, cut to 200 characters and "…".
    [[nodiscard]] static QString clipFirstLine(const QString& text);
    // The prompt readAttachments sends; none when no name is kept.
    [[nodiscard]] static std::optional<QString> attachmentsPrompt(const QStringList& names, const QString& message);
    // How a finished look run reads (the folder checks done).
    [[nodiscard]] static LookResult lookResult(const CommandResult& result);
    // A remote address without the password or token of its user part ("https://u:t@host/x"
    // gives "https://host/x"); an ssh user name stays.
    [[nodiscard]] static QString withoutCredentials(const QString& address);

    // ---- delivery words and run environment (SupervisorClient+Delivery.cpp) ----------------

    // The pipeline word handed to the engine: the word itself when every character is "a" to
    // "z", "-" or a character with the Unicode numeric property, else "plain" (never cleaned
    // in part).
    [[nodiscard]] static QString sanitizedPipelineID(const QString& word);
    // SUPERVISOR_CLAUDE_EFFORT, SUPERVISOR_CODEX_EFFORT, SUPERVISOR_CLAUDE_MODEL and
    // SUPERVISOR_CODEX_MODEL for the values given and not empty, as they stand.
    [[nodiscard]] static std::map<QString, QString> modelEnvironment(const std::optional<QString>& claudeEffort,
                                                                     const std::optional<QString>& codexEffort,
                                                                     const std::optional<QString>& claudeModel,
                                                                     const std::optional<QString>& codexModel);
    // The SUPERVISOR_* variables of an engine run: the model variables, SUPERVISOR_APP_ANSWERS
    // always, and the report language, work branch and report writer when not empty.
    [[nodiscard]] static std::map<QString, QString> runEnvironment(const RunStrategy& strategy);

    // ---- verification, merge and pull request (SupervisorClient+Review.cpp) -----------------
    //
    // The asynchronous operations start their command from `context`'s thread (the main
    // thread) and hand the answer back there; nothing is delivered when `context` is gone.
    // An answer known without running anything is given at once, inside the call.

    static constexpr double kMergeTimeout = 120;
    static constexpr double kMergeRecoveryTimeout = 30;
    static constexpr double kPullRequestTimeout = 120;

    // Runs the engine's verifier on a project and reads the evidence file named on the last
    // line of its output; none when the verifier is missing or names no readable evidence.
    void verifyRun(const QString& projectPath, const QString& engineFolder, const QString& sessionLabel, QObject* context,
                   std::function<void(std::optional<Evidence>)> done) const;
    [[nodiscard]] static RunRequest verifyRequest(const QString& projectPath, const QString& engineFolder,
                                                  const QString& sessionLabel);
    [[nodiscard]] static std::optional<Evidence> evidenceNamedBy(const QString& verifierOutput);

    // Merges `branch` into `target` in the project's repository without ever leaving a
    // half-done merge: in the project's checkout when it has the target checked out and is
    // clean, else in a scratch checkout whose result moves the target by compare-and-set.
    void mergeBranch(const QString& projectPath, const std::optional<QString>& branch,
                     const std::optional<QString>& target, QObject* context, std::function<void(MergeOutcome)> done,
                     double timeout = kMergeTimeout) const;
    [[nodiscard]] static QString mergeScript();
    [[nodiscard]] static RunRequest mergeRequest(const QString& projectPath, const QString& branch, const QString& target,
                                                 double timeout = kMergeTimeout);
    // After a merge that answered nothing (stopped at its limit): removes what it left and
    // answers "MERGED" when the target holds the branch after all.
    [[nodiscard]] static RunRequest mergeRecoveryRequest(const QString& projectPath, const QString& branch,
                                                         const QString& target);
    [[nodiscard]] static MergeOutcome mergeOutcome(const QString& answer);

    // Pushes the branch to "origin" and answers with its open pull request, or opens one.
    void openPullRequest(const QString& projectPath, const QString& branch, const QString& base, const QString& title,
                         QObject* context, std::function<void(PullRequestResult)> done) const;
    [[nodiscard]] static QString pullRequestScript();
    [[nodiscard]] static RunRequest pullRequestRequest(const QString& projectPath, const QString& branch,
                                                       const QString& base, const QString& title);
    [[nodiscard]] static PullRequestResult pullRequestResult(const QString& answer);

    // The bound branch the branch-facts script reported missing ("@@MISSING@@").
    [[nodiscard]] static std::optional<QString> missingBranchName(const QString& branchFacts);
    // Fills the branch facts into the package: named fields replaced, lists and sums added to.
    static void parseBranchFacts(const QString& branchFacts, ReviewPackage& package);
    // The evidence when it belongs to the folder (canonical paths) and, when both are known,
    // to the base commit.
    [[nodiscard]] static std::optional<Evidence> matchingEvidence(const Evidence& evidence, const QString& projectFolder,
                                                                  const std::optional<QString>& baseCommit);
    // The review outcome, audit, blocked, review-debt and decisions notes of a run.
    static void reviewGateFiles(const QString& runFolder, const QString& projectFolder, ReviewPackage& package);
    // "count" of "scope-violation.json" in the folder (a fraction cut toward zero); 0 otherwise.
    [[nodiscard]] static qint64 scopeViolations(const QString& folder);

    // ---- project inspection and file diffs (SupervisorClient+Inspection.cpp) ----------------

    static constexpr double kInspectionTimeout = 12;
    static constexpr qsizetype kDiffCharacters = 40'000;

    // Whether the folder is a git work tree, its branch and its changed files.
    void inspectChatProject(const ChatInspectorProject& project, QObject* context,
                            std::function<void(ChatProjectInspection)> done) const;
    // The diff of one file, at most kDiffCharacters long; empty when there is none. A relative
    // path is taken from the repository's top folder (as the inspection lists it), or from the
    // project folder outside a repository; a path that leads outside that folder gives nothing.
    void fileDiff(const QString& projectPath, const QString& filePath, QObject* context,
                  std::function<void(QString)> done) const;
    [[nodiscard]] static QString projectProbeScript();
    [[nodiscard]] static QString fileDiffScript();
    [[nodiscard]] static RunRequest projectProbeRequest(const QString& projectPath);
    [[nodiscard]] static RunRequest fileDiffRequest(const QString& projectPath, const QString& filePath);
    [[nodiscard]] static ChatProjectInspection parseProjectProbe(const QString& output,
                                                                 const ChatInspectorProject& project);
    // The porcelain status section (NUL separated) as changes without counts, gitlinks and
    // junk files left out, in the order a file browser sorts names.
    [[nodiscard]] static std::vector<ChatFileChange> statusChanges(const QString& section, const QSet<QString>& gitlinks);
    // The NUL-separated numstat section: path (the new path of a rename) to lines added and removed.
    [[nodiscard]] static QHash<QString, std::pair<qint64, qint64>> numstatCounts(const QString& section);

    // ---- run and chat evidence (SupervisorClient+Evidence.cpp) -------------------------------
    //
    // File readers: call them on the executor (perform); they never fail.

    // The evidence of a chat's run: under `key` when given, else the run's newest.
    [[nodiscard]] std::optional<Evidence> chatEvidence(const QString& projectPath, const std::optional<QString>& runID,
                                                       const std::optional<QString>& key) const;
    // The same with its date, whether the project's instance runs it, and where its checks lie.
    [[nodiscard]] std::optional<DatedEvidence> runEvidence(const QString& projectPath, const std::optional<QString>& runID,
                                                           const std::optional<QString>& key) const;
    // The newest check recorded under "elsewhere" in any of the folders for the project.
    [[nodiscard]] static std::optional<DatedEvidence> evidenceInFolders(const QStringList& folders,
                                                                        const QString& projectPath);
    [[nodiscard]] static std::vector<DatedEvidence> evidenceElsewhere(const QString& folder,
                                                                      const QString& canonicalProject);
    [[nodiscard]] static std::optional<DatedEvidence> elsewhereCheck(const QString& entry, const QString& canonicalProject,
                                                                     const QString& searched);
    // The file with its modification time; none when the time cannot be read.
    [[nodiscard]] static std::optional<std::pair<QString, QDateTime>> datedFile(const QString& file);

    // ---- screen answers and workers (SupervisorClient+ScreenAnswers.cpp,
    //      SupervisorClient+Worker.cpp) -------------------------------------------------------
    //
    // The asynchronous operations start their commands from the main thread through the
    // process runner and hand one result to `done` on `context`'s thread (call them on the main
    // thread); nothing is delivered when `context` is gone. Keys go to a session one answer at a
    // time: a second answer to the same session waits until the first has finished typing, and
    // the pane is read again once its turn has come.

    static constexpr double kTmuxTimeout = 10;
    static constexpr int kScreenLines = 160;
    // The longest free-text answer typed as keys; a longer one, or one of several lines, is
    // pasted in one piece (bracketed paste), so its line breaks never submit it early.
    static constexpr qsizetype kTypedAnswerLimit = 16 * 1024;
    // The longest message handed to the delivery script as an argument; a longer one goes in a
    // private file named by SUPERVISOR_MESSAGE_FILE (one argument holds at most 128 KiB).
    static constexpr qsizetype kMessageArgumentLimit = 64 * 1024;

    // Writes "screen-answer.json" for the engine when the instance waits on its screen
    // ("screen-wait.json"); the file's location, or none. A plain file write: any thread.
    [[nodiscard]] std::optional<QString> recordScreenAnswer(const QString& instance, const QString& answer) const;
    [[nodiscard]] static std::optional<QString> writeScreenAnswerFile(const QString& instanceFolder, const QString& answer);

    // Types the answer to the question as parsed into the worker's session: the keys of a key
    // choice, else cursor moves to the chosen option (or the free-text option and the text),
    // then the review page's submit when it follows.
    void answerScreenQuestion(const QString& answer, const QString& session, const PendingUserQuestion& question,
                              QObject* context, std::function<void(const CommandResult&)> done) const;
    void sendScreenKeys(const QStringList& keys, const QString& session, const PendingUserQuestion& question,
                        QObject* context, std::function<void(const CommandResult&)> done) const;
    void submitReviewIfShown(const QString& session, const std::optional<QString>& questionText, QObject* context,
                             std::function<void(const std::optional<CommandResult>&)> done) const;

    // Scripts and refusals of the screen answers.
    [[nodiscard]] static RunRequest screenKeyRequest(const QString& session, const QString& key);
    [[nodiscard]] static RunRequest screenEnterRequest(const QString& session);
    [[nodiscard]] static RunRequest moveAndChooseRequest(const QString& session, int presses, const QString& direction,
                                                         bool custom, const QString& answer);
    [[nodiscard]] static RunRequest moveAndSubmitRequest(const QString& session, int presses, const QString& direction);
    [[nodiscard]] static CommandResult screenRefusal(const QString& reason);
    // The same screen: equal questions, options, numbers, keys and review flag (the summary
    // and descriptions may change while the screen stays the same).
    [[nodiscard]] static bool sameScreenQuestion(const PendingUserQuestion& a, const PendingUserQuestion& b);

    // Hands a message to a live worker through "bin/worker-send.sh"; never fails.
    void sendToWorker(const QString& projectPath, const std::optional<QString>& claudeSessionID,
                      const std::optional<QString>& branch, const std::optional<QString>& runID, const QString& message,
                      const std::optional<QUuid>& messageID, const QString& pipeline,
                      const std::map<QString, QString>& extraEnvironment, const std::optional<QString>& chatContextFile,
                      const std::optional<QString>& extraDirsFile, QObject* context,
                      std::function<void(const RelayResult&)> done) const;
    // The run of sendToWorker (the message's private file, when it needs one, already written).
    [[nodiscard]] static RunRequest sendToWorkerRequest(const QString& scriptPath, const QString& projectPath,
                                                        const std::optional<QString>& claudeSessionID,
                                                        const std::optional<QString>& branch,
                                                        const std::optional<QString>& runID, const QString& message,
                                                        const std::optional<QUuid>& messageID, const QString& pipeline,
                                                        const std::map<QString, QString>& extraEnvironment,
                                                        const std::optional<QString>& chatContextFile,
                                                        const std::optional<QString>& extraDirsFile,
                                                        const std::optional<QString>& messageFile = std::nullopt);
    void interruptWorker(const QString& projectPath, const std::optional<QString>& runID, QObject* context,
                         std::function<void(const CommandResult&)> done) const;
    void reviveWorker(const QString& projectPath, QObject* context, std::function<void(const CommandResult&)> done) const;
    // Answers the question only while the pane still shows it (read again in the session's turn).
    void answerShownQuestion(const QString& session, const PendingUserQuestion& expected, const QString& answer,
                             const std::optional<QString>& instance, QObject* context,
                             std::function<void(const CommandResult&)> done) const;
    // The project's instance, looked for every 0.3 s until `within` seconds have passed (at
    // least once).
    void instanceForProject(const QString& projectPath, double within, QObject* context,
                            std::function<void(const std::optional<SupervisorInstance>&)> done) const;

    enum class ReviewGateError { couldNotApply };
    // Signed files the engine trusts. Synchronous file writes.
    [[nodiscard]] std::expected<void, ReviewGateError> writePlainFolders(const QString& folder) const;
    void removePlainFolders(const QString& folder) const;
    [[nodiscard]] std::expected<void, ReviewGateError> writeReviewOff(bool enabled, const QString& projectPath) const;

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
    // Main thread only, like the rest of the client's state.
    std::optional<WorkerEnvironment> m_workerEnvironment;
    bool m_workerEnvironmentProbeInFlight = false;
    std::optional<QDateTime> m_lastWorkerEnvironmentProbeAttempt;
    PaneCapture m_paneCapture;
    EnvironmentGather m_environmentGather;
};

template <class Work, class Done>
void SupervisorClient::perform(QObject* context, Work work, Done done) const
{
    runInBackground(&m_executor, context, std::move(work), std::move(done));
}

} // namespace orvane
