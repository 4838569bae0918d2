#pragma once

#include "model/common/Json.h"
#include "model/common/RawEnum.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

namespace orvane {

enum class ResourceKind { Repository, Folder, Website, Integration };

// Whether work may write into the folder a resource points to.
enum class ResourceAccess { Workspace, Source };

template <>
struct EnumTraits<ResourceKind> {
    static constexpr std::array table{
        EnumEntry<ResourceKind>{ResourceKind::Repository, "repository"},
        EnumEntry<ResourceKind>{ResourceKind::Folder, "folder"},
        EnumEntry<ResourceKind>{ResourceKind::Website, "website"},
        EnumEntry<ResourceKind>{ResourceKind::Integration, "integration"},
    };
};

template <>
struct EnumTraits<ResourceAccess> {
    static constexpr std::array table{
        EnumEntry<ResourceAccess>{ResourceAccess::Workspace, "workspace"},
        EnumEntry<ResourceAccess>{ResourceAccess::Source, "source"},
    };
};

// One resource of a product: a repository or folder (usually standing for a registered
// project), a web site or an integration.
struct ProductResource {
    QUuid id;
    QString name;
    ResourceKind kind = ResourceKind::Repository;
    ResourceAccess access = ResourceAccess::Workspace;
    std::optional<QUuid> projectID;
    std::optional<QString> urlString;
    QString note;
    // What was read but could not be held (an unknown access word, ...), written back unchanged.
    json::Unread unread;

    // Any JSON object decodes; every key has a fallback. A missing "id" draws a new random
    // id at every reading. Anything else is not a resource.
    [[nodiscard]] static std::optional<ProductResource> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    // "access" read safely: a missing value is the old default `workspace`, but a value that
    // is present and not exactly "workspace" (a miscased or unknown word, another type) reads
    // as `source`, so a damaged file never makes a read-only folder writable. The word is
    // written back as it was found while the access is left alone.
    [[nodiscard]] static ResourceAccess readAccess(const QJsonValue& value);

    bool operator==(const ProductResource&) const = default;
};

} // namespace orvane
