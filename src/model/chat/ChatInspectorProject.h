#pragma once

#include "model/product/ProductResource.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// One folder a chat may work in, as the chat inspector names it.
struct ChatInspectorProject {
    // The product's project the folder is, when it is one.
    std::optional<QUuid> id;
    QString name;
    QString path;
    ResourceAccess access = ResourceAccess::Workspace;
    // The product's primary project.
    bool isPrimary = false;

    bool operator==(const ChatInspectorProject&) const = default;
};

} // namespace orvane
