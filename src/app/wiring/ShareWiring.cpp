/*
 * Creates the share server and plugs it into the model's share center, along with the callbacks
 * the center uses to ask about folders, chats and proofs. The callbacks read the model each time
 * they are called, so projects and instances that come later are seen without wiring again.
 * Destruction takes the same links apart while the server still exists.
 */
#include "app/wiring/ShareWiring.h"

#include "app/wiring/AskingChats.h"
#include "core/AppModel.h"
#include "core/services/AutomationDoor.h"
#include "share/ShareCenter.h"
#include "model/common/UiText.h"
#include "persistence/ProjectsStore.h"
#include "share/ShareServer.h"

#include <QDateTime>

namespace orvane::app {

ShareWiring::ShareWiring(AppModel& model)
    : m_model(model)
    , m_server(std::make_unique<ShareServer>())
{
    ShareCenter& shares = model.shares();
    shares.setServer(m_server.get());
    QObject::connect(m_server.get(), &ShareServer::stateChanged, &shares, &ShareCenter::noteServerStateChanged);
    AppModel* owner = &model;
    ShareCenter::Neighbours neighbours;
    neighbours.projectFolders = [owner] {
        QStringList folders;
        for (const Project& project : owner->projects().projects())
            folders << project.path;
        return folders;
    };
    neighbours.instanceFolders = [owner] {
        QStringList folders;
        for (const SupervisorInstance& instance : owner->snapshot().instances)
            folders << instance.projectPath;
        return folders;
    };
    // A token that belongs to no asking chat gives nullopt, not an empty folder.
    neighbours.askingFolder = [owner](const QString& token) -> std::optional<QString> {
        const auto asking = AskingChats::of(*owner, token);
        return asking ? std::optional<QString>(asking->folder) : std::nullopt;
    };
    neighbours.prover = [owner](RequestProof::Refusals refusals) {
        // The clock a writer stamps its request by, as the door's own proofs go.
        return owner->automationDoor().prover(std::move(refusals), QDateTime::currentDateTimeUtc());
    };
    neighbours.agentShared = [owner](const ShareLink& link, const QString& projectName) {
        ToastMessage toast;
        toast.text = uiText("An agent shared “%@” from %@ with the phone.",
                            {link.title, projectName});
        owner->postToast(std::move(toast));
    };
    shares.setNeighbours(std::move(neighbours));
    // Made current last, once the server and the callbacks are in place.
    ShareCenter::setCurrent(&shares);
}

ShareWiring::~ShareWiring()
{
    ShareCenter& shares = m_model.shares();
    // Cleared only if it is still this center, so another one made current since then stays.
    if (ShareCenter::current() == &shares)
        ShareCenter::setCurrent(nullptr);
    // The callbacks go first, then the server stops while the center still holds it, and the
    // pointer is withdrawn before the member frees the server.
    shares.setNeighbours({});
    m_server->stop();
    shares.setServer(nullptr);
}

} // namespace orvane::app
