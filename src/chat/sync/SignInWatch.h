#pragma once

#include <QUuid>

namespace orvane {

class AppModel;
class ChatHolds;
class ChatSyncNeighbours;

// Claude's sign-in that ran out while a chat's session worked: its answer is the login
// prompt instead of an answer. The prompt is hidden, the message it answered is held as
// failed with the chat's sign-in block, and a later real answer lifts the block.
// Main thread.
class SignInWatch final {
public:
    SignInWatch(AppModel& model, ChatHolds& holds, ChatSyncNeighbours& neighbours);

    void check(const QUuid& chatID);

private:
    AppModel& m_model;
    ChatHolds& m_holds;
    ChatSyncNeighbours& m_neighbours;
};

} // namespace orvane
