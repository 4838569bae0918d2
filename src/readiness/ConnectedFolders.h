#pragma once

#include <QStringList>

namespace orvane {

class ProductsStore;
class ProjectsStore;

// For every product in store order, every resource in order that has a registered project:
// that project's folder. Repeats kept; a project that is gone gives nothing.
[[nodiscard]] QStringList connectedFolderPaths(const ProductsStore& products, const ProjectsStore& projects);

} // namespace orvane
