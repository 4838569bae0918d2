#include "engine/client/WorkerEnvironmentProbe.h"

#include "base/HeldFolder.h"
#include "engine/client/ClientCore.h"
#include "engine/files/EngineFiles.h"
#include "engine/process/ProcessRunner.h"
#include "model/common/Log.h"
#include "persistence/PrivateTempFolder.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

namespace orvane {

WorkerEnvironmentProbe::WorkerEnvironmentProbe(ClientCore& client)
    : m_client(client)
{
}

std::optional<WorkerEnvironment> WorkerEnvironmentProbe::recorded()
{
    if (m_recorded)
        return m_recorded;
    const auto bytes = enginefiles::readBytes(m_client.paths().stateDir + QStringLiteral("/worker-environment.json"));
    if (!bytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    m_recorded = WorkerEnvironment::fromJson(document.object());
    return m_recorded;
}

void WorkerEnvironmentProbe::setGather(Gather gather)
{
    m_gather = std::move(gather);
}

void WorkerEnvironmentProbe::probe(const QDateTime& now, QObject* context,
                                              std::function<void(const std::optional<WorkerEnvironment>&)> done)
{
    const std::optional<WorkerEnvironment> current = recorded();
    std::optional<QDateTime> last = current ? current->checkedAt : std::nullopt;
    if (m_lastProbeAttempt && (!last || *m_lastProbeAttempt > *last))
        last = m_lastProbeAttempt;
    // A failed probe counts through its attempt time too: it is retried hourly, not every refresh.
    if ((last && last->msecsTo(now) < std::chrono::milliseconds(kProbeSpacing).count()) || m_probeInFlight) {
        done(current);
        return;
    }
    m_probeInFlight = true;
    m_lastProbeAttempt = now;
    auto finish = [this, receiver = QPointer<QObject>(context), done = std::move(done),
                   current](const std::optional<WorkerEnvironment>& found) {
        m_probeInFlight = false;
        if (found) {
            m_recorded = found;
            // Whole file replaced at once, so the engine never reads half a record. On the
            // executor: a busy disk holds the write's sync for tens of milliseconds.
            const QByteArray bytes = QJsonDocument(found->toJson()).toJson(QJsonDocument::Compact);
            m_client.perform(
                &m_client,
                [path = m_client.paths().stateDir + QStringLiteral("/worker-environment.json"), bytes] {
                    return HeldFolder::writeFile(path, bytes, 0644).has_value();
                },
                [](bool failed) {
                    if (failed)
                        qCWarning(lcEngine, "the worker environment could not be written; kept in memory");
                });
        }
        if (receiver)
            done(found ? found : current);
    };
    // The client itself receives the answer, so the flag is cleared even when the caller is gone.
    if (m_gather)
        m_gather(&m_client, std::move(finish));
    else
        gather(&m_client, std::move(finish));
}

void WorkerEnvironmentProbe::runIsolated(const QString& script, const QStringList& args, std::chrono::seconds timeout,
                                         QObject* context, std::function<void(const QString& output, bool launched)> done,
                                         const std::optional<QString>& cwd) const
{
    RunRequest request;
    request.cwd = cwd;
    request.script = script;
    request.args = args;
    request.timeout = double(timeout.count());
    request.processTree = ProcessTree::Isolated;
    ProcessRunner::run(std::move(request), context,
                       [done = std::move(done)](const CommandResult& result) { done(result.stdout, result.launched); });
}

void WorkerEnvironmentProbe::gather(QObject* context,
                                    std::function<void(const std::optional<WorkerEnvironment>&)> done) const
{
    const QPointer<QObject> receiver(context);
    // Made 0700 and empty; removed when the last run of the gathering lets go of it.
    std::shared_ptr<QTemporaryDir> folder;
    if (const auto privateFolder = PrivateTempFolder::path())
        folder = std::make_shared<QTemporaryDir>(*privateFolder + QStringLiteral("/mcp-probe-XXXXXX"));
    if (!folder || !folder->isValid()) {
        qCWarning(lcEngine, "no private folder to run the tool-server listing in; the worker environment is not probed");
        done(std::nullopt);
        return;
    }
    const QString where = folder->path();
    runIsolated(
        QStringLiteral("claude mcp list 2>&1 || true"), {}, kListingLimit, context,
        [this, receiver, folder, done = std::move(done)](const QString& listing, bool launched) mutable {
            if (!receiver)
                return;
            if (!launched) {
                done(std::nullopt);
                return;
            }
            std::vector<WorkerEnvironment::Server> servers = WorkerEnvironment::parseServerList(listing);
            const QString probe = QStringLiteral(
                "printf '%s' \"$1\" | tr ' ' '\\n' | while read -r t; do [ -n \"$t\" ] && command -v \"$t\" >/dev/null 2>&1 && "
                "printf '%s\\n' \"$t\"; done; true");
            runIsolated(
                probe, {WorkerEnvironment::probedTools().join(u' ')}, kToolProbeLimit, receiver.data(),
                [servers = std::move(servers), folder, done = std::move(done)](const QString& found, bool) {
                    WorkerEnvironment env;
                    env.servers = servers;
                    env.tools = found.split(u'\n', Qt::SkipEmptyParts);
                    env.checkedAt = QDateTime::currentDateTimeUtc();
                    if (env.servers.empty() && env.tools.isEmpty())
                        done(std::nullopt);
                    else
                        done(env);
                },
                folder->path());
        },
        where);
}

} // namespace orvane
