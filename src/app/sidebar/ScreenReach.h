#pragma once

#include "core/Route.h"

namespace orvane {
class ChatModel;
}

namespace orvane::app {

// Whether going to the route would show a built screen, the model's stores telling whether
// its product or automation is still there (a gone one shows the all-products or automations
// screen). Main thread only.
[[nodiscard]] bool reachesBuiltScreen(const ChatModel& model, const Route& route);

} // namespace orvane::app
