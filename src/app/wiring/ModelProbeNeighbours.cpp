#include "app/wiring/ModelProbeNeighbours.h"

#include "core/AppModel.h"
#include "browser/AccountBrowser.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "readiness/ConnectedFolders.h"

namespace orvane {

ModelProbeNeighbours::ModelProbeNeighbours(const AppModel& model)
    : m_model(model)
{
}

EngineInstaller::State ModelProbeNeighbours::engineState() const { return EngineInstaller::state(); }

QStringList ModelProbeNeighbours::connectedFolders() const
{
    return connectedFolderPaths(m_model.products(), m_model.projects());
}

std::optional<AccountFolderChecks::OwnBrowser> ModelProbeNeighbours::ownBrowser() const
{
    if (!m_model.settings().accountBrowserEnabled || !m_model.browser().enabled())
        return std::nullopt;
    // The browser's kept sites are not read here yet: their counts show as none of none.
    return AccountFolderChecks::OwnBrowser{};
}

} // namespace orvane
