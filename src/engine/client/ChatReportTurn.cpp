#include "engine/client/ChatReportTurn.h"

#include "engine/client/ArtifactsExclusion.h"
#include "engine/client/ClientCore.h"
#include "engine/client/EngineInstaller.h"
#include "engine/client/EngineProgram.h"
#include "model/common/Json.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace orvane {

namespace {

QString reportDashWhenEmpty(const std::optional<QString>& value)
{
    return value && !value->isEmpty() ? *value : QStringLiteral("-");
}

struct Look {
    std::optional<QString> page;
    ChatReportRequest::DeliveryState state = ChatReportRequest::DeliveryState::Unknown;
};

} // namespace

ChatReportTurn::ChatReportTurn(const ClientCore& client, Arguments arguments, std::chrono::milliseconds round,
                               QObject* context, std::function<void(const Result&)> done)
    : QObject(context)
    , m_client(client)
    , m_arguments(std::move(arguments))
    , m_round(round)
    , m_done(std::move(done))
{
    m_sleep.setSingleShot(true);
    // QTimer measures on the monotonic clock: a changed wall clock neither shortens nor
    // stretches a round.
    m_sleep.setTimerType(Qt::PreciseTimer);
    connect(&m_sleep, &QTimer::timeout, this, &ChatReportTurn::look);
}

RunRequest ChatReportTurn::deliveryRequest(const QString& script, const ChatReportRequest& request, const Arguments& arguments)
{
    RunRequest run;
    // "--" ends the options: a folder that starts with "-" is never read as one.
    run.script = QStringLiteral("bash \"$1\" --mode \"$7\" --message-id \"$8\" --pipeline \"$9\" -- \"$2\" \"$3\" \"$4\" \"$5\" \"$6\" 2>&1");
    run.args = {script,
                arguments.projectPath,
                reportDashWhenEmpty(arguments.claudeSessionID),
                reportDashWhenEmpty(arguments.branch),
                reportDashWhenEmpty(arguments.runID),
                request.relayMessage,
                QStringLiteral("conversation"),
                json::uuidText(request.id),
                QStringLiteral("plain")};
    run.extraEnv = {{QStringLiteral("SUPERVISOR_ENABLE_RESUME"), QStringLiteral("1")},
                    {QStringLiteral("SUPERVISOR_SCREEN_ANSWER_WAIT"), QStringLiteral("420")}};
    run.timeout = kDeliveryLimit;
    // As every delivery run: a time-out ends the whole tree the script started.
    run.processTree = EngineProgram::of(EngineProgramId::WorkerSend).processTree;
    return run;
}

void ChatReportTurn::start()
{
    const QUuid id = m_arguments.requestID.isNull() ? QUuid::createUuid() : m_arguments.requestID;
    if (m_arguments.stage == Arguments::Stage::Delivered) {
        m_request = ChatReportRequest::existing(m_arguments.projectPath, id);
        if (!m_request) {
            finish(std::unexpected(ChatReportFailure{ChatReportFailure::NoRequest{}}));
            return;
        }
        look();
        return;
    }
    m_request = ChatReportRequest::prepare(m_arguments.projectPath, m_arguments.engineFolder, m_arguments.language,
                                           m_arguments.chatTitle, m_arguments.firstMessage, id);
    if (!m_request) {
        finish(std::unexpected(ChatReportFailure{ChatReportFailure::NoRequest{}}));
        return;
    }
    // The request and the page land in the user's own repository; git is told to look past
    // them before the worker is asked. A folder in no repository, or an exclude file that
    // cannot be written, does not stop the report.
    m_client.perform(
        this, [project = m_arguments.projectPath] { return ArtifactsExclusion::exclude(project); },
        [this](ArtifactsExclusion::Outcome) { deliver(); });
}

void ChatReportTurn::deliver()
{
    const auto root = SupervisorPaths::engineRoot();
    const QString script = root ? *root + QStringLiteral("/bin/worker-send.sh") : QString();
    if (!root || !QFileInfo::exists(script)) {
        finish(std::unexpected(ChatReportFailure{ChatReportFailure::NotAccepted{RelayTier::Error}}));
        return;
    }
    RunRequest request = deliveryRequest(script, *m_request, m_arguments);
    EngineInstaller::tellShippedVersion(request.extraEnv);
    m_client.run(QLatin1String("send-to-worker"), std::move(request), this,
                 [this](const CommandResult& result) {
                     const RelayTier tier = RelayResult::parse(result).tier;
                     if (tier == RelayTier::Live || tier == RelayTier::Resumed || tier == RelayTier::Queued)
                         look();
                     else
                         finish(std::unexpected(ChatReportFailure{ChatReportFailure::NotAccepted{tier}}));
                 });
}

void ChatReportTurn::cancel()
{
    m_cancelled = true;
    if (m_sleep.isActive()) {
        m_sleep.stop();
        look();
    }
}

void ChatReportTurn::look()
{
    // The files are read on the client's executor, never on the caller's thread.
    m_client.perform(
        this,
        [request = *m_request, project = m_arguments.projectPath, client = &m_client] {
            Look found;
            found.page = request.finishedReport();
            if (found.page)
                request.discard();
            else
                found.state = request.deliveryState(project, client->instances());
            return found;
        },
        [this](const Look& found) {
            if (found.page) {
                finish(*found.page);
                return;
            }
            if (m_cancelled) {
                finish(std::unexpected(ChatReportFailure{ChatReportFailure::TimedOut{}}));
                return;
            }
            if (found.state == ChatReportRequest::DeliveryState::Failed) {
                finish(std::unexpected(ChatReportFailure{ChatReportFailure::NotDelivered{}}));
                return;
            }
            if (!m_wait.another(found.state == ChatReportRequest::DeliveryState::Queued, m_arguments.deliveredLimit)) {
                finish(std::unexpected(ChatReportFailure{ChatReportFailure::TimedOut{}}));
                return;
            }
            m_sleep.start(m_round);
        });
}

void ChatReportTurn::finish(const Result& result)
{
    if (m_finished)
        return;
    m_finished = true;
    m_done(result);
    deleteLater();
}

} // namespace orvane
