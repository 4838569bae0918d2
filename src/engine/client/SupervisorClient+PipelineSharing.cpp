/*
 * Runs the operations that bring a pipeline in, send it out or check an edit, each as a child
 * process whose result PipelineAnswers turns into the callback's value. Fetch, install and publish
 * use the shell script through runPipelineShare; export, patch and default-prompt use the Python
 * tool through runPipelineTool, and validatePipeline starts that tool itself. Importing takes two
 * calls: installPipeline needs the preview that fetchPipeline delivers. A request turned down
 * before a process starts hands its answer to deliverLater instead of calling done directly.
 */
#include "engine/client/DeliverLater.h"
#include "engine/files/EngineNames.h"
#include "engine/files/PipelineAnswers.h"
#include "engine/process/PrivateFiles.h"
#include "engine/client/SupervisorClient.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"

#include <QFile>
#include <QFileInfo>

namespace orvane {

namespace {

// T is the success type of the calling operation, so one refusal text fits callbacks with
// different results, such as QString for export and PipelinePatchPreview for patch.
template <class T>
std::expected<T, PipelineToolError> refusedID(const QString& id)
{
    return std::unexpected(PipelineToolError::message(uiText("“%@” cannot be used as a pipeline id.", {id})));
}

} // namespace

// ---- running the sharing script -----------------------------------------------------------

std::optional<QString> SupervisorClient::locatePipelineShare()
{
    // Looks in the engine root alone, whereas locatePipelineTool tries two other folders before
    // it.
    const auto root = SupervisorPaths::engineRoot();
    if (!root)
        return std::nullopt;
    const QString script = *root + QStringLiteral("/bin/pipeline-share.sh");
    if (!QFileInfo::exists(script))
        return std::nullopt;
    return script;
}

RunRequest SupervisorClient::pipelineShareRequest(const QStringList& scriptAndArguments, double timeout)
{
    // The shell text holds only numbered references, and the values travel separately in args. For
    // script, "fetch" and an address it becomes: bash "$1" "$2" "$3". The quotes keep a value with
    // spaces or shell characters as one argument. Keep the list at nine entries or fewer, because
    // the shell reads $10 as $1 followed by a 0.
    QStringList references;
    for (qsizetype i = 1; i <= scriptAndArguments.size(); ++i)
        references.append(QStringLiteral("\"$%1\"").arg(i));
    RunRequest request;
    request.script = QStringLiteral("bash ") + references.join(QLatin1Char(' '));
    request.args = scriptAndArguments;
    request.timeout = timeout;
    // Downloads, audits and publishing start programs of their own (git, gh, codex): a
    // time-out must end all of them, not only the shell.
    request.processTree = ProcessTree::Isolated;
    return request;
}

void SupervisorClient::runPipelineShare(const QStringList& arguments, double timeout, QObject* context,
                                        std::function<void(const PipelineShareRun&)> done) const
{
    const auto script = locatePipelineShare();
    if (!script) {
        // A missing script is reported as a run with -1 and a text, so the caller's
        // PipelineAnswers conversion handles it on the same path as a finished process.
        deliverLater(context, [done = std::move(done)] { done({-1, std::nullopt, QStringLiteral("engine not found")}); });
        return;
    }
    // The script must come first: it becomes $1, the file that bash executes.
    QStringList args{*script};
    args += arguments;
    // The caller's context can go straight to the runner here, since no temporary file has to be
    // removed after the run.
    ProcessRunner::run(pipelineShareRequest(args, timeout), context, [done = std::move(done)](const CommandResult& result) {
        done(PipelineAnswers::shareRun(result));
    });
}

// ---- import --------------------------------------------------------------------------------

void SupervisorClient::fetchPipeline(const QString& source, const std::optional<QString>& subfolder, QObject* context,
                                     std::function<void(const std::expected<PipelineImportPreview, PipelineImportFailure>&)> done) const
{
    // An empty subfolder counts as none: it is not checked and no "--path" is sent.
    const bool hasFolder = subfolder && !subfolder->isEmpty();
    // The address is typed by the user and goes on to git: an option, a local path or a
    // transport that runs commands never leaves the application.
    if (!EngineNames::isFetchableSource(source) || (hasFolder && !EngineNames::isSafeSubfolder(*subfolder))) {
        // A bad address and a bad subfolder give the same BadAddress answer.
        deliverLater(context, [done = std::move(done)] {
            done(std::unexpected(PipelineImportFailure{PipelineImportFailure::BadAddress{}}));
        });
        return;
    }
    QStringList args{QStringLiteral("fetch"), source};
    if (hasFolder)
        args << QStringLiteral("--path") << *subfolder;
    runPipelineShare(args, kPipelineFetchLimit, context,
                     [done = std::move(done)](const PipelineShareRun& run) { done(PipelineAnswers::fetched(run)); });
}

void SupervisorClient::installPipeline(const PipelineImportPreview& preview, const QString& newID, QObject* context,
                                       std::function<void(const std::expected<QString, PipelineImportFailure>&)> done) const
{
    // The new id is checked before the quarantine folder from the preview is handed to the script.
    if (!EngineNames::isSafeName(newID)) {
        // The text is built in the capture because newID is a reference that may be gone when the
        // lambda runs.
        deliverLater(context, [done = std::move(done), why = uiText("“%@” cannot be used as a pipeline id.", {newID})] {
            done(std::unexpected(PipelineImportFailure{PipelineImportFailure::Other{why}}));
        });
        return;
    }
    // newID is copied into the lambda for reading the answer after the process has ended.
    runPipelineShare({QStringLiteral("install"), preview.quarantine, newID}, kPipelineInstallLimit, context,
                     [newID, done = std::move(done)](const PipelineShareRun& run) { done(PipelineAnswers::installed(run, newID)); });
}

// ---- export and publish --------------------------------------------------------------------

void SupervisorClient::exportPipeline(const QString& pipelineID, const QString& folder, QObject* context,
                                      std::function<void(const std::expected<QString, PipelineToolError>&)> done) const
{
    if (!EngineNames::isSafeName(pipelineID)) {
        deliverLater(context, [done = std::move(done), r = refusedID<QString>(pipelineID)] { done(r); });
        return;
    }
    // No input is passed, so runPipelineTool writes no temporary file and the command ends with
    // the output folder.
    runPipelineTool({QStringLiteral("export"), pipelineID, QStringLiteral("--out"), folder}, std::nullopt, kPipelineToolLimit,
                    context, [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::exported(run)); });
}

void SupervisorClient::publishPipeline(const QString& folder, const QString& repositoryName, bool makePrivate, QObject* context,
                                       std::function<void(const std::expected<QUrl, PipelineToolError>&)> done) const
{
    // Publishing works on a folder, not on a pipeline id, so there is no id check here. Without
    // makePrivate no visibility flag is sent and the choice is left to the script.
    QStringList args{QStringLiteral("publish"), folder, repositoryName};
    if (makePrivate)
        args << QStringLiteral("--private");
    runPipelineShare(args, kPipelinePublishLimit, context,
                     [done = std::move(done)](const PipelineShareRun& run) { done(PipelineAnswers::published(run)); });
}

// ---- editing -------------------------------------------------------------------------------

void SupervisorClient::validatePipeline(const PipelineDocument& document, bool draft, QObject* context,
                                        std::function<void(const std::optional<PipelineValidation>&)> done) const
{
    // Each of these three steps runs only if the one before it succeeded, so no temporary file is
    // written when the document cannot be encoded or the tool is not found. Whichever step fails,
    // the callback gets nullopt without a reason.
    const auto encoded = json::write(document.toJson());
    const auto tool = encoded ? locatePipelineTool() : std::nullopt;
    const auto file = tool ? PrivateFiles::write(QStringLiteral("orvane-pipeline-"), QStringLiteral(".json"), *encoded)
                           : std::expected<QString, QString>(std::unexpected(QString()));
    if (!file) {
        deliverLater(context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    // This builds its own command because the file goes last as a plain argument, where
    // runPipelineTool would add it after "--in". A draft check runs: tool validate --draft file.
    QStringList args{*tool, QStringLiteral("validate")};
    if (draft)
        args << QStringLiteral("--draft");
    args << *file;
    RunRequest request = pipelineToolRequest(args, kPipelineValidateLimit);
    // Drops the PYTHONDONTWRITEBYTECODE setting that pipelineToolRequest adds for the other tool
    // runs.
    request.extraEnv.clear();
    auto* self = const_cast<SupervisorClient*>(this);
    // The client is the runner's context, so the callback still runs and cleans up when the
    // caller's object has been destroyed. The QPointer then reads as null and done is skipped; a
    // null context has the same effect.
    ProcessRunner::run(request, self,
                       [path = *file, caller = QPointer<QObject>(context), done = std::move(done)](const CommandResult& result) {
                           // The file holds the document for this one run and goes first, before
                           // done can run any code of the caller.
                           QFile::remove(path);
                           if (caller)
                               done(PipelineAnswers::validation(result));
                       });
}

void SupervisorClient::patchPipeline(const QString& pipelineID, const QByteArray& patch, QObject* context,
                                     std::function<void(const std::expected<PipelinePatchPreview, PipelineToolError>&)> done) const
{
    if (!EngineNames::isSafeName(pipelineID)) {
        deliverLater(context, [done = std::move(done), r = refusedID<PipelinePatchPreview>(pipelineID)] { done(r); });
        return;
    }
    // "--dry-run" is sent on every call, so the answer is a preview of the patch. The patch bytes
    // travel as the input file, which gives: tool patch id --dry-run --in file.
    runPipelineTool({QStringLiteral("patch"), pipelineID, QStringLiteral("--dry-run")}, patch, kPipelineToolLimit, context,
                    [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::patched(run)); });
}

void SupervisorClient::defaultPrompt(const QString& moduleKey, QObject* context, std::function<void(const QString&)> done) const
{
    // The callback has no place for an error, so a key that fails the name check is answered with
    // an empty string.
    if (!EngineNames::isSafeName(moduleKey)) {
        deliverLater(context, [done = std::move(done)] { done(QString()); });
        return;
    }
    runPipelineTool({QStringLiteral("default-prompt"), moduleKey}, std::nullopt, kPipelineToolLimit, context,
                    [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::defaultPrompt(run)); });
}

} // namespace orvane
