#pragma once

#include "model/chat/DeliveryMode.h"
#include "model/common/Json.h"
#include "model/product/ProjectKind.h"

#include <QDateTime>
#include <QDir>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// One folder the application knows, usually a git repository a product's resources point to.
struct Project {
    QUuid id;
    QString name;
    QString path;
    ProjectKind kind = ProjectKind::Unknown;
    std::optional<DeliveryMode> delivery;
    std::vector<QString> stacks;
    bool pinned = false;
    QDateTime addedAt;
    QString notes;
    std::optional<QString> gitRemote;
    std::optional<QString> defaultBranch;
    // User configuration only (set at registration from the kind, or by the user); it is run
    // through the shell later, so it is never taken from a repository's content.
    std::optional<QString> buildCommand;

    // Strict: a missing required key, a wrong type or an unknown "kind" or "delivery" text fails
    // the whole project. A null optional reads as absent.
    [[nodiscard]] static std::expected<Project, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    // The path with the home folder shortened to "~", only at a folder boundary: the home folder
    // itself, or a path inside it ("/home/meow" is not inside "/home/me").
    [[nodiscard]] QString displayPath(const QString& home = QDir::homePath()) const;

    // Keys this version does not know and values it could not read, written back unchanged.
    json::Unread unread;

    bool operator==(const Project&) const = default;
};

// Combines all twelve fields (an optional adds its presence, a list its length first).
[[nodiscard]] size_t qHash(const Project& project, size_t seed = 0) noexcept;

} // namespace orvane
