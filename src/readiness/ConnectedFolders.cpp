/*
 * Joins the two stores: products give the order and the project IDs, projects give the path behind
 * each ID. Resources without an ID, unknown IDs and empty paths are skipped.
 */
#include "readiness/ConnectedFolders.h"

#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

namespace orvane {

QStringList connectedFolderPaths(const ProductsStore& products, const ProjectsStore& projects)
{
    QStringList folders;
    for (const Product& product : products.products()) {
        for (const ProductResource& resource : product.resources) {
            if (!resource.projectID)
                continue;
            if (const auto project = projects.project(*resource.projectID); project && !project->path.isEmpty())
                folders.append(project->path);
        }
    }
    return folders;
}

} // namespace orvane
