#include "engine/client/SupervisorClient.h"

#include "base/FilePaths.h"
#include "engine/process/CommandResult.h"
#include "engine/client/ChatReports.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/EnginePipelines.h"
#include "engine/client/EngineReview.h"
#include "engine/client/EngineSkills.h"
#include "engine/client/EngineWorkers.h"
#include "engine/client/OneShotAgents.h"
#include "engine/client/ProjectInspection.h"
#include "engine/client/ScreenAnswers.h"
#include "engine/client/SnapshotReader.h"
#include "engine/client/ToolServers.h"
#include "engine/client/WorkerEnvironmentProbe.h"
#include "engine/files/InstanceReader.h"
#include "engine/process/ProcessRunner.h"
#include "model/common/Log.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/Trace.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace orvane {

// ---- construction -----------------------------------------------------------------------

SupervisorClient::SupervisorClient(SupervisorPaths paths, QObject* parent)
    : SupervisorClient(std::move(paths), SupervisorPaths::engineRoot(), parent)
{
}

SupervisorClient::SupervisorClient(SupervisorPaths paths, std::optional<QString> engineRoot, QObject* parent)
    : QObject(parent)
    , m_paths(std::move(paths))
{
    m_executor.setMaxThreadCount(1);
    m_commandSet = commandsFor(engineRoot);
    m_commands = std::make_unique<EngineCommands>(*this);
    m_pipelines = std::make_unique<EnginePipelines>(*this);
    m_review = std::make_unique<EngineReview>(*this);
    m_screenAnswers = std::make_unique<ScreenAnswers>(*this);
    m_workers = std::make_unique<EngineWorkers>(*this);
    m_oneShot = std::make_unique<OneShotAgents>();
    m_inspection = std::make_unique<ProjectInspection>(*this);
    m_snapshot = std::make_unique<SnapshotReader>(*this);
    m_environmentProbe = std::make_unique<WorkerEnvironmentProbe>(*this);
    m_skills = std::make_unique<EngineSkills>();
    m_toolServers = std::make_unique<ToolServers>();
    m_reports = std::make_unique<ChatReports>(*this);
}

SupervisorClient::~SupervisorClient()
{
    m_executor.waitForDone();
}

std::vector<SupervisorInstance> SupervisorClient::instances() const
{
    return InstanceReader(paths().stateDir, QDir::homePath()).instances(QDateTime::currentDateTimeUtc());
}

SupervisorClient::CommandSet SupervisorClient::commandsFor(const std::optional<QString>& engineRoot)
{
    const QString bash = QStringLiteral("bash \"$1\"");
    if (engineRoot && QFileInfo::exists(*engineRoot + QStringLiteral("/bin/corvathane.sh"))) {
        const QString bin = *engineRoot + QStringLiteral("/bin");
        CommandSet set{.corvathane = {bash, bin + QStringLiteral("/corvathane.sh")},
                       // The queue script is taken on trust: an engine with a main script has one.
                       .pelquist = {bash, bin + QStringLiteral("/queue.sh")},
                       .dispatch = std::nullopt,
                       .bin = bin};
        if (QFileInfo::exists(bin + QStringLiteral("/dispatch.sh")))
            set.dispatch = EngineCommand{bash, bin + QStringLiteral("/dispatch.sh")};
        return set;
    }
    return CommandSet{.corvathane = {QStringLiteral("\"$1\""), QStringLiteral("corvathane")},
                      .pelquist = {QStringLiteral("\"$1\""), QStringLiteral("pelquist")},
                      .dispatch = std::nullopt,
                      .bin = std::nullopt};
}

void SupervisorClient::followEngine(const std::optional<QString>& engineRoot)
{
    CommandSet set = commandsFor(engineRoot);
    const std::lock_guard lock(m_commandsMutex);
    m_commandSet = std::move(set);
}

// ---- engine scripts by name --------------------------------------------------------------

RunRequest SupervisorClient::engineScriptRequest(const QString& name, std::chrono::seconds timeout) const
{
    // The script's name or path is the first argument, never part of the script text.
    const std::optional<QString> bin = engineBin();
    if (bin && QFileInfo::exists(*bin + QLatin1Char('/') + name))
        return RunRequest{.script = QStringLiteral("bash \"$1\" 2>&1"), .args = {*bin + QLatin1Char('/') + name}, .timeout = double(timeout.count())};
    return RunRequest{.script = QStringLiteral("\"$1\" 2>&1"), .args = {name}, .timeout = double(timeout.count())};
}

namespace {

void noteEngineScript(const QString& name, const CommandResult& result)
{
    if (result.launched && result.exitCode == 0) {
        qCDebug(lcEngine, "%s ok", qUtf8Printable(name));
        return;
    }
    Trace::logCommandFailure(lcEngine(), name, result.exitCode, result.stdout + result.stderr);
}

} // namespace

void SupervisorClient::runEngineScript(const QString& name, std::chrono::seconds timeout, QObject* context,
                                       std::function<void(const CommandResult&)> done) const
{
    ProcessRunner::run(engineScriptRequest(name, timeout), context, [name, done = std::move(done)](const CommandResult& result) {
        noteEngineScript(name, result);
        if (done)
            done(result);
    });
}

CommandResult SupervisorClient::runEngineScriptAndWait(const QString& name, std::chrono::seconds timeout) const
{
    CommandResult result = ProcessRunner::runAndWait(engineScriptRequest(name, timeout));
    noteEngineScript(name, result);
    return result;
}

} // namespace orvane
