#pragma once

namespace orvane {
class AppModel;
} // namespace orvane

namespace orvane::app {

// Hands the model's browser the engine instances of the current snapshot, each titled by the
// first chat bound to it; the chats' engine instances are found through the chat area. Main
// thread only.
void wireBrowserRuns(AppModel& model);

} // namespace orvane::app
