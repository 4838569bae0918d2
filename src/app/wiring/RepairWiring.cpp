/*
 * Joins an area's chat repairs to the agents that carry them out and to the incident reports. The
 * attach function hands the repairs two callbacks: one turns an incident into a failure and files
 * it, the other starts an agent whose request is built from the model's settings at that moment.
 * The filing object and the agents belong to the area's repairs, so these callbacks hold plain
 * pointers to them. The model is held weakly where requests are built, because a request may be
 * asked for after it has gone.
 */
#include "app/wiring/RepairWiring.h"

#include "app/wiring/CareWiring.h"
#include "care/repair/RepairAgents.h"
#include "care/reports/OutboxIncidentSink.h"
#include "care/reports/ReportOutbox.h"
#include "chat/ChatArea.h"
#include "chat/repair/ChatAreaRepairs.h"
#include "core/AppModel.h"
#include "engine/files/InstanceNames.h"
#include "engine/files/SupervisorPaths.h"
#include "persistence/Persistence.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>

namespace orvane::RepairWiring {

namespace {

// The incident reports of the repairs over the shared outbox, and the sharing switch carried
// to the outbox. Lives with the area's repairs.
class ReportFiling final : public QObject {
public:
    ReportFiling(AppModel& model, QObject* parent)
        : QObject(parent)
        , m_incidentSide(model)
        , m_outboxSide(model)
        , m_sink(m_outboxSide, ReportOutbox::shared())
        , m_reports(m_incidentSide, m_sink)
        , m_sharing(model.settings().shareErrorReports)
    {
        // What an earlier launch left pending goes now, or is forgotten when sharing is off.
        m_sink.applySharing();
        // Every assignment of the settings signals; only a flip of the switch acts.
        connect(&model, &AppModel::settingsChanged, this, [this, &model] {
            const bool sharing = model.settings().shareErrorReports;
            // With true stored, a further assignment carrying true returns here, while one
            // carrying false is stored and applied once.
            if (sharing == m_sharing)
                return;
            m_sharing = sharing;
            m_sink.applySharing();
        });
    }

    void file(const RepairIncident& incident) { m_reports.report(failure(incident)); }

private:
    // Members are built in this order: both sides must stay above the sink, and the sink above the
    // reports constructed from it.
    ModelIncidentNeighbours m_incidentSide;
    ModelOutboxNeighbours m_outboxSide;
    OutboxIncidentSink m_sink;
    IncidentReports m_reports;
    bool m_sharing;
};

} // namespace

IncidentFailure failure(const RepairIncident& incident)
{
    IncidentFailure f;
    f.code = incident.code;
    f.text = incident.error;
    // A null id leaves the field as it was made, so the failure does not carry an all-zero id as
    // if it named a chat.
    if (!incident.chatID.isNull())
        f.chatID = incident.chatID;
    f.outcome = incident.outcome;
    f.durationSeconds = incident.duration;
    if (!incident.reportID.isNull())
        f.reportID = incident.reportID;
    if (incident.finding)
        f.finding = IncidentFailure::Finding{incident.finding->cause, incident.finding->productBug};
    f.agent = incident.agent;
    return f;
}

RepairSession::Request request(const AppModel& model, const ChatRepair& repair, const QString& folder)
{
    RepairSession::Request r = RepairAgents::defaultRequest(repair, folder);
    const QString engineState = model.settings().stateDirURL().toLocalFile();
    const QString instance = InstanceNames::instanceName(folder);
    // Both parts are needed: an empty state folder would make the paths relative to the working
    // directory, and an empty instance name would point at the folder of all instances. With "/s"
    // and "a" the paths become "/s/instances/a" and "/s/undelivered/a".
    if (!engineState.isEmpty() && !instance.isEmpty()) {
        const QString state = QDir(engineState).filePath(QStringLiteral("instances/") + instance);
        if (QFileInfo(state).isDir())
            r.stateFolder = state;
        QStringList readOnly;
        if (const std::optional<QString> engine = SupervisorPaths::engineRoot(); engine && QFileInfo(*engine).isDir())
            readOnly << *engine;
        const QString undelivered = QDir(engineState).filePath(QStringLiteral("undelivered/") + instance);
        if (QFileInfo(undelivered).isDir())
            readOnly << undelivered;
        // This replaces the default request's list even when nothing was found; the default list
        // stays only when the outer condition fails.
        r.readOnly = readOnly;
    }
    r.languageName = AppSettings::languageName(model.settings().interfaceLanguage, QLocale().name());
    return r;
}

RepairAgents* attach(AppModel& model, ChatArea& area, RepairSession::Host host)
{
    ChatAreaRepairs* repairs = area.repairs();
    if (!repairs)
        return nullptr;
    auto* filing = new ReportFiling(model, repairs);
    repairs->setIncidentFiling([filing](const RepairIncident& incident) { filing->file(incident); });
    const QString stateDir = repairs->stateDir();
    // Leftovers are ended before the new agents exist, so this step cannot hit a repair they
    // start.
    RepairAgents::endLeftoverRepairs(stateDir);
    QPointer<AppModel> live(&model);
    auto* agents = new RepairAgents(
        repairs->care(), stateDir,
        [live](const ChatRepair& repair, const QString& folder) {
            return live ? request(*live, repair, folder) : RepairAgents::defaultRequest(repair, folder);
        },
        std::move(host), repairs);
    repairs->setAgent([agents](const ChatRepair& repair, const QString& folder) { return agents->start(repair, folder); });
    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, agents, &RepairAgents::stopRepairs);
    return agents;
}

} // namespace orvane::RepairWiring
