#pragma once

#include "kit/ClaudeModelMenu.h"
#include "kit/ToastStack.h"

#include <QUuid>

#include <optional>

namespace orvane {

class AppModel;

// The kit's neighbours, filled from the model: the notices of the toast stack and what the
// Claude model menu reads and writes.
[[nodiscard]] kit::ToastNeighbours toastNeighbours(AppModel& model);
[[nodiscard]] kit::ClaudeModelMenuNeighbours claudeModelMenuNeighbours(AppModel& model);

} // namespace orvane
