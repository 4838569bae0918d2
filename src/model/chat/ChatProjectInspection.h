#pragma once

#include "model/chat/ChatFileChange.h"
#include "model/chat/ChatInspectorProject.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

// What has changed under git in one folder of a chat. Identified by its project's path.
struct ChatProjectInspection {
    ChatInspectorProject project;
    // False: `branch` is absent and `changes` empty.
    bool isGitRepository = false;
    // The branch, or the short commit id when none is checked out.
    std::optional<QString> branch;
    // In the order git lists them.
    std::vector<ChatFileChange> changes;

    [[nodiscard]] const QString& identity() const { return project.path; }

    // The inspections that have changes, in the same order.
    [[nodiscard]] static std::vector<ChatProjectInspection> withChanges(const std::vector<ChatProjectInspection>& all);

    bool operator==(const ChatProjectInspection&) const = default;
};

} // namespace orvane
