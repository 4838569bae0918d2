#pragma once

#include <QString>
#include <QUuid>

#include <functional>

namespace orvane {

class ChatModel;
class ChatHolds;
class ChatResend;

// The user's answer to an API key Claude Code was told not to use: its configuration
// approves the key of the environment the sessions run with, and the message the chat's
// sign-in block holds goes out again. Main thread.
class KeyApproval final {
public:
    // Records the key as approved in Claude Code's configuration; true when written.
    using Approve = std::function<bool(const QString& key)>;

    // The configuration in the user's home folder.
    [[nodiscard]] static Approve defaults();

    // Acts only while the chat's block is a refused key that holds the entry.
    static void answer(ChatModel& model, ChatHolds& holds, ChatResend& resend, const QUuid& entryID,
                       const QUuid& chatID, const Approve& approve = defaults());
};

} // namespace orvane
