/*
 * Runs two one-time passes over the product list: one gives projects products of their own, the
 * other empties product summaries that equal the title of a project kind. Both take the same
 * course: stop if the flag file holds true, stop with the flag untouched if the stored data was
 * not read well enough, change the list through setProducts, write it, then set the flag. A pass
 * that stops for unreadable data is therefore tried again on a later call.
 */
#include "persistence/ProductsStore.h"

#include "model/common/Log.h"
#include "model/product/ProjectKind.h"
#include "persistence/ProjectsStore.h"

#include <algorithm>

namespace orvane {

bool ProductsStore::flagDone(const JSONFile<bool>& flag)
{
    // Missing, unreadable, or false: not done yet.
    const LoadResult<bool> loaded = flag.load();
    return loaded.value.value_or(false);
}

void ProductsStore::adoptProjects(const ProjectsStore& projects)
{
    if (flagDone(m_migrationFlag))
        return;
    // Only Corrupt stops the pass, not Missing, so a first start with no files and no projects
    // goes straight on to setting the flag.
    if (m_loadStatus == LoadStatus::Corrupt || !m_unreadable.empty() || projects.loadStatus() == LoadStatus::Corrupt
        || projects.unreadableCount() > 0) {
        qCWarning(lcState, "not adopting projects as products this time: products or projects were not read whole");
        return;
    }
    if (!projects.projects().empty()) {
        for (const Project& project : projects.sortedProjects()) {
            // Sees the products added earlier in this pass.
            if (productForProject(project.id))
                continue;
            ProductResource resource;
            resource.id = QUuid::createUuid();
            resource.name = project.name;
            resource.kind = project.kind == ProjectKind::Unknown ? ResourceKind::Folder : ResourceKind::Repository;
            resource.access = ResourceAccess::Workspace;
            resource.projectID = project.id;

            Product product;
            product.id = QUuid::createUuid();
            product.name = project.name;
            product.resources = {resource};
            product.pinned = project.pinned;
            product.addedAt = project.addedAt;
            product.brief = project.notes;

            // Stored one at a time because productForProject searches m_products. Each round sends
            // its own productsChanged, while the file write waits for the end of the loop.
            std::vector<Product> list = m_products;
            list.push_back(std::move(product));
            setProducts(std::move(list));
        }
        saveProducts();
    }
    // Written whatever became of the products write: the products stay in memory and reach
    // the file with its next write.
    m_migrationFlag.save(true);
}

void ProductsStore::cleanGeneratedSummaries()
{
    if (flagDone(m_summaryCleanupFlag))
        return;
    if (m_loadStatus == LoadStatus::Corrupt) {
        qCWarning(lcState, "not cleaning product summaries this time: products.json was not readable");
        return;
    }
    const auto kinds = allCases<ProjectKind>();
    std::vector<Product> list = m_products;
    bool emptied = false;
    for (Product& product : list) {
        // The whole text must equal a title, so a summary with even one word added is kept.
        const bool generated = std::any_of(kinds.begin(), kinds.end(),
                                           [&product](ProjectKind kind) { return product.summary == title(kind); });
        if (generated) {
            product.summary.clear();
            emptied = true;
        }
    }
    if (emptied) {
        setProducts(std::move(list));
        saveProducts();
    }
    m_summaryCleanupFlag.save(true);
}

} // namespace orvane
