#pragma once

#include "engine/files/PipelineToolResults.h"
#include "engine/process/ProcessRunner.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/pipeline/PipelineSummary.h"
#include "model/run/RunEvent.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace orvane {

class ClientCore;

// Pipelines through the engine's pipeline tool and its sharing script.
//
// Each operation looks for the engine anew, starts its script through the process runner
// and hands exactly one result to `done` on `context`; nothing is delivered when `context` is
// gone by then. Call them on the client's thread with a context that lives there. None of
// them fails: a missing engine, script or answer becomes the empty or failed value the
// operation names.
class EnginePipelines final {
public:
    explicit EnginePipelines(ClientCore& client);

    // Whether a published repository is visible to everyone.
    enum class Visibility { Public, Private };
    // A draft may still lack what a pipeline needs to run.
    enum class Validation { Complete, Draft };

    static constexpr std::chrono::seconds kToolLimit{30};
    static constexpr std::chrono::seconds kValidateLimit{30};
    static constexpr std::chrono::seconds kFetchLimit{420};
    static constexpr std::chrono::seconds kInstallLimit{30};
    static constexpr std::chrono::seconds kPublishLimit{120};

    // The pipeline tool: the development checkout, then the engine the application carries,
    // then the installed engine; the first that holds "bin/pipeline-tool.py". Looked up at
    // every call.
    [[nodiscard]] static std::optional<QString> locatePipelineTool();
    // Runs the tool with `arguments`; `input` goes to a private file named after "--in".
    // The file is removed when the run has ended.
    void runPipelineTool(const QStringList& arguments, const std::optional<QByteArray>& input, std::chrono::seconds timeout,
                         QObject* context, std::function<void(const PipelineToolRun&)> done) const;
    // `/usr/bin/python3 "$1" "$2" ...` with the tool path and its arguments, isolated.
    [[nodiscard]] static RunRequest pipelineToolRequest(const QStringList& toolAndArguments, std::chrono::seconds timeout);

    void listPipelines(QObject* context, std::function<void(const std::optional<std::vector<PipelineSummary>>&)> done) const;
    void pipelineRegistry(QObject* context, std::function<void(const std::optional<PipelineRegistry>&)> done) const;
    void showPipeline(const QString& pipelineID, QObject* context,
                      std::function<void(const std::optional<PipelineDetail>&)> done) const;
    void duplicatePipeline(const QString& sourceID, const QString& newID, const QString& name, QObject* context,
                           std::function<void(const std::expected<QString, PipelineToolError>&)> done) const;
    void savePipeline(const PipelineDocument& document, std::optional<qint64> expectedRevision, QObject* context,
                      std::function<void(const PipelineWriteResult&)> done) const;
    // The document a run used: "pipeline/pipeline.json" below `folder` when it lies inside the
    // engine's state folder (read on the executor), else the tool's copy of `pipelineID`, else
    // nothing.
    void pipelineOfRun(const std::optional<QString>& folder, const std::optional<QString>& pipelineID, QObject* context,
                       std::function<void(const std::optional<PipelineDocument>&)> done) const;
    // The events of the run the chat's binding names (the older log file first, at most the
    // last megabyte of each), read on the executor; none when its run folder cannot be told.
    void pipelineEvents(const QString& projectPath, const std::optional<QString>& runID, QObject* context,
                        std::function<void(const std::vector<RunEvent>&)> done) const;

    // The sharing script of the installed engine (never the one the application carries).
    [[nodiscard]] static std::optional<QString> locatePipelineShare();
    void runPipelineShare(const QStringList& arguments, std::chrono::seconds timeout, QObject* context,
                          std::function<void(const PipelineShareRun&)> done) const;
    // `bash "$1" "$2" ...`, isolated in its own process group so a time-out ends the downloads
    // and audits it started, not only the shell.
    [[nodiscard]] static RunRequest pipelineShareRequest(const QStringList& scriptAndArguments, std::chrono::seconds timeout);

    // Refused without running anything when `source` is not a fetchable repository address or
    // `subfolder` leaves the repository (bad address).
    void fetchPipeline(const QString& source, const std::optional<QString>& subfolder, QObject* context,
                       std::function<void(const std::expected<PipelineImportPreview, PipelineImportFailure>&)> done) const;
    void installPipeline(const PipelineImportPreview& preview, const QString& newID, QObject* context,
                         std::function<void(const std::expected<QString, PipelineImportFailure>&)> done) const;
    void exportPipeline(const QString& pipelineID, const QString& folder, QObject* context,
                        std::function<void(const std::expected<QString, PipelineToolError>&)> done) const;
    // A repository name that may go to the sharing script: letters, digits, "-", "_" and ".",
    // not starting with "-" or ".".
    [[nodiscard]] static bool isPublishableName(const QString& name);
    void publishPipeline(const QString& folder, const QString& repositoryName, Visibility visibility, QObject* context,
                         std::function<void(const std::expected<QUrl, PipelineToolError>&)> done) const;
    void validatePipeline(const PipelineDocument& document, Validation validation, QObject* context,
                          std::function<void(const std::optional<PipelineValidation>&)> done) const;
    void patchPipeline(const QString& pipelineID, const QByteArray& patch, QObject* context,
                       std::function<void(const std::expected<PipelinePatchPreview, PipelineToolError>&)> done) const;
    void defaultPrompt(const QString& moduleKey, QObject* context, std::function<void(const QString&)> done) const;

private:
    // The context of runs whose private file must be removed even when the caller is gone.
    ClientCore& m_client;
};

} // namespace orvane
