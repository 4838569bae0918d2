#pragma once

#include "agents/workers/WorkspaceScan.h"
#include "model/product/ProductResource.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

class ProductInspector;

// What one row of the inspector's "Project context" list shows, worked out from the routed
// product, the shown chat, the engine's live instances and the inspector's last read, so
// the rows are drawn from plain values and redrawn only when one of them changes.
struct ResourceRowFacts {
    QUuid resourceID;
    QString name;
    ResourceKind kind = ResourceKind::Repository;
    ResourceAccess access = ResourceAccess::Workspace;
    // The registered project's folder; empty without a project.
    QString projectFolder;
    bool live = false;
    bool primary = false;
    std::optional<QString> branch;
    // The folder, else the address, else the name.
    QString help;
    // The workspace folder the scan found under this resource.
    std::optional<FolderConnection> workspace;

    [[nodiscard]] bool hasProject() const { return !projectFolder.isEmpty(); }

    // The detail line, left to right: live dot, "Primary", "·", branch, else the kind.
    [[nodiscard]] bool showsSeparator() const { return primary && branch.has_value(); }
    [[nodiscard]] bool showsKindLabel() const { return !primary && !branch.has_value(); }

    bool operator==(const ResourceRowFacts&) const = default;
};

class ResourceRows final {
public:
    // One per resource of the routed product, in its order; none without a routed product.
    [[nodiscard]] static std::vector<ResourceRowFacts> rows(const ProductInspector& inspector);

    [[nodiscard]] static QString kindLabel(ResourceKind kind);
    [[nodiscard]] static QString accessText(ResourceAccess access);

    static constexpr int kNamesShown = 6;
    // The first six repository names, then "and %lld more" for the rest.
    [[nodiscard]] static QStringList repositoryLines(const FolderConnection& workspace);
    // Why a run cannot start in the folder, naming it and how many repositories it holds.
    [[nodiscard]] static QString workspaceExplanation(const QString& folderName, qsizetype repositories);
};

} // namespace orvane
