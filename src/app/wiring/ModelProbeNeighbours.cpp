#include "app/wiring/ModelProbeNeighbours.h"

#include "core/AppModel.h"
#include "browser/AccountBrowser.h"
#include "browser/BrowserSite.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "readiness/ConnectedFolders.h"

#include <algorithm>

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
    const AccountBrowser& browser = m_model.browser();
    if (!m_model.settings().accountBrowserEnabled || !browser.enabled() || !browser.chrome())
        return std::nullopt;
    AccountFolderChecks::OwnBrowser own;
    own.program = *browser.chrome();
    own.sites = int(browser.sites().size());
    own.signedIn = int(std::count_if(browser.sites().begin(), browser.sites().end(),
                                     [](const BrowserSite& site) { return site.signedInAt.has_value(); }));
    return own;
}

} // namespace orvane
