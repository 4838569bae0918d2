#include "engine/client/EnginePipelines.h"

#include "base/FilePaths.h"
#include "engine/client/ClientCore.h"
#include "engine/client/DeliverLater.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/EngineNames.h"
#include "engine/files/PipelineAnswers.h"
#include "engine/files/RunEventLog.h"
#include "engine/process/PrivateFiles.h"
#include "model/common/AppChannel.h"
#include "model/common/Json.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orvane {

EnginePipelines::EnginePipelines(ClientCore& client)
    : m_client(client)
{
}

namespace {

// The gate's name of a pipeline command: its first argument, and whether it only looks.
QByteArray pipelineCommand(const char* program, const QStringList& arguments)
{
    QByteArray name(program);
    if (!arguments.isEmpty())
        name += ' ' + arguments.first().toUtf8();
    if (arguments.contains(QStringLiteral("--dry-run")))
        name += " --dry-run";
    return name;
}

const QString kToolPath = QStringLiteral("/bin/pipeline-tool.py");

// The engine folder the application carries ("<prefix>/share/orvane/engine" beside the
// program's "bin" folder); none when the application carries none.
std::optional<QString> carriedEngine()
{
    if (!QCoreApplication::instance())
        return std::nullopt;
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orvane/engine"));
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

QString unusableID(const QString& id)
{
    return uiText("“%@” cannot be used as a pipeline id.", {id});
}

template <class T>
std::expected<T, PipelineToolError> refusedID(const QString& id)
{
    return std::unexpected(PipelineToolError::message(uiText("“%@” cannot be used as a pipeline id.", {id})));
}

} // namespace

bool EnginePipelines::isPublishableName(const QString& name)
{
    return EngineNames::isSafeName(name) && !name.startsWith(QLatin1Char('.'));
}

// ---- running the tool ---------------------------------------------------------------------

std::optional<QString> EnginePipelines::locatePipelineTool()
{
    const std::optional<QString> candidates[] = {
        SupervisorPaths::developmentEngine(AppChannel::isDevChannel(), QDir::homePath()),
        carriedEngine(),
        SupervisorPaths::engineRoot(),
    };
    for (const auto& candidate : candidates) {
        if (candidate && QFileInfo::exists(*candidate + kToolPath))
            return *candidate + kToolPath;
    }
    return std::nullopt;
}

RunRequest EnginePipelines::pipelineToolRequest(const QStringList& toolAndArguments, std::chrono::seconds timeout)
{
    QStringList references;
    for (qsizetype i = 1; i <= toolAndArguments.size(); ++i)
        references.append(QStringLiteral("\"$%1\"").arg(i));
    RunRequest request;
    request.script = QStringLiteral("/usr/bin/python3 ") + references.join(QLatin1Char(' '));
    request.args = toolAndArguments;
    request.extraEnv = {{QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1")}};
    request.timeout = double(timeout.count());
    // Like every engine program: a time-out ends whatever the tool started, not only the shell.
    request.processTree = ProcessTree::Isolated;
    return request;
}

void EnginePipelines::runPipelineTool(const QStringList& arguments, const std::optional<QByteArray>& input,
                                      std::chrono::seconds timeout,
                                       QObject* context, std::function<void(const PipelineToolRun&)> done) const
{
    const auto tool = locatePipelineTool();
    if (!tool) {
        deliverLater(context, [done = std::move(done)] { done({-1, std::nullopt, QStringLiteral("engine not found")}); });
        return;
    }
    QStringList args{*tool};
    args += arguments;
    std::optional<QString> inputFile;
    if (input) {
        auto written = PrivateFiles::write(QStringLiteral("orvane-pipeline-"), QStringLiteral(".json"), *input);
        if (!written) {
            deliverLater(context, [done = std::move(done), why = written.error()] { done({-1, std::nullopt, why}); });
            return;
        }
        inputFile = *written;
        args << QStringLiteral("--in") << *inputFile;
    }
    // The client outlives every run, so the input file is removed even when the caller's
    // context is gone by the time the tool ends.
    auto* self = &m_client;
    const QByteArray command = pipelineCommand("pipeline", arguments);
    m_client.run(QLatin1String(command), pipelineToolRequest(args, timeout), self,
                 [inputFile, caller = QPointer<QObject>(context), done = std::move(done)](const CommandResult& result) {
                     if (inputFile)
                         QFile::remove(*inputFile);
                     if (caller)
                         done(PipelineAnswers::toolRun(result));
                 });
}

// ---- operations ----------------------------------------------------------------------------

void EnginePipelines::listPipelines(QObject* context,
                                     std::function<void(const std::optional<std::vector<PipelineSummary>>&)> done) const
{
    runPipelineTool({QStringLiteral("list")}, std::nullopt, kToolLimit, context,
                    [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::library(run)); });
}

void EnginePipelines::pipelineRegistry(QObject* context, std::function<void(const std::optional<PipelineRegistry>&)> done) const
{
    runPipelineTool({QStringLiteral("registry")}, std::nullopt, kToolLimit, context,
                    [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::registry(run)); });
}

void EnginePipelines::showPipeline(const QString& pipelineID, QObject* context,
                                    std::function<void(const std::optional<PipelineDetail>&)> done) const
{
    if (!EngineNames::isSafeName(pipelineID)) {
        deliverLater(context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    runPipelineTool({QStringLiteral("show"), pipelineID}, std::nullopt, kToolLimit, context,
                    [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::detail(run)); });
}

void EnginePipelines::duplicatePipeline(const QString& sourceID, const QString& newID, const QString& name, QObject* context,
                                         std::function<void(const std::expected<QString, PipelineToolError>&)> done) const
{
    for (const QString& id : {sourceID, newID}) {
        if (!EngineNames::isSafeName(id)) {
            deliverLater(context, [done = std::move(done), why = unusableID(id)] {
                done(std::unexpected(PipelineToolError::message(why)));
            });
            return;
        }
    }
    // The name is the user's text: it travels as data right after "--name".
    runPipelineTool({QStringLiteral("duplicate"), sourceID, newID, QStringLiteral("--name"), name}, std::nullopt,
                    kToolLimit, context,
                    [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::duplicated(run)); });
}

void EnginePipelines::savePipeline(const PipelineDocument& document, std::optional<qint64> expectedRevision, QObject* context,
                                    std::function<void(const PipelineWriteResult&)> done) const
{
    const auto encoded = document.encoded();
    if (!encoded) {
        deliverLater(context, [done = std::move(done)] { done({PipelineWriteResult::Refused{QStringLiteral("encode")}}); });
        return;
    }
    // The id goes on the line as well, so the tool can refuse a document that is not the
    // one the caller means to replace.
    if (!EngineNames::isSafeName(document.id)) {
        deliverLater(context, [done = std::move(done), why = unusableID(document.id)] {
            done({PipelineWriteResult::Refused{why}});
        });
        return;
    }
    QStringList args{QStringLiteral("save"), document.id};
    if (expectedRevision)
        args << QStringLiteral("--expect-revision") << QString::number(*expectedRevision);
    runPipelineTool(args, *encoded, kToolLimit, context,
                    [sent = document.revision, done = std::move(done)](const PipelineToolRun& run) {
                        done(PipelineAnswers::saved(run, sent));
                    });
}

void EnginePipelines::pipelineEvents(const QString& projectPath, const std::optional<QString>& runID, QObject* context,
                                     std::function<void(const std::vector<RunEvent>&)> done) const
{
    m_client.perform(
        context,
        [paths = m_client.paths(), projectPath, runID] { return RunEventLog(paths).events(projectPath, runID); },
        [done = std::move(done)](const std::vector<RunEvent>& events) { done(events); });
}

void EnginePipelines::pipelineOfRun(const std::optional<QString>& folder, const std::optional<QString>& pipelineID,
                                     QObject* context, std::function<void(const std::optional<PipelineDocument>&)> done) const
{
    auto fromTool = [this, pipelineID, context](std::function<void(const std::optional<PipelineDocument>&)> then) {
        if (pipelineID && !pipelineID->isEmpty()) {
            showPipeline(*pipelineID, context, [then = std::move(then)](const std::optional<PipelineDetail>& detail) {
                then(detail ? std::optional<PipelineDocument>(detail->document) : std::nullopt);
            });
            return;
        }
        deliverLater(context, [then = std::move(then)] { then(std::nullopt); });
    };
    if (!folder || folder->isEmpty()) {
        fromTool(std::move(done));
        return;
    }
    // Delivered to the client, which outlives this object, and handed on only while the
    // caller is there.
    m_client.perform(
        &m_client,
        [paths = m_client.paths(), file = *folder + QStringLiteral("/pipeline/pipeline.json")]() -> std::optional<PipelineDocument> {
            // The folder comes from an event file others can write: only a frozen copy inside
            // the engine's state folder (where every run folder lies) is read.
            const QString root = FilePaths::resolvedExisting(paths.stateDir);
            if (paths.stateDir.isEmpty() || !FilePaths::isInside(FilePaths::resolvedExisting(file), root, FilePaths::FolderItself::Outside))
                return std::nullopt;
            const auto bytes = enginefiles::readBytes(file);
            if (!bytes)
                return std::nullopt;
            const auto parsed = json::parse(*bytes);
            if (!parsed)
                return std::nullopt;
            auto document = PipelineDocument::fromJson(*parsed);
            return document ? std::optional<PipelineDocument>(std::move(*document)) : std::nullopt;
        },
        [caller = QPointer<QObject>(context), hadCaller = context != nullptr, fromTool = std::move(fromTool),
         done = std::move(done)](std::optional<PipelineDocument> document) mutable {
            if (hadCaller && !caller)
                return;
            if (document) {
                done(document);
                return;
            }
            fromTool(std::move(done));
        });
}

// ---- running the sharing script -----------------------------------------------------------

std::optional<QString> EnginePipelines::locatePipelineShare()
{
    const auto root = SupervisorPaths::engineRoot();
    if (!root)
        return std::nullopt;
    const QString script = *root + QStringLiteral("/bin/pipeline-share.sh");
    if (!QFileInfo::exists(script))
        return std::nullopt;
    return script;
}

RunRequest EnginePipelines::pipelineShareRequest(const QStringList& scriptAndArguments, std::chrono::seconds timeout)
{
    QStringList references;
    for (qsizetype i = 1; i <= scriptAndArguments.size(); ++i)
        references.append(QStringLiteral("\"$%1\"").arg(i));
    RunRequest request;
    request.script = QStringLiteral("bash ") + references.join(QLatin1Char(' '));
    request.args = scriptAndArguments;
    request.timeout = double(timeout.count());
    // Downloads, audits and publishing start programs of their own (git, gh, codex): a
    // time-out must end all of them, not only the shell.
    request.processTree = ProcessTree::Isolated;
    return request;
}

void EnginePipelines::runPipelineShare(const QStringList& arguments, std::chrono::seconds timeout, QObject* context,
                                        std::function<void(const PipelineShareRun&)> done) const
{
    const auto script = locatePipelineShare();
    if (!script) {
        deliverLater(context, [done = std::move(done)] { done({-1, std::nullopt, QStringLiteral("engine not found")}); });
        return;
    }
    QStringList args{*script};
    args += arguments;
    const QByteArray command = pipelineCommand("pipeline-share", arguments);
    m_client.run(QLatin1String(command), pipelineShareRequest(args, timeout), context,
                 [done = std::move(done)](const CommandResult& result) { done(PipelineAnswers::shareRun(result)); });
}

// ---- import --------------------------------------------------------------------------------

void EnginePipelines::fetchPipeline(const QString& source, const std::optional<QString>& subfolder, QObject* context,
                                     std::function<void(const std::expected<PipelineImportPreview, PipelineImportFailure>&)> done) const
{
    const bool hasFolder = subfolder && !subfolder->isEmpty();
    // The address is typed by the user and goes on to git: an option, a local path or a
    // transport that runs commands never leaves the application.
    if (!EngineNames::isFetchableSource(source) || (hasFolder && !EngineNames::isSafeSubfolder(*subfolder))) {
        deliverLater(context, [done = std::move(done)] {
            done(std::unexpected(PipelineImportFailure{PipelineImportFailure::BadAddress{}}));
        });
        return;
    }
    QStringList args{QStringLiteral("fetch"), source};
    if (hasFolder)
        args << QStringLiteral("--path") << *subfolder;
    runPipelineShare(args, kFetchLimit, context,
                     [done = std::move(done)](const PipelineShareRun& run) { done(PipelineAnswers::fetched(run)); });
}

void EnginePipelines::installPipeline(const PipelineImportPreview& preview, const QString& newID, QObject* context,
                                       std::function<void(const std::expected<QString, PipelineImportFailure>&)> done) const
{
    if (!EngineNames::isSafeName(newID)) {
        deliverLater(context, [done = std::move(done), why = uiText("“%@” cannot be used as a pipeline id.", {newID})] {
            done(std::unexpected(PipelineImportFailure{PipelineImportFailure::Other{why}}));
        });
        return;
    }
    // The handle comes from the script's own answer, but it is still outside text on a
    // command line: it must be one plain name the script cannot read as an option or a path.
    if (!EngineNames::isSafeName(preview.quarantine)) {
        deliverLater(context, [done = std::move(done)] {
            done(std::unexpected(PipelineImportFailure{PipelineImportFailure::Other{QStringLiteral("not a quarantine")}}));
        });
        return;
    }
    runPipelineShare({QStringLiteral("install"), preview.quarantine, newID}, kInstallLimit, context,
                     [newID, done = std::move(done)](const PipelineShareRun& run) { done(PipelineAnswers::installed(run, newID)); });
}

// ---- export and publish --------------------------------------------------------------------

void EnginePipelines::exportPipeline(const QString& pipelineID, const QString& folder, QObject* context,
                                      std::function<void(const std::expected<QString, PipelineToolError>&)> done) const
{
    if (!EngineNames::isSafeName(pipelineID)) {
        deliverLater(context, [done = std::move(done), r = refusedID<QString>(pipelineID)] { done(r); });
        return;
    }
    // An absolute folder can never be read as an option.
    if (!QDir::isAbsolutePath(folder)) {
        deliverLater(context, [done = std::move(done), why = QStringLiteral("--out needs an absolute folder: %1").arg(folder)] {
            done(std::unexpected(PipelineToolError::message(why)));
        });
        return;
    }
    runPipelineTool({QStringLiteral("export"), pipelineID, QStringLiteral("--out"), folder}, std::nullopt, kToolLimit,
                    context, [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::exported(run)); });
}

void EnginePipelines::publishPipeline(const QString& folder, const QString& repositoryName, Visibility visibility, QObject* context,
                                       std::function<void(const std::expected<QUrl, PipelineToolError>&)> done) const
{
    // The name reaches gh and git as an argument of their own: one plain name, never an option
    // or a hidden folder.
    if (!isPublishableName(repositoryName) || !QDir::isAbsolutePath(folder)) {
        // Worded as the sharing script words its own refusals, which reach the user unchanged.
        const QString why = isPublishableName(repositoryName) ? QStringLiteral("no exported pipeline in %1").arg(folder)
                                                              : QStringLiteral("not a repository name: %1").arg(repositoryName);
        deliverLater(context, [done = std::move(done), why] {
            done(std::unexpected(PipelineToolError::message(why)));
        });
        return;
    }
    QStringList args{QStringLiteral("publish"), folder, repositoryName};
    if (visibility == Visibility::Private)
        args << QStringLiteral("--private");
    runPipelineShare(args, kPublishLimit, context,
                     [done = std::move(done)](const PipelineShareRun& run) { done(PipelineAnswers::published(run)); });
}

// ---- editing -------------------------------------------------------------------------------

void EnginePipelines::validatePipeline(const PipelineDocument& document, Validation validation, QObject* context,
                                        std::function<void(const std::optional<PipelineValidation>&)> done) const
{
    const auto encoded = document.encoded();
    const auto tool = encoded ? locatePipelineTool() : std::nullopt;
    const auto file = tool ? PrivateFiles::write(QStringLiteral("orvane-pipeline-"), QStringLiteral(".json"), *encoded)
                           : std::expected<QString, QString>(std::unexpected(QString()));
    if (!file) {
        deliverLater(context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    QStringList args{*tool, QStringLiteral("validate")};
    if (validation == Validation::Draft)
        args << QStringLiteral("--draft");
    args << *file;
    RunRequest request = pipelineToolRequest(args, kValidateLimit);
    request.extraEnv.clear();
    auto* self = &m_client;
    ProcessRunner::run(request, self,
                       [path = *file, caller = QPointer<QObject>(context), done = std::move(done)](const CommandResult& result) {
                           QFile::remove(path);
                           if (caller)
                               done(PipelineAnswers::validation(result));
                       });
}

void EnginePipelines::patchPipeline(const QString& pipelineID, const QByteArray& patch, QObject* context,
                                     std::function<void(const std::expected<PipelinePatchPreview, PipelineToolError>&)> done) const
{
    if (!EngineNames::isSafeName(pipelineID)) {
        deliverLater(context, [done = std::move(done), r = refusedID<PipelinePatchPreview>(pipelineID)] { done(r); });
        return;
    }
    runPipelineTool({QStringLiteral("patch"), pipelineID, QStringLiteral("--dry-run")}, patch, kToolLimit, context,
                    [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::patched(run)); });
}

void EnginePipelines::defaultPrompt(const QString& moduleKey, QObject* context, std::function<void(const QString&)> done) const
{
    if (!EngineNames::isSafeName(moduleKey)) {
        deliverLater(context, [done = std::move(done)] { done(QString()); });
        return;
    }
    runPipelineTool({QStringLiteral("default-prompt"), moduleKey}, std::nullopt, kToolLimit, context,
                    [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::defaultPrompt(run)); });
}

} // namespace orvane
