#include "model/product/Product.h"

#include "base/UserCharacters.h"

#include <QStringList>

namespace orvane {

namespace {

std::vector<QUuid> projectsWithAccess(const std::vector<ProductResource>& resources, ResourceAccess access)
{
    std::vector<QUuid> ids;
    for (const ProductResource& resource : resources) {
        if (resource.access == access && resource.projectID)
            ids.push_back(*resource.projectID);
    }
    return ids;
}

} // namespace

std::expected<Product, json::DecodeError> Product::fromJson(const QJsonValue& value, const QDateTime& now)
{
    json::ObjectReader r(value);
    if (!r.ok())
        return std::unexpected(r.error());
    Product product;
    product.id = r.required<QUuid>(QStringLiteral("id"));
    if (!r.ok())
        return std::unexpected(r.error());
    product.name = r.lenient<QString>(QStringLiteral("name"));
    product.summary = r.lenient<QString>(QStringLiteral("summary"));
    product.resources = r.keptList<ProductResource>(QStringLiteral("resources"));
    product.pinned = r.lenient<bool>(QStringLiteral("pinned"), false);
    product.addedAt = r.lenient<QDateTime>(QStringLiteral("addedAt"), now);
    product.lastOpenedAt = r.lenientOptional<QDateTime>(QStringLiteral("lastOpenedAt"));
    product.lastWorkedAt = r.lenientOptional<QDateTime>(QStringLiteral("lastWorkedAt"));
    if (!product.lastWorkedAt)
        product.lastWorkedAt = product.lastOpenedAt;
    product.brief = r.lenient<QString>(QStringLiteral("brief"));
    product.legacyDecisions = r.keptList<ProductDecision>(
        QStringLiteral("decisions"), [&now](const QJsonValue& v) { return ProductDecision::fromJson(v, now); });
    product.iconPath = r.lenientOptional<QString>(QStringLiteral("iconPath"));
    product.iconScanned = r.lenient<bool>(QStringLiteral("iconScanned"), false);
    product.unread = r.unread();
    return product;
}

std::expected<Product, json::DecodeError> Product::fromJson(const QJsonValue& value)
{
    return fromJson(value, json::wholeSeconds(QDateTime::currentDateTimeUtc()));
}

QJsonObject Product::toJson() const
{
    json::ObjectWriter w;
    w.set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("summary"), summary)
        .set(QStringLiteral("pinned"), pinned)
        .set(QStringLiteral("addedAt"), addedAt)
        .set(QStringLiteral("lastOpenedAt"), lastOpenedAt)
        .set(QStringLiteral("lastWorkedAt"), lastWorkedAt)
        .set(QStringLiteral("brief"), brief)
        .set(QStringLiteral("iconPath"), iconPath)
        .set(QStringLiteral("iconScanned"), iconScanned)
        .set(QStringLiteral("resources"), resources)
        .set(QStringLiteral("decisions"), legacyDecisions);
    return unread.restore(w.object());
}

std::vector<QUuid> Product::projectIDs() const
{
    std::vector<QUuid> ids;
    for (const ProductResource& resource : resources) {
        if (resource.projectID)
            ids.push_back(*resource.projectID);
    }
    return ids;
}

std::vector<QUuid> Product::workspaceProjectIDs() const
{
    return projectsWithAccess(resources, ResourceAccess::Workspace);
}

std::vector<QUuid> Product::sourceProjectIDs() const
{
    return projectsWithAccess(resources, ResourceAccess::Source);
}

std::optional<QUuid> Product::primaryProjectID() const
{
    for (const ProductResource& resource : resources) {
        if (resource.access == ResourceAccess::Workspace && resource.kind == ResourceKind::Repository) {
            // Only the first workspace repository is looked at, even when it has no project.
            if (resource.projectID)
                return resource.projectID;
            break;
        }
    }
    const std::vector<QUuid> workspace = workspaceProjectIDs();
    if (workspace.empty())
        return std::nullopt;
    return workspace.front();
}

std::optional<ResourceAccess> Product::accessForProject(const QUuid& projectID) const
{
    for (const ProductResource& resource : resources) {
        if (resource.projectID && *resource.projectID == projectID)
            return resource.access;
    }
    return std::nullopt;
}

QString Product::initials() const
{
    const QStringList words = name.split(QChar(u' '), Qt::SkipEmptyParts);
    QString result;
    if (words.size() < 2)
        result = UserCharacters::head(name, 1);
    else
        result = UserCharacters::head(words.at(0), 1) + UserCharacters::head(words.at(1), 1);
    return result.toUpper();
}

} // namespace orvane
