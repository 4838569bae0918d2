#pragma once

#include "model/product/Project.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

struct Product;

// Picks the one project a piece of work goes to. Every situation that does not single out one
// project gives no result; callers then ask the user or refuse.
struct ProjectPlacement {
    // Where one product's work may be placed.
    struct Scope {
        std::vector<Project> writable;
        std::vector<Project> readOnly;
        std::optional<QUuid> defaultProjectID;
        bool operator==(const Scope&) const = default;
    };

    enum class ReadOnlyPlaces { NotAllowed, Allowed };

    // The scope of a product: its workspace and source projects in order (ids without a
    // registered project skipped) and its primary project. No product (an id that names
    // none) gives an empty scope.
    [[nodiscard]] static Scope scope(const Product* product, const std::vector<Project>& projects);

    [[nodiscard]] static std::optional<Project> resolve(const std::optional<QString>& hint, const std::optional<Scope>& scope,
                                                        const std::vector<Project>& projects, ReadOnlyPlaces readOnly);
    // The writable projects, then the read-only ones, each id once.
    [[nodiscard]] static std::vector<Project> uniqueProjects(const Scope& scope);
    // The one project whose name and the hint contain one another as whole words (case
    // ignored); none when no project or several match. Empty names and an empty hint match nothing.
    [[nodiscard]] static std::optional<Project> match(const QString& hint, const std::vector<Project>& projects);
};

} // namespace orvane
