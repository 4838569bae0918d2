/*
 * Registers the phone's chat, device and product operations on one endpoint; the chats pointer is
 * moved into the first call because the later ones do not take it.
 */
#include "app/wiring/phone/PhoneModelOperations.h"

#include "app/wiring/phone/PhoneChatOperations.h"
#include "app/wiring/phone/PhoneDeviceOperations.h"
#include "app/wiring/phone/PhoneProductOperations.h"
#include "chat/ChatArea.h"

namespace orvane::app::phone {

void registerModelOperations(AppModel& model, MobileLink& link, QPointer<ChatArea> chats)
{
    registerChatOperations(model, link, std::move(chats));
    registerDeviceOperations(model, link);
    registerProductOperations(model, link);
}

} // namespace orvane::app::phone
