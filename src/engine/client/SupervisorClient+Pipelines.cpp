/*
 * Finds and runs the Python pipeline tool, builds the library operations on it, and reads a run's
 * saved pipeline and event log directly from disk. An operation passes its arguments to
 * runPipelineTool, which puts any input into a private temporary file, starts the process and
 * deletes the file when it ends; PipelineAnswers then turns the run into the callback's value. The
 * event methods start no process and return their result directly: runEventsStamp gives a cheap
 * text to compare, and pipelineEvents does the actual reading.
 */
#include "engine/client/DeliverLater.h"
#include "engine/files/EngineNames.h"
#include "engine/files/PipelineAnswers.h"
#include "engine/process/PrivateFiles.h"
#include "engine/client/SupervisorClient.h"
#include "model/common/AppChannel.h"
#include "model/common/Json.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <sys/stat.h>

namespace orvane {

namespace {

// Starts with a slash because it is appended directly to an engine folder.
const QString kToolPath = QStringLiteral("/bin/pipeline-tool.py");

// The engine folder the application carries ("<prefix>/share/orvane/engine" beside the
// program's "bin" folder); none when the application carries none.
std::optional<QString> carriedEngine()
{
    // applicationDirPath needs an application object, so without one there is no folder to derive.
    if (!QCoreApplication::instance())
        return std::nullopt;
    // cleanPath resolves the ".." in the text alone: /opt/x/bin gives /opt/x/share/orvane/engine.
    // Whether that folder exists is tested afterwards.
    const QString folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orvane/engine"));
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    return folder;
}

QString unusableID(const QString& id)
{
    return uiText("“%@” cannot be used as a pipeline id.", {id});
}

} // namespace

// ---- running the tool ---------------------------------------------------------------------

std::optional<QString> SupervisorClient::locatePipelineTool()
{
    // The order is the priority: development engine, carried engine, then engine root. All three
    // are worked out before the loop, and a folder that lacks the tool file is passed over in
    // favour of the next one.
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

RunRequest SupervisorClient::pipelineToolRequest(const QStringList& toolAndArguments, double timeout)
{
    // Values reach the shell as positional parameters, never as part of the script text, so a
    // pipeline name with quotes or a dollar sign is not interpreted. The limit of nine entries
    // applies here too, tool and "--in" pair included.
    QStringList references;
    for (qsizetype i = 1; i <= toolAndArguments.size(); ++i)
        references.append(QStringLiteral("\"$%1\"").arg(i));
    RunRequest request;
    request.script = QStringLiteral("/usr/bin/python3 ") + references.join(QLatin1Char(' '));
    request.args = toolAndArguments;
    // Keeps Python from writing __pycache__ folders beside the modules it imports from the engine
    // folder.
    request.extraEnv = {{QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1")}};
    request.timeout = timeout;
    // Like every engine program: a time-out ends whatever the tool started, not only the shell.
    request.processTree = ProcessTree::Isolated;
    return request;
}

void SupervisorClient::runPipelineTool(const QStringList& arguments, const std::optional<QByteArray>& input, double timeout,
                                       QObject* context, std::function<void(const PipelineToolRun&)> done) const
{
    const auto tool = locatePipelineTool();
    // The failure takes the shape of a run, so operations need no separate branch for a missing
    // tool.
    if (!tool) {
        deliverLater(context, [done = std::move(done)] { done({-1, std::nullopt, QStringLiteral("engine not found")}); });
        return;
    }
    QStringList args{*tool};
    args += arguments;
    std::optional<QString> inputFile;
    // Only nullopt means no input; an empty byte array still gets a file and an "--in" argument.
    if (input) {
        auto written = PrivateFiles::write(QStringLiteral("orvane-pipeline-"), QStringLiteral(".json"), *input);
        if (!written) {
            // The reason the file could not be written travels in the same place as "engine not
            // found" above.
            deliverLater(context, [done = std::move(done), why = written.error()] { done({-1, std::nullopt, why}); });
            return;
        }
        inputFile = *written;
        // The pair goes after the caller's arguments: a save that expects revision 7 runs as: tool
        // save --expect-revision 7 --in file.
        args << QStringLiteral("--in") << *inputFile;
    }
    // The client outlives every run, so the input file is removed even when the caller's
    // context is gone by the time the tool ends.
    auto* self = const_cast<SupervisorClient*>(this);
    // With the client as context this callback does not depend on the caller's object. The
    // QPointer tells whether that object is still there; if it is gone, or context was null, the
    // file is removed and done is not called.
    ProcessRunner::run(pipelineToolRequest(args, timeout), self,
                       [inputFile, caller = QPointer<QObject>(context), done = std::move(done)](const CommandResult& result) {
                           if (inputFile)
                               QFile::remove(*inputFile);
                           if (caller)
                               done(PipelineAnswers::toolRun(result));
                       });
}

// ---- operations ----------------------------------------------------------------------------

void SupervisorClient::listPipelines(QObject* context,
                                     std::function<void(const std::optional<std::vector<PipelineSummary>>&)> done) const
{
    runPipelineTool({QStringLiteral("list")}, std::nullopt, kPipelineToolLimit, context,
                    [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::library(run)); });
}

void SupervisorClient::pipelineRegistry(QObject* context, std::function<void(const std::optional<PipelineRegistry>&)> done) const
{
    runPipelineTool({QStringLiteral("registry")}, std::nullopt, kPipelineToolLimit, context,
                    [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::registry(run)); });
}

void SupervisorClient::showPipeline(const QString& pipelineID, QObject* context,
                                    std::function<void(const std::optional<PipelineDetail>&)> done) const
{
    // A refused id gives nullopt, since this callback carries no error text.
    if (!EngineNames::isSafeName(pipelineID)) {
        deliverLater(context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    runPipelineTool({QStringLiteral("show"), pipelineID}, std::nullopt, kPipelineToolLimit, context,
                    [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::detail(run)); });
}

void SupervisorClient::duplicatePipeline(const QString& sourceID, const QString& newID, const QString& name, QObject* context,
                                         std::function<void(const std::expected<QString, PipelineToolError>&)> done) const
{
    // The source id is checked first, and only the first id that fails is named. done is moved
    // inside the loop, which works because the return follows at once.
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
                    kPipelineToolLimit, context,
                    [done = std::move(done)](const PipelineToolRun& run) { done(PipelineAnswers::duplicated(run)); });
}

void SupervisorClient::savePipeline(const PipelineDocument& document, std::optional<qint64> expectedRevision, QObject* context,
                                    std::function<void(const PipelineWriteResult&)> done) const
{
    const auto encoded = json::write(document.toJson());
    // An encoding failure is reported as Refused with "encode", and no process is started.
    if (!encoded) {
        deliverLater(context, [done = std::move(done)] { done({PipelineWriteResult::Refused{QStringLiteral("encode")}}); });
        return;
    }
    QStringList args{QStringLiteral("save")};
    // Without an expected revision the flag is left out, so the tool is not told which revision
    // the caller started from.
    if (expectedRevision)
        args << QStringLiteral("--expect-revision") << QString::number(*expectedRevision);
    // The document's own revision is copied for reading the answer, as the document reference may
    // be gone by then. It is separate from expectedRevision, and the two may differ.
    runPipelineTool(args, *encoded, kPipelineToolLimit, context,
                    [sent = document.revision, done = std::move(done)](const PipelineToolRun& run) {
                        done(PipelineAnswers::saved(run, sent));
                    });
}

void SupervisorClient::pipelineOfRun(const std::optional<QString>& folder, const std::optional<QString>& pipelineID,
                                     QObject* context, std::function<void(const std::optional<PipelineDocument>&)> done) const
{
    // The copy in the run's folder comes first, because the library's pipeline may differ from the
    // one the run used. A file that is missing, unreadable or not a valid document is no error:
    // control falls through to the library lookup.
    if (folder && !folder->isEmpty()) {
        QFile file(*folder + QStringLiteral("/pipeline/pipeline.json"));
        if (file.open(QIODevice::ReadOnly)) {
            const auto parsed = json::parse(file.readAll());
            if (parsed) {
                if (auto document = PipelineDocument::fromJson(*parsed)) {
                    // The file was read during this call, but the answer still goes through
                    // deliverLater, like the other early answers.
                    deliverLater(context, [done = std::move(done), d = std::move(*document)] { done(d); });
                    return;
                }
            }
        }
    }
    // showPipeline checks the id, so a bad one ends as nullopt here as well.
    if (pipelineID && !pipelineID->isEmpty()) {
        showPipeline(*pipelineID, context, [done = std::move(done)](const std::optional<PipelineDetail>& detail) {
            done(detail ? std::optional<PipelineDocument>(detail->document) : std::nullopt);
        });
        return;
    }
    deliverLater(context, [done = std::move(done)] { done(std::nullopt); });
}

// ---- a run's event log ---------------------------------------------------------------------

QString SupervisorClient::fileStamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("-1@0.0");
    // At present-day times a double resolves about a quarter of a microsecond, so finer
    // differences in the nanoseconds are lost.
    const double seconds = double(info.st_mtim.tv_sec) + double(info.st_mtim.tv_nsec) / 1e9;
    // Gives the fewest digits that still identify the double, without an exponent. A whole second
    // comes out with no point, so ".0" is added to keep one format.
    QString time = QString::number(seconds, 'f', QLocale::FloatingPointShortest);
    if (!time.contains(QLatin1Char('.')))
        time += QStringLiteral(".0");
    return QString::number(qint64(info.st_size)) + QLatin1Char('@') + time;
}

QString SupervisorClient::readTail(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const qint64 size = std::max<qint64>(file.size(), 0);
    // With a limit of 10, a file of 25 bytes is read from byte 15, and one of 8 bytes from the
    // start. The log may grow between size() and readAll(), so the result can be longer than the
    // limit.
    const qint64 start = size > limit ? size - limit : 0;
    if (start > 0 && !file.seek(start))
        return {};
    QByteArray bytes = file.readAll();
    if (start > 0) {
        // The first line was cut by the start position: it is not an event.
        const qsizetype newline = bytes.indexOf('\n');
        // A tail of "3}", a newline and a whole event has its newline at index 2, so three bytes
        // go and the event stays. This also removes a UTF-8 character split by the start position,
        // before the bytes are decoded. With no newline the tail is kept as it is.
        if (newline >= 0)
            bytes.remove(0, newline + 1);
    }
    return QString::fromUtf8(bytes);
}

QString SupervisorClient::runEventsStamp(const QString& projectPath, const std::optional<QString>& runID) const
{
    const auto folder = m_paths.runFolder(runID, projectPath);
    if (!folder)
        return {};
    return fileStamp(*folder + QStringLiteral("/run-events.jsonl.1")) + QLatin1Char('|')
           + fileStamp(*folder + QStringLiteral("/run-events.jsonl")) + QLatin1Char('#') + *folder;
}

std::vector<RunEvent> SupervisorClient::pipelineEvents(const QString& projectPath, const std::optional<QString>& runID) const
{
    const auto folder = m_paths.runFolder(runID, projectPath);
    if (!folder)
        return {};
    // The ".1" file is read first so that its older events stand before the current ones. If it
    // does not exist, readTail gives an empty text. The limit applies to each file separately, so
    // together they can supply twice kEventTailBytes.
    std::vector<RunEvent> events =
        PipelineAnswers::runEvents(readTail(*folder + QStringLiteral("/run-events.jsonl.1"), kEventTailBytes));
    std::vector<RunEvent> current =
        PipelineAnswers::runEvents(readTail(*folder + QStringLiteral("/run-events.jsonl"), kEventTailBytes));
    // The events are moved rather than copied, as current is not used again.
    events.insert(events.end(), std::make_move_iterator(current.begin()), std::make_move_iterator(current.end()));
    return events;
}

} // namespace orvane
