#pragma once

#include <QUuid>

#include <optional>

namespace orvane {

class ChatModel;
class ChatHolds;
class ChatSyncNeighbours;

// Claude's sign-in that ran out while a chat's session worked, or the API key of its
// environment that the user told Claude Code not to use: its answer is the login prompt
// instead of an answer. The prompt is hidden, the message it answered is held as failed with
// the chat's sign-in block (naming which of the two it is), and a later real answer lifts
// the block.
// Main thread.
class SignInWatch final {
public:
    SignInWatch(ChatModel& model, ChatHolds& holds, ChatSyncNeighbours& neighbours);

    void check(const QUuid& chatID);
    // The message the chat's sign-in block holds failed, if any.
    [[nodiscard]] std::optional<QUuid> heldMessage(const QUuid& chatID) const;

private:
    ChatModel& m_model;
    ChatHolds& m_holds;
    ChatSyncNeighbours& m_neighbours;
};

} // namespace orvane
