#pragma once

#include "phone/ActionDTO.h"

#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// One resource of a product as the phone shows it.
struct ResourceDTO {
    QString id;
    QString name;
    QString kind;
    QString kindLabel;
    QString access;
    QString accessLabel;
    std::optional<QString> path;
    std::optional<QString> url;
    std::optional<QString> branch;
    bool primary = false;
    bool live = false;
    std::vector<ActionDTO> actions;
    bool operator==(const ResourceDTO&) const = default;
};

// The answer to the phone's "context.get": a product's resources, and what the endpoint fills
// from the chat's inspection and the product's work. Those other fields are the endpoint's own
// records, held here as it writes them.
struct ContextDTO {
    QString productID;
    std::vector<ResourceDTO> resources;
    QJsonValue changes;
    QJsonValue checks;
    QJsonValue instructions;
    QJsonValue nowAndNext;
    QJsonValue work;
    QJsonValue report;
    QJsonValue chatReports;
    bool operator==(const ContextDTO&) const = default;
};

} // namespace orvane
