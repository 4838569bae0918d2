#pragma once

#include "engine/CommandResult.h"
#include "engine/MCPInventory.h"
#include "engine/PipelineToolResults.h"
#include "engine/SkillInventory.h"
#include "engine/ProcessRunner.h"
#include "engine/SupervisorPaths.h"
#include "model/PipelineRegistry.h"
#include "model/PipelineSummary.h"
#include "model/ReportManifest.h"
#include "model/RunEvent.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace orvane {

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

    // The page a finished run names in "<state>/reports/<name>/artifact-path": only an existing,
    // non-empty ".html" file inside that report folder or inside a project's "artifacts" folder,
    // so the file never becomes a way to hand any readable file to the phone.
    [[nodiscard]] std::optional<QString> reportArtifactPath(const QString& reportName) const;
    // The named page, else "report.html" built from the folder's "report.json" and written
    // beside it; nothing when neither gives a page.
    [[nodiscard]] std::optional<QString> chatReportFile(const QString& reportName, const QString& fallbackTitle,
                                                        const ReportPageBuilder& buildPage) const;

    // ---- engine snapshot and state readers (SupervisorClient+Snapshot.cpp) ------------

    // ---- engine sub-commands, dispatch and worker sessions (SupervisorClient+Commands.cpp) ----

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
