/*
 * Reads the supervisor's state folder into one snapshot, and keeps a record of the worker
 * environment that is refreshed at most once an hour. Most reads create a reader for the state
 * folder, ask it once and keep nothing. The worker environment is the exception: it is held in
 * memory, backed by a JSON file, and guarded by an in-flight flag and the time of the last
 * attempt. A probe runs two shell commands, one after the other, and its result passes through a
 * single finishing callback that updates memory, file and flag.
 */
#include "engine/client/SupervisorClient.h"

#include "engine/files/DecisionKey.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/EvidenceReader.h"
#include "engine/files/InstanceQuestions.h"
#include "engine/files/InstanceReader.h"
#include "engine/files/QueueReader.h"
#include "engine/files/TerminalQuestionParser.h"
#include "model/common/Log.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>

namespace orvane {

namespace {

constexpr int kCaptureLines = 160;
constexpr qint64 kProbeSpacingMs = 3'600'000;

std::optional<UsageSnapshot> readUsage(const QString& file)
{
    const auto bytes = enginefiles::readBytes(file);
    if (!bytes)
        return std::nullopt;
    return UsageSnapshot::decode(*bytes);
}

// One sign is enough: the "waiting" status, or the mere presence of either wait time, whatever its
// value.
bool waitsOnScreen(const SupervisorInstance& instance)
{
    return (instance.workerStatus && *instance.workerStatus == QLatin1StringView("waiting")) ||
           instance.permissionWaitSince || instance.screenWaitSince;
}

} // namespace

// ---- snapshot --------------------------------------------------------------------------

void SupervisorClient::setPaneCapture(PaneCapture capture)
{
    // Replaces the way panes are read; an empty function brings back capturePaneAndWait. The
    // function is called from readSnapshot, so it runs wherever that runs.
    m_paneCapture = std::move(capture);
}

void SupervisorClient::snapshot(QObject* context, std::function<void(const SupervisorSnapshot&)> done) const
{
    // Reading a snapshot can wait for one pane after another, so it goes through `perform` and
    // does not hold up the caller.
    perform(context, [this] { return readSnapshot(); }, std::move(done));
}

SupervisorSnapshot SupervisorClient::readSnapshot() const
{
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(QDateTime::currentDateTimeUtc());
    snapshot.capacity = usage();
    snapshot.corvathaneModeActive = QFileInfo::exists(m_paths.stateDir + QStringLiteral("/corvathane-mode"));
    snapshot.instances = instances();
    // A worker stopped on one of Claude Code's own screens has a question only its pane shows.
    for (SupervisorInstance& instance : snapshot.instances) {
        // A question already found in the instance's files is kept. Only waiting instances without
        // one cost a pane capture.
        if (!waitsOnScreen(instance) || instance.pendingQuestion)
            continue;
        const QString pane = m_paneCapture ? m_paneCapture(instance.session, kCaptureLines)
                                           : capturePaneAndWait(instance.session, kCaptureLines);
        instance.pendingQuestion = TerminalQuestionParser::parse(pane);
    }
    snapshot.queue = queueState();
    // The time is taken again because the captures above may have taken a while; the stamp then
    // tells when the reading ended, not when it began.
    snapshot.takenAt = QDateTime::currentDateTimeUtc();
    return snapshot;
}

CapacitySnapshot SupervisorClient::usage() const
{
    CapacitySnapshot capacity;
    // A usage file that is missing or cannot be decoded leaves this half at its default and does
    // not affect the other.
    if (auto claude = readUsage(m_paths.stateDir + QStringLiteral("/usage.json")))
        capacity.claude = std::move(*claude);
    if (auto codex = readUsage(m_paths.stateDir + QStringLiteral("/codex-usage.json")))
        capacity.codex = std::move(*codex);
    return capacity;
}

std::vector<SupervisorInstance> SupervisorClient::instances() const
{
    return InstanceReader(m_paths.stateDir, QDir::homePath()).instances(QDateTime::currentDateTimeUtc());
}

QueueState SupervisorClient::queueState() const
{
    return QueueReader(m_paths.stateDir).queueState();
}

std::optional<Evidence> SupervisorClient::latestEvidence(const QString& folder) const
{
    return EvidenceReader::latestEvidence(folder);
}

std::optional<QString> SupervisorClient::latestEvidenceFolder(const QString& folder) const
{
    return EvidenceReader::latestEvidenceFolder(folder);
}

std::optional<QString> SupervisorClient::reviewFindings(const QString& slug) const
{
    return EvidenceReader(m_paths.stateDir).reviewFindings(slug);
}

std::vector<Finding> SupervisorClient::runFindings(const QString& runID) const
{
    return EvidenceReader(m_paths.stateDir).runFindings(runID);
}

bool SupervisorClient::answerCodexDecision(const QString& slug, const QString& requestID, const QString& choice) const
{
    return InstanceQuestions(m_paths.stateDir, DecisionKey::shared())
        .answerCodexDecision(slug, requestID, choice, QDateTime::currentDateTimeUtc());
}

// ---- worker environment ----------------------------------------------------------------

std::optional<WorkerEnvironment> SupervisorClient::workerEnvironment()
{
    // Once a record is in memory the file is not read again, so a later change to it by another
    // process goes unnoticed. A failed read is not remembered, and the next call tries the file
    // again.
    if (m_workerEnvironment)
        return m_workerEnvironment;
    const auto bytes = enginefiles::readBytes(m_paths.stateDir + QStringLiteral("/worker-environment.json"));
    if (!bytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    m_workerEnvironment = WorkerEnvironment::fromJson(document.object());
    return m_workerEnvironment;
}

void SupervisorClient::setWorkerEnvironmentGather(EnvironmentGather gather)
{
    m_environmentGather = std::move(gather);
}

void SupervisorClient::probeWorkerEnvironment(const QDateTime& now, QObject* context,
                                              std::function<void(const std::optional<WorkerEnvironment>&)> done)
{
    const std::optional<WorkerEnvironment> current = workerEnvironment();
    // The spacing counts from the later of the stored check and the last attempt. With a check at
    // 10:00 and a failed attempt at 10:30, a call at 11:10 is only 40 minutes on and gets the
    // current record; from 11:30 a new probe may start.
    std::optional<QDateTime> last = current ? current->checkedAt : std::nullopt;
    if (m_lastWorkerEnvironmentProbeAttempt && (!last || *m_lastWorkerEnvironmentProbeAttempt > *last))
        last = m_lastWorkerEnvironmentProbeAttempt;
    // A failed probe counts through its attempt time too: it is retried hourly, not every refresh.
    if ((last && last->msecsTo(now) < kProbeSpacingMs) || m_workerEnvironmentProbeInFlight) {
        // The caller is answered at once with what is known, which may be nothing. A caller
        // arriving during a probe is not told its result later.
        done(current);
        return;
    }
    // Both are set before the gathering starts, because a gather function may answer inside the
    // call, and its answer must find the flag already set in order to clear it.
    m_workerEnvironmentProbeInFlight = true;
    m_lastWorkerEnvironmentProbeAttempt = now;
    // The caller's context is held weakly: if it is destroyed during the probe, the result is
    // still stored and only the call to `done` is left out.
    auto finish = [this, receiver = QPointer<QObject>(context), done = std::move(done),
                   current](const std::optional<WorkerEnvironment>& found) {
        m_workerEnvironmentProbeInFlight = false;
        if (found) {
            m_workerEnvironment = found;
            // Whole file replaced at once, so the engine never reads half a record.
            QSaveFile file(m_paths.stateDir + QStringLiteral("/worker-environment.json"));
            const QByteArray bytes = QJsonDocument(found->toJson()).toJson(QJsonDocument::Compact);
            // The tests run in this order and stop at the first failure. Without a successful
            // commit QSaveFile leaves the earlier file in place, while the new record, already in
            // memory, is still used.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
                qCWarning(lcEngine, "the worker environment could not be written; kept in memory");
        }
        if (receiver)
            done(found ? found : current);
    };
    // The client itself receives the answer, so the flag is cleared even when the caller is gone.
    if (m_environmentGather)
        m_environmentGather(this, std::move(finish));
    else
        gatherWorkerEnvironment(this, std::move(finish));
}

void SupervisorClient::runIsolated(const QString& script, const QStringList& args, double timeout, QObject* context,
                                   std::function<void(const QString& output, bool launched)> done) const
{
    // Only the output and the launched flag are passed on, so a caller cannot tell a run that
    // reached its limit from one that ended with little to say.
    RunRequest request;
    request.script = script;
    request.args = args;
    request.timeout = timeout;
    request.processTree = ProcessTree::Isolated;
    ProcessRunner::run(std::move(request), context,
                       [done = std::move(done)](const CommandResult& result) { done(result.stdout, result.launched); });
}

void SupervisorClient::gatherWorkerEnvironment(QObject* context,
                                               std::function<void(const std::optional<WorkerEnvironment>&)> done) const
{
    const QPointer<QObject> receiver(context);
    runIsolated(
        QStringLiteral("claude mcp list 2>&1 || true"), {}, 45, context,
        [this, receiver, done = std::move(done)](const QString& listing, bool launched) mutable {
            if (!receiver)
                return;
            // Without a launched shell the empty listing says nothing about the servers, so the
            // attempt ends here as a failure and the second command is not tried.
            if (!launched) {
                done(std::nullopt);
                return;
            }
            std::vector<WorkerEnvironment::Server> servers = WorkerEnvironment::parseServerList(listing);
            // The tool names arrive as one argument joined by spaces; `tr` puts each on its own
            // line and `command -v` keeps those that exist. Given "git node" on a machine with
            // only git, it prints "git". The names must therefore contain no spaces.
            const QString probe = QStringLiteral(
                "printf '%s' \"$1\" | tr ' ' '\\n' | while read -r t; do [ -n \"$t\" ] && command -v \"$t\" >/dev/null 2>&1 && "
                "printf '%s\\n' \"$t\"; done; true");
            runIsolated(probe, {WorkerEnvironment::probedTools().join(u' ')}, 20, receiver.data(),
                        [servers = std::move(servers), done = std::move(done)](const QString& found, bool) {
                            WorkerEnvironment env;
                            env.servers = servers;
                            env.tools = found.split(u'\n', Qt::SkipEmptyParts);
                            env.checkedAt = QDateTime::currentDateTimeUtc();
                            // Finding neither servers nor tools is treated as a failed probe, so
                            // it does not replace an earlier record.
                            if (env.servers.empty() && env.tools.isEmpty())
                                done(std::nullopt);
                            else
                                done(env);
                        });
        });
}

} // namespace orvane
