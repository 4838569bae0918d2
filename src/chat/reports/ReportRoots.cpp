#include "chat/reports/ReportRoots.h"

#include "core/ChatModel.h"
#include "core/TaskReports.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

ReportRoots::ReportRoots(const ChatModel& model)
    : m_model(model)
{
}

QString ReportRoots::itemSlug(const QUuid& id)
{
    return id.toString(QUuid::Id128).left(8).toLower();
}

QString ReportRoots::productSlug(const QUuid& productID)
{
    return QStringLiteral("product-") + itemSlug(productID);
}

bool ReportRoots::isInside(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || folder == QLatin1String("/") || path.isEmpty())
        return false;
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString ReportRoots::reportsFolder() const
{
    return QDir(m_model.settings().stateDirURL().toLocalFile()).filePath(QStringLiteral("reports"));
}

QStringList ReportRoots::projectFolders(const QUuid& productID) const
{
    QStringList folders;
    const auto product = m_model.products().product(productID);
    if (!product)
        return folders;
    for (const ProductResource& resource : product->resources) {
        if (!resource.projectID)
            continue;
        if (const auto project = m_model.projects().project(*resource.projectID); project && !project->path.isEmpty())
            folders.append(project->path);
    }
    return folders;
}

QStringList ReportRoots::confiningFolders(const QUuid& productID) const
{
    QStringList folders{CanonicalPaths::canonicalPath(reportsFolder())};
    for (const QString& folder : projectFolders(productID))
        folders.append(CanonicalPaths::canonicalPath(folder));
    return folders;
}

std::optional<QString> ReportRoots::confined(const QString& path, const QUuid& productID) const
{
    // A relative path would be taken against whatever the current folder is.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    const QString canonical = CanonicalPaths::canonicalPath(path);
    for (const QString& folder : confiningFolders(productID)) {
        if (isInside(canonical, folder))
            return canonical;
    }
    return std::nullopt;
}

QStringList ReportRoots::taskFolderNames(const QUuid& productID) const
{
    QStringList names;
    for (const BacklogTask& task : m_model.backlog().tasks()) {
        if (task.productID != productID)
            continue;
        // A bound key that is not one plain folder name names no folder.
        if (const auto key = TaskReports::reportKey(task))
            names.append(*key);
    }
    return names;
}

QStringList ReportRoots::of(const std::optional<QUuid>& productID, const std::optional<QUuid>& chatID) const
{
    TaskFolders none;
    return of(productID, chatID, none);
}

QStringList ReportRoots::of(const std::optional<QUuid>& productID, const std::optional<QUuid>& chatID,
                            TaskFolders& kept) const
{
    if (!productID)
        return {};
    const QDir reports(reportsFolder());
    QStringList candidates = projectFolders(*productID);
    const quint64 revision = m_model.backlog().revision();
    if (kept.revision != revision || kept.productID != *productID)
        kept = {revision, *productID, taskFolderNames(*productID)};
    for (const QString& name : std::as_const(kept.names))
        candidates.append(reports.filePath(name));
    for (const WorkItem& item : m_model.workItems().items()) {
        if (item.productID == *productID)
            candidates.append(reports.filePath(itemSlug(item.id)));
    }
    candidates.append(reports.filePath(productSlug(*productID)));
    if (chatID) {
        if (const auto chat = m_model.conversations().chat(*chatID); chat && chat->session) {
            for (const QString& path : chat->session->reportPaths) {
                if (const auto inside = confined(path, *productID))
                    candidates.append(*inside);
            }
        }
    }
    QStringList roots;
    for (const QString& candidate : std::as_const(candidates)) {
        if (candidate != QLatin1String("/") && QFileInfo::exists(candidate))
            roots.append(candidate);
    }
    return roots;
}

} // namespace orvane
