#pragma once

#include "phonelink/LiveDTO.h"

#include <QList>

namespace orvane {
class AppModel;
}

namespace orvane::app::phone {

// The live lines of everything that runs now, read off the model: chats whose agent works or
// whose Codex turn is in flight, and engine tasks that work (not twice for a running chat).
// Main thread.
[[nodiscard]] QList<LiveLineDTO> runningWork(AppModel& model);

} // namespace orvane::app::phone
