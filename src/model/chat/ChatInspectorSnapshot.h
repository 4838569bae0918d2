#pragma once

#include "model/chat/ChatProjectInspection.h"
#include "model/work/Evidence.h"

#include <QDateTime>

#include <optional>
#include <vector>

namespace orvane {

// The chat inspector's picture of one chat: its folders with their changes and the git
// evidence of the chat's run. In memory only; no equality.
struct ChatInspectorSnapshot {
    std::vector<ChatProjectInspection> projects;
    std::optional<Evidence> evidence;
    QDateTime loadedAt;

    // What a chat holds before anything has been gathered: no projects, no evidence, and a
    // load date earlier than any real one.
    [[nodiscard]] static const ChatInspectorSnapshot& empty();
};

} // namespace orvane
