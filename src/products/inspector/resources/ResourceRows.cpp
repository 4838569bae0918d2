/*
 * Gathers what the inspector shows for each resource of the routed product, and words the texts
 * around it. rows() joins the resolved resources with the inspector's primary project, branches
 * and scanned workspace folders, and yields plain facts in the order the resources were resolved.
 * The other methods work on values passed to them and read no inspector state. Both counted texts
 * go through one helper, so they follow the same plural rule.
 */
#include "products/inspector/resources/ResourceRows.h"

#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "products/ProductLookups.h"
#include "products/inspector/ProductInspector.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace orvane {

namespace {

// The key arrives as a variable, so callers mark the literal with QT_TRANSLATE_NOOP to have it
// collected for translation.
QString counted(const char* key, qint64 n)
{
    // translate() takes an int, so a larger count is cut to the int maximum for choosing the form,
    // while the text shows n itself.
    const int plural = int(std::min<qint64>(n, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, plural), {QString::number(n)});
}

} // namespace

std::vector<ResourceRowFacts> ResourceRows::rows(const ProductInspector& inspector)
{
    std::vector<ResourceRowFacts> out;
    const auto product = inspector.routedProduct();
    // Without a routed product there are no rows, rather than an error.
    if (!product)
        return out;
    const std::optional<QUuid> primary = inspector.primaryProjectID();
    for (const ProductLookups::ResolvedResource& item : ProductLookups(inspector.model()).resolvedResources(*product)) {
        ResourceRowFacts row;
        row.resourceID = item.id;
        row.name = item.resource.name;
        row.kind = item.resource.kind;
        row.access = item.resource.access;
        row.live = item.isLive;
        // The help text falls back in order: the project's path, then a URL that is not empty,
        // then the resource's name. Folder, primary mark and branch are set only in the project
        // case and otherwise keep their defaults.
        if (item.project) {
            row.projectFolder = item.project->path;
            // With no primary project known, no row is marked, because the optional is tested
            // before it is read.
            row.primary = primary && item.project->id == *primary;
            row.branch = inspector.branchOf(item.project->id);
            row.help = item.project->path;
        } else if (item.resource.urlString && !item.resource.urlString->isEmpty()) {
            row.help = *item.resource.urlString;
        } else {
            row.help = item.resource.name;
        }
        // Keyed by the resource's id, not the project's, so a resource without a project can have
        // a workspace too. When there is no entry, row.workspace stays at its default.
        if (const auto found = inspector.workspaceFolders().constFind(item.id); found != inspector.workspaceFolders().constEnd())
            row.workspace = *found;
        out.push_back(std::move(row));
    }
    return out;
}

QString ResourceRows::kindLabel(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Repository: return uiText("Code");
    case ResourceKind::Folder: return uiText("Folder");
    case ResourceKind::Website: return uiText("Website");
    case ResourceKind::Integration: return uiText("Integration");
    }
    // Reached only by a value outside the four kinds, which gets an empty label.
    return {};
}

QString ResourceRows::accessText(ResourceAccess access)
{
    // Only Source asks first; any other access reads as editable, so a new access value would too
    // until it is handled here.
    return access == ResourceAccess::Source ? uiText("Ask before editing") : uiText("Can edit");
}

QStringList ResourceRows::repositoryLines(const FolderConnection& workspace)
{
    QStringList lines;
    const qsizetype n = static_cast<qsizetype>(workspace.folders.size());
    for (qsizetype i = 0; i < std::min<qsizetype>(n, kNamesShown); ++i)
        lines.append(workspace.folders[static_cast<size_t>(i)].name);
    // Strictly more: exactly kNamesShown folders are all named with no closing line, and two above
    // that add "and 2 more".
    if (n > kNamesShown)
        lines.append(counted(QT_TRANSLATE_NOOP("orvane", "and %lld more"), n - kNamesShown));
    return lines;
}

QString ResourceRows::workspaceExplanation(const QString& folderName, qsizetype repositories)
{
    // The count is put into its own plural phrase first and then inserted whole, so the sentence
    // needs no plural forms itself: 4 becomes "4 repositories" before it takes the second place.
    return uiText("%1$@ is a folder holding %2$@. A run cannot start in it — Orvane does not lay a repository over "
                  "other people's repositories.",
                  {folderName, counted(QT_TRANSLATE_NOOP("orvane", "%lld repositories"), repositories)});
}

} // namespace orvane
