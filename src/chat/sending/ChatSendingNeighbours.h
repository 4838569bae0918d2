#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

struct Chat;
struct RunChoices;

// What a chat notice hands to the repair of undelivered messages.
struct ChatRepairRequest {
    QUuid chatID;
    QString text;
    std::optional<QString> errorKey;
    int mode = 2;
    // The message that failed; none for failures that are not about a message (a stop, a
    // report), which never lead to a message being sent again.
    std::optional<QUuid> entryID;

    // The repair may send the message again by itself.
    [[nodiscard]] bool mayResend() const { return mode == 0 && entryID.has_value(); }

    bool operator==(const ChatRepairRequest&) const = default;
};

// The services of other areas that sending a message uses: foreman proposals, automation
// runs, folder moves and run care. Their areas fill them in; until then each does nothing.
// Main thread.
class ChatSendingNeighbours {
public:
    virtual ~ChatSendingNeighbours() = default;

    // Removes the chat's foreman proposals still waiting for the user's confirmation.
    virtual void withdrawPendingProposals(const QUuid& chatID, const QUuid& productID)
    {
        (void)chatID;
        (void)productID;
    }
    // The refusal text when a newer run of the chat's automation works in its folder.
    virtual std::optional<QString> newerRunRefusal(const Chat& chat)
    {
        (void)chat;
        return std::nullopt;
    }
    // The continuation note a chat moved to another folder owes the agent with this message.
    virtual std::optional<QString> folderMoveHandoff(const QUuid& chatID, const QUuid& messageID)
    {
        (void)chatID;
        (void)messageID;
        return std::nullopt;
    }
    // A Claude delivery starts in the chat with these run choices.
    virtual void claudeDeliveryStarted(const QUuid& chatID, const RunChoices& choices)
    {
        (void)chatID;
        (void)choices;
    }
    // Records the failure for the repair of undelivered messages; mode 2 never reaches it.

    virtual void repairDelivery(const ChatRepairRequest& request) { (void)request; }
    // The user's "Fix it" on a notice about this message.
    virtual void fixChatDelivery(const QUuid& chatID, const QUuid& entryID)
    {
        (void)chatID;
        (void)entryID;
    }
};

} // namespace orvane
