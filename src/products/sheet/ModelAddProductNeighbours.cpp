/*
 * Answers the add product sheet by handing each request to the workspace scanner, the project
 * store, the git lookup or the product removal code. Only a reference to the model is held, so the
 * model must outlive this object. Folder scans report to the caller's `done`, while git facts go
 * straight into the project store.
 */
#include "products/sheet/ModelAddProductNeighbours.h"

#include "agents/workers/WorkspaceScan.h"
#include "core/ChatModel.h"
#include "engine/client/OneShotAgents.h"
#include "persistence/ProjectsStore.h"
#include "products/EngineParts.h"
#include "products/ProjectFacts.h"
#include "products/sheet/ProductRemoval.h"

namespace orvane {

ModelAddProductNeighbours::ModelAddProductNeighbours(ChatModel& model)
    : m_model(model)
{
}

void ModelAddProductNeighbours::scanFolder(const QString& path, QObject* context,
                                           std::function<void(const FolderConnection&)> done)
{
    WorkspaceScan::scan(path, context, std::move(done));
}

void ModelAddProductNeighbours::walkFolder(const QString& path, QObject* context,
                                           std::function<void(const FolderConnection&)> done)
{
    WorkspaceScan::walk(path, context, std::move(done));
}

ProjectKind ModelAddProductNeighbours::folderKind(const QString& path) const
{
    // A registered project's kind wins, even when it is `Unknown`; detection runs only for a path
    // no project has.
    if (const auto project = m_model.projects().projectAtPath(path))
        return project->kind;
    return ProjectFacts::detectKind(path).first;
}

void ModelAddProductNeighbours::refreshProject(const Project& project)
{
    // The callback holds the store and the id, not this object or `project`, so either may be gone
    // when the answer comes.
    ProjectsStore* projects = &m_model.projects();
    const QUuid id = project.id;
    oneShotAgents(m_model).gitOrigin(project.path, projects, [projects, id](const OneShotAgents::GitOrigin& origin) {
        projects->setGitFacts(id, origin.origin, origin.defaultBranch);
    });
}

void ModelAddProductNeighbours::restoreRemovedChats(const Product& product)
{
    ProductRemoval::restoreRemovedChats(m_model, product);
}

} // namespace orvane
