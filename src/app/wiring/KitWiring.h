#pragma once

#include "kit/ToastStack.h"

namespace orvane {

class AppModel;

// The kit's neighbours, filled from the model: the notices of the toast stack. (What the
// Claude model menu reads and writes the chat area fills: chat/controls/ModelMenuNeighbours.h.)
[[nodiscard]] kit::ToastNeighbours toastNeighbours(AppModel& model);

} // namespace orvane
