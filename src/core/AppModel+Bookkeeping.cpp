/*
 * Answers two questions from data already held: whether a task's launch failed within the last ten
 * minutes, and which product lists the project found at a folder. Neither method changes the
 * model.
 */
#include "core/AppModel.h"

#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

namespace orvane {


bool AppModel::launchFailedRecently(const QUuid& taskID) const
{
    const auto failed = m_launchFailures.constFind(taskID);
    if (failed == m_launchFailures.cend())
        return false;
    // An age of 599,999 ms still counts as recent, 600,000 ms does not.
    return failed.value().msecsTo(now()) < 600'000;
}

std::optional<std::pair<QUuid, QString>> AppModel::productOwningFolder(const QString& folder, const ProjectsStore& projects,
                                                                         const ProductsStore& products)
{
    const auto project = projects.projectAtPath(folder);
    if (!project)
        return std::nullopt;
    // The first product in the store's order wins; the pair holds that product's id but the
    // project's name.
    for (const Product& product : products.products()) {
        for (const ProductResource& resource : product.resources) {
            if (resource.projectID == project->id)
                return std::pair{product.id, project->name};
        }
    }
    return std::nullopt;
}

} // namespace orvane
