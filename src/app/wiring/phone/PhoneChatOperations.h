#pragma once

#include <QPointer>

namespace orvane {
class AppModel;
class ChatArea;
class MobileLink;
} // namespace orvane

namespace orvane::app::phone {

// How long "entry.takeBack" waits for the chats to hand the message back before it answers
// "stale": a take-back the chats refuse silently never calls back.
inline constexpr int kTakeBackWaitMs = 30000;

// The phone's operations on the product chats: create, send, stop, rename, archive, pin,
// retry and take back messages, and list a chat's slash commands. Each goes through the
// operation a desktop click uses; with the chats gone (the run ending), it answers
// "Orvane is starting.". Main thread only.
void registerChatOperations(AppModel& model, MobileLink& link, QPointer<ChatArea> chats,
                            int takeBackWaitMs = kTakeBackWaitMs);

} // namespace orvane::app::phone
