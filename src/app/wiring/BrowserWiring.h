#pragma once

#include "browser/AccountBrowser.h"
#include "model/chat/Chat.h"
#include "model/snapshot/EngineInstance.h"

#include <QList>

#include <vector>

namespace orvane {
class AppModel;
class MobileLink;
} // namespace orvane

namespace orvane::app {

// The engine instances as the browser's run refresh takes them, in snapshot order, each
// titled by the first chat in stored order whose session binding leads to it.
[[nodiscard]] std::vector<AccountBrowser::Instance> browserInstances(const std::vector<SupervisorInstance>& instances,
                                                                     const QList<Chat>& chats);

// Hands the model's browser the engine instances of the current snapshot and the model's notices.
// Main thread only.
// With `phones`, a sign-in asked or answered is shown to the phones soon.
void wireBrowserRuns(AppModel& model, MobileLink* phones = nullptr);

class SurfaceFactory;
// The browser screen for the route `browser`: its switch is the setting, its section the
// model's browser.
void registerBrowserScreen(SurfaceFactory& factory);

} // namespace orvane::app
