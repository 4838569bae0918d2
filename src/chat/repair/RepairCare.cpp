#include "chat/repair/RepairCare.h"

#include "chat/repair/RepairProcess.h"
#include "engine/process/ProcessTreeStop.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace orvane {

RepairCare::RepairCare(RepairCareNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
{
}

QString RepairCare::toastKey(const QUuid& chatID)
{
    return QStringLiteral("repair.") + json::uuidText(chatID).toUpper();
}

std::optional<ChatRepair> RepairCare::repair(const QUuid& chatID) const
{
    const auto it = m_repairs.constFind(chatID);
    return it == m_repairs.cend() ? std::nullopt : std::optional<ChatRepair>(*it);
}

void RepairCare::setRepair(const ChatRepair& repair)
{
    m_repairs.insert(repair.chatID, repair);
    emit repairsChanged();
}

void RepairCare::startRepair(const QUuid& chatID)
{
    const auto it = m_repairs.find(chatID);
    if (it == m_repairs.end())
        return;
    using Kind = ChatRepair::Phase::Kind;
    if (it->phase.kind == Kind::Verifying || it->phase.kind == Kind::Running)
        return;
    const std::optional<Project> project = m_neighbours.project(chatID);
    if (!project)
        return;
    ChatRepair started = *it;
    started.phase = ChatRepair::Phase::running();
    started.startedAt = m_neighbours.now();
    started.detail.reset();
    std::shared_ptr<ProcessTreeStop> child = m_neighbours.startAgent(started, project->folder);
    if (!child)
        return;
    m_children.insert(chatID, std::move(child));
    *it = started;
    m_attempts.insert(json::uuidText(chatID).toUpper() + u'|' + started.fingerprint, *started.startedAt);
    ToastMessage toast;
    toast.key = toastKey(chatID);
    toast.title = uiText("Orvane is fixing what stopped the message");
    toast.text = started.resendable
        ? uiText("Codex is looking for the cause in “%@”. Once it is fixed, the message goes again.", {project->name})
        : uiText("Codex is looking for the cause in “%@”. The message may already have arrived, so it will not be "
                 "sent again by itself.",
                 {project->name});
    toast.inProgress = true;
    ToastAction stop;
    stop.title = uiText("Stop");
    QPointer<RepairCare> self(this);
    stop.perform = [self, chatID] {
        if (self)
            self->stopRepair(chatID);
    };
    toast.actions.append(std::move(stop));
    m_neighbours.postToast(std::move(toast));
    emit repairsChanged();
}

void RepairCare::stopRepair(const QUuid& chatID)
{
    const auto it = m_repairs.constFind(chatID);
    if (it == m_repairs.cend() || it->phase.kind != ChatRepair::Phase::Kind::Running)
        return;
    if (const QString stateDir = m_neighbours.stateDir(); !stateDir.isEmpty()) {
        const QString pidFile = RepairProcess::pidFilePath(stateDir, it->incidentID);
        QDir().mkpath(QFileInfo(pidFile).absolutePath());
        QFile marker(RepairProcess::cancelMarkerPath(pidFile));
        if (marker.open(QIODevice::WriteOnly))
            marker.close();
        // The agent this launch started goes through the runner that holds it; a pid from the
        // file (an agent of an earlier launch) only while it still names the recorded process.
        if (const std::shared_ptr<ProcessTreeStop> child = m_children.value(chatID))
            child->request();
        else
            RepairProcess::terminate(pidFile);
    } else if (const std::shared_ptr<ProcessTreeStop> child = m_children.value(chatID)) {
        child->request();
    }
}

void RepairCare::dismissRepair(const QUuid& chatID)
{
    const auto it = m_repairs.constFind(chatID);
    if (it == m_repairs.cend())
        return;
    if (it->phase.kind == ChatRepair::Phase::Kind::Running)
        stopRepair(chatID);
    remove(chatID);
}

void RepairCare::resendAfterRepair(const QUuid& chatID)
{
    const std::optional<ChatRepair> found = repair(chatID);
    if (!found)
        return;
    remove(chatID);
    m_neighbours.resend(found->entryID);
}

void RepairCare::remove(const QUuid& chatID)
{
    m_repairs.remove(chatID);
    m_children.remove(chatID);
    m_neighbours.dismissToasts(toastKey(chatID));
    emit repairsChanged();
}

} // namespace orvane
