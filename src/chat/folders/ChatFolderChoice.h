#pragma once

#include "model/product/Project.h"

#include <QString>

namespace orvane {

// One folder of its product a chat may work in, identified by its project's id.
struct ChatFolderChoice {
    Project project;
    // The product resource's name, or the project's when that is blank.
    QString name;
    // Offered by a resource with access "source": the agent reads it, but no chat works in it.
    bool asksBeforeEditing = false;

    bool operator==(const ChatFolderChoice&) const = default;
};

} // namespace orvane
