#pragma once

#include "kit/ClaudeModelMenu.h"

namespace orvane {

class ChatModel;

// What the Claude model menu reads and writes, over the chats' view of the model: the
// catalogue, each chat's choice (or the defaults') and the changes that rebuild the menu. The
// neighbours do nothing once the model is gone. Main thread only.
[[nodiscard]] kit::ClaudeModelMenuNeighbours claudeModelMenuNeighbours(ChatModel& model);

} // namespace orvane
