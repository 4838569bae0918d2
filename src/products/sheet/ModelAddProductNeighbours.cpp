#include "products/sheet/ModelAddProductNeighbours.h"

#include "agents/workers/WorkspaceScan.h"
#include "core/AppModel.h"
#include "engine/client/OneShotAgents.h"
#include "engine/client/SupervisorClient.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QSet>

namespace orvane {

ModelAddProductNeighbours::ModelAddProductNeighbours(AppModel& model)
    : m_model(model)
{
}

void ModelAddProductNeighbours::scanFolder(const QString& path, QObject* context,
                                           std::function<void(const FolderConnection&)> done)
{
    WorkspaceScan::scan(path, context, std::move(done));
}

ProjectKind ModelAddProductNeighbours::folderKind(const QString& path) const
{
    if (const auto project = m_model.projects().projectAtPath(path))
        return project->kind;
    return ProjectKind::Unknown;
}

void ModelAddProductNeighbours::refreshProject(const Project& project)
{
    ProjectsStore* projects = &m_model.projects();
    const QUuid id = project.id;
    m_model.client().oneShot().gitOrigin(project.path, projects, [projects, id](const OneShotAgents::GitOrigin& origin) {
        projects->setGitFacts(id, origin.origin, origin.defaultBranch);
    });
}

void ModelAddProductNeighbours::restoreRemovedChats(const Product& product)
{
    QSet<QUuid> projectIDs;
    for (const QUuid& id : product.projectIDs())
        projectIDs.insert(id);
    if (projectIDs.isEmpty())
        return;
    for (const Product& removed : m_model.products().removedProductsUsing(projectIDs)) {
        if (removed.id == product.id)
            continue;
        m_model.conversations().moveChats(removed.id, product.id);
        for (const Automation& automation : m_model.automations().automationsOfProduct(removed.id))
            m_model.automations().updateAutomation(automation.id, [&product](Automation& a) { a.productID = product.id; });
        m_model.products().forgetRemoved(removed.id);
    }
}

} // namespace orvane
