#include "engine/client/ClientCore.h"

#include "engine/client/DeliverLater.h"
#include "engine/files/InstanceReader.h"
#include "engine/process/ProcessRunner.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/Trace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>

namespace orvane {

ClientCore::ClientCore(SupervisorPaths paths, const std::optional<QString>& engineRoot, QObject* parent)
    : QObject(parent)
    , m_paths(std::move(paths))
    , m_commandSet(commandsFor(engineRoot))
{
    m_executor.setMaxThreadCount(1);
}

ClientCore::~ClientCore() = default;

std::vector<SupervisorInstance> ClientCore::instances() const
{
    return instanceListing().instances;
}

InstanceReader::Listing ClientCore::instanceListing() const
{
    return InstanceReader(paths().stateDir, QDir::homePath(), &m_instanceFiles, &m_instanceReadings).listing(QDateTime::currentDateTimeUtc());
}

ClientCore::CommandSet ClientCore::commandsFor(const std::optional<QString>& engineRoot)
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

void ClientCore::followEngine(const std::optional<QString>& engineRoot)
{
    CommandSet set = commandsFor(engineRoot);
    {
        const std::lock_guard lock(m_commandsMutex);
        m_commandSet = std::move(set);
    }
    emit engineFollowed();
}

// ---- engine scripts by name --------------------------------------------------------------

std::optional<QString> ClientCore::engineScript(const QString& name) const
{
    std::optional<QString> bin = engineBin();
    // No engine when the client was made, and none followed since: one installed meanwhile by
    // other hands is where the application looks for it. Its scripts are on no PATH.
    if (!bin)
        bin = commandsFor(SupervisorPaths::engineRoot()).bin;
    if (bin && QFileInfo::exists(*bin + QLatin1Char('/') + name))
        return *bin + QLatin1Char('/') + name;
    return std::nullopt;
}

RunRequest ClientCore::engineScriptRequest(const QString& name, std::chrono::seconds timeout) const
{
    // The script's name or path is the first argument, never part of the script text.
    if (const std::optional<QString> script = engineScript(name))
        return RunRequest{.script = QStringLiteral("bash \"$1\" 2>&1"), .args = {*script}, .timeout = double(timeout.count())};
    return RunRequest{.script = QStringLiteral("\"$1\" 2>&1"), .args = {name}, .timeout = double(timeout.count())};
}

bool ClientCore::hasEngineScript(const QString& name) const
{
    return engineScript(name).has_value();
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

void ClientCore::runEngineScript(const QString& name, std::chrono::seconds timeout, QObject* context,
                                       std::function<void(const CommandResult&)> done) const
{
    const QByteArray command = name.toUtf8();
    run(QLatin1String(command), engineScriptRequest(name, timeout), context,
        [name, done = std::move(done)](const CommandResult& result) {
            noteEngineScript(name, result);
            if (done)
                done(result);
        });
}

CommandResult ClientCore::runEngineScriptAndWait(const QString& name, std::chrono::seconds timeout) const
{
    const QByteArray command = name.toUtf8();
    CommandResult result = runAndWait(QLatin1String(command), engineScriptRequest(name, timeout));
    noteEngineScript(name, result);
    return result;
}

// ---- the gate ----------------------------------------------------------------------------

namespace {

// The commands that change nothing of the engine: they run in a copy that does not drive it
// as well. They read, or write only outside it (an export to the user's folder, the import's
// own quarantine that a fetch fills and a discard empties). Every other command that passes
// the gate changes the engine's state or starts an agent.
constexpr std::array<const char*, 10> kCoreReadings = {
    "pipeline list",
    "pipeline registry",
    "pipeline show",
    "pipeline patch --dry-run",
    "pipeline default-prompt",
    "pipeline export",
    "pipeline-share fetch",
    "pipeline-share discard",
    "codex-usage.sh",
    "claude-usage.sh",
};

} // namespace

bool ClientCore::admits(QLatin1String command) const
{
    if (drivesEngine())
        return true;
    return std::any_of(kCoreReadings.begin(), kCoreReadings.end(),
                       [command](const char* reading) { return command == QLatin1String(reading); });
}

CommandResult ClientCore::heldElsewhere()
{
    CommandResult result;
    result.stderr = uiText("Another copy of Orvane drives the engine in this folder; nothing was sent.");
    result.exitCode = -1;
    result.launched = false;
    result.endedBy = CommandEnd::neverStarted();
    result.refusedByGate = true;
    return result;
}

bool ClientCore::isHeldElsewhere(const CommandResult& result)
{
    return result.refusedByGate;
}

void ClientCore::run(QLatin1String command, RunRequest request, QObject* context,
                     std::function<void(const CommandResult&)> done) const
{
    if (admits(command)) {
        ProcessRunner::run(std::move(request), context, std::move(done));
        return;
    }
    qCInfo(lcEngine, "%s not run: another copy drives the engine", qUtf8Printable(QString(command)));
    for (const QString& file : request.removeWhenDone)
        QFile::remove(file);
    deliverLater(context, [done = std::move(done)] {
        if (done)
            done(heldElsewhere());
    });
}

CommandResult ClientCore::runAndWait(QLatin1String command, RunRequest request) const
{
    if (admits(command))
        return ProcessRunner::runAndWait(std::move(request));
    qCInfo(lcEngine, "%s not run: another copy drives the engine", qUtf8Printable(QString(command)));
    for (const QString& file : request.removeWhenDone)
        QFile::remove(file);
    return heldElsewhere();
}

} // namespace orvane
