#pragma once

#include <QPointer>

namespace orvane {
class AppModel;
class ChatArea;
class MobileLink;
} // namespace orvane

namespace orvane::app::phone {

// The phone's operations on chats, on its own device record and run choices, and on products.
void registerModelOperations(AppModel& model, MobileLink& link, QPointer<ChatArea> chats);

} // namespace orvane::app::phone
