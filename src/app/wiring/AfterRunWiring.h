#pragma once

#include "automations/closing/AfterRunWork.h"

#include <QString>

#include <functional>

namespace orvane {
struct Chat;
class AppModel;
class AutomationArea;
class ChatArea;
} // namespace orvane

namespace orvane::app {

// The work after a run in the running application: its neighbours taken from the model,
// the running chats and the desktop; its operations offered to the conversation view and
// to Claude deliveries. The area and the chats are made later than this work, so both are
// asked for when needed (a missing one does nothing). Main thread.
class AfterRunWiring final {
public:
    [[nodiscard]] static AfterRunWork make(AppModel& model, std::function<AutomationArea*()> area,
                                           std::function<ChatArea*()> chats);
    // Offers the run and chat-copy operations and the copies of deliveries to `model`'s chats;
    // a refused start of a run's chat goes to `runStartRefusal` (none: nothing).
    static void offer(AppModel& model, const AfterRunWork& work,
                      std::function<void(const Chat& chat, int exitStatus, const QString& output)> runStartRefusal = {});
};

} // namespace orvane::app
