#include "care/repair/RepairAgents.h"

#include "chat/repair/RepairCare.h"
#include "chat/repair/RepairProcess.h"
#include "engine/process/ProcessTreeStop.h"

#include <QDir>
#include <QFile>
#include <QPointer>

namespace orvane {

RepairAgents::RepairAgents(RepairCare& care, QString stateDir, RequestFor requestFor, RepairSession::Host host,
                           QObject* parent)
    : QObject(parent)
    , m_care(care)
    , m_stateDir(std::move(stateDir))
    , m_requestFor(requestFor ? std::move(requestFor) : RequestFor(&RepairAgents::defaultRequest))
    , m_host(std::move(host))
{
}

RepairSession::Request RepairAgents::defaultRequest(const ChatRepair& repair, const QString& folder)
{
    RepairSession::Request r;
    r.errorText = repair.error;
    r.operation = QStringLiteral("sending a message to the project's chat. Orvane starts the Corvathane engine in this "
                                 "folder and hands the message to Claude Code.");
    r.folder = folder;
    r.preferClaude = repair.agent == ChatRepair::Agent::Claude;
    return r;
}

std::shared_ptr<ProcessTreeStop> RepairAgents::start(const ChatRepair& repair, const QString& folder)
{
    if (m_stateDir.isEmpty())
        return nullptr;
    auto stop = std::make_shared<ProcessTreeStop>();
    const QString pidFile = RepairProcess::pidFilePath(m_stateDir, repair.incidentID);
    QFile::remove(RepairProcess::cancelMarkerPath(pidFile));
    m_runs.insert(repair.incidentID, stop);
    QPointer<RepairCare> care(&m_care);
    QPointer<RepairAgents> self(this);
    const QUuid chatID = repair.chatID;
    const QUuid incidentID = repair.incidentID;
    RepairSession::run(
        m_requestFor(repair, folder), pidFile, {}, stop, this,
        [self, care, chatID, incidentID, pidFile](const RepairSession::Outcome& outcome) {
            QFile::remove(pidFile);
            QFile::remove(RepairProcess::cancelMarkerPath(pidFile));
            if (self)
                self->m_runs.remove(incidentID);
            if (care)
                care->finishRepair(chatID, incidentID, outcome);
        },
        m_host);
    return stop;
}

void RepairAgents::stopRepairs()
{
    for (auto it = m_runs.cbegin(); it != m_runs.cend(); ++it)
        RepairSession::cancel(RepairProcess::pidFilePath(m_stateDir, it.key()), it.value());
}

int RepairAgents::endLeftoverRepairs(const QString& stateDir)
{
    if (stateDir.isEmpty())
        return 0;
    const QDir dir(QDir(stateDir).filePath(QStringLiteral("repairs")));
    int ended = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.pid")}, QDir::Files)) {
        const QString pidFile = dir.filePath(name);
        if (RepairProcess::terminate(pidFile))
            ++ended;
        QFile::remove(pidFile);
        QFile::remove(RepairProcess::cancelMarkerPath(pidFile));
    }
    for (const QString& name : dir.entryList({QStringLiteral("*.pid.cancelled")}, QDir::Files))
        QFile::remove(dir.filePath(name));
    return ended;
}

} // namespace orvane
