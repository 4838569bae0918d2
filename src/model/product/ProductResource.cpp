#include "model/product/ProductResource.h"

#include "model/common/Json.h"

namespace orvane {

ResourceAccess ProductResource::readAccess(const QJsonValue& value)
{
    if (value.isUndefined() || value.isNull())
        return ResourceAccess::Workspace;
    if (value.isString()) {
        if (auto access = enumFromRaw<ResourceAccess>(value.toString()))
            return *access;
    }
    return ResourceAccess::Source;
}

std::optional<ProductResource> ProductResource::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    json::ObjectReader r(value.toObject());
    ProductResource resource;
    resource.id = r.lenientOptional<QUuid>(QStringLiteral("id")).value_or(QUuid::createUuid());
    resource.name = r.lenient<QString>(QStringLiteral("name"));
    resource.kind = r.lenient<ResourceKind>(QStringLiteral("kind"), ResourceKind::Repository);
    const QString access = QStringLiteral("access");
    resource.access = r.lenient<ResourceAccess>(access, readAccess(r.raw(access)));
    resource.projectID = r.lenientOptional<QUuid>(QStringLiteral("projectID"));
    resource.urlString = r.lenientOptional<QString>(QStringLiteral("urlString"));
    resource.note = r.lenient<QString>(QStringLiteral("note"));
    resource.unread = r.unread();
    return resource;
}

QJsonObject ProductResource::toJson() const
{
    return unread.restore(json::ObjectWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("access"), access)
        .set(QStringLiteral("projectID"), projectID)
        .set(QStringLiteral("urlString"), urlString)
        .set(QStringLiteral("note"), note));
}

} // namespace orvane
