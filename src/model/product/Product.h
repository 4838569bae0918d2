#pragma once

#include "model/common/Json.h"
#include "model/product/ProductDecision.h"
#include "model/product/ProductResource.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// What the user works on: a named group of resources, some of which stand for project folders.
// The rules below depend on the order of `resources` (the order they were added in).
struct Product {
    QUuid id;
    QString name;
    QString summary;
    std::vector<ProductResource> resources;
    bool pinned = false;
    QDateTime addedAt;
    std::optional<QDateTime> lastOpenedAt;
    std::optional<QDateTime> lastWorkedAt;
    QString brief;
    std::vector<ProductDecision> legacyDecisions;
    std::optional<QString> iconPath;
    bool iconScanned = false;

    // What was read but could not be held (elements of "resources" and "decisions" that were
    // not objects), written back at their places, so one damaged element does not cost the
    // product all its resources.
    json::Unread unread;

    // Only a missing or unreadable "id" fails; every other key falls back silently. `now` is
    // the time of reading, used where "addedAt" (or a decision's "at") is missing.
    [[nodiscard]] static std::expected<Product, json::DecodeError> fromJson(const QJsonValue& value, const QDateTime& now);
    [[nodiscard]] static std::expected<Product, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    // Every project id of the resources, in order, repeats kept.
    [[nodiscard]] std::vector<QUuid> projectIDs() const;
    [[nodiscard]] std::vector<QUuid> workspaceProjectIDs() const;
    [[nodiscard]] std::vector<QUuid> sourceProjectIDs() const;
    [[nodiscard]] std::optional<QUuid> primaryProjectID() const;
    // The access of the first resource that stands for the project; absent when none does.
    [[nodiscard]] std::optional<ResourceAccess> accessForProject(const QUuid& projectID) const;
    // The monogram: first characters of the first two words (split at U+0020 only), upper-cased.
    [[nodiscard]] QString initials() const;

    bool operator==(const Product&) const = default;
};

} // namespace orvane
