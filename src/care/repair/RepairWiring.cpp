/*
 * Connects the repair agents to a chat area and builds the request a repair runs with. attach
 * looks up the area's ChatAreaRepairs child, which must already exist, ends leftovers recorded
 * under its state folder, then creates the RepairAgents and registers the callback that starts
 * them. The agents receive a function that calls request, so folders and language are read when it
 * is called, not at attach time.
 */
#include "care/repair/RepairWiring.h"

#include "care/repair/RepairAgents.h"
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

RepairSession::Request request(const AppModel& model, const ChatRepair& repair, const QString& folder)
{
    RepairSession::Request r = RepairAgents::defaultRequest(repair, folder);
    const QString engineState = model.settings().stateDirURL().toLocalFile();
    const QString instance = InstanceNames::instanceName(folder);
    // With no local state folder or no instance name, stateFolder and readOnly stay as
    // defaultRequest left them.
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
        // Replaces the list from defaultRequest, even with an empty one when neither folder
        // exists.
        r.readOnly = readOnly;
    }
    r.languageName = AppSettings::languageName(model.settings().interfaceLanguage, QLocale().name());
    return r;
}

RepairAgents* attach(AppModel& model, ChatArea& area, RepairSession::Host host)
{
    auto* repairs = area.findChild<ChatAreaRepairs*>();
    if (!repairs)
        return nullptr;
    const QString stateDir = repairs->stateDir();
    RepairAgents::endLeftoverRepairs(stateDir);
    // The closure may outlive the model; QPointer becomes null when the model is destroyed, and
    // the default request is used instead of a dangling reference.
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
