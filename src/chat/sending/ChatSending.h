#pragma once

#include "chat/sending/AddressedSend.h"
#include "chat/sending/AgentText.h"
#include "model/chat/Attachment.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

namespace orvane {

class ChatModel;
class ChatHolds;
class ChatState;
class ChatNotices;
class ChatRouting;
class ChatSendingNeighbours;
class ChatTurnQueue;
class ChatTurnRoutes;

// The one door through which a new message of the user enters a product chat: it stores the
// message as a user entry first, builds the agent's text and hands the turn to routing.
// Owns the chat's turn queue, its notices and its routing.
//
// Owned by the model as its child object (`attach`), so it lives exactly as long as the
// model; its destruction touches no model state. Main thread only.
class ChatSending final : public QObject {
    Q_OBJECT

public:
    // Makes the model's chat sending, routing turns into `routes`.
    static ChatSending& attach(ChatModel& model, ChatHolds& holds, ChatState& state, std::unique_ptr<ChatTurnRoutes> routes,
                               std::unique_ptr<ChatSendingNeighbours> neighbours = nullptr);

    ~ChatSending() override;

    // Whether a send marks its product as worked on: not for automation runs.
    enum class WorkedOn { Leave, Mark };

    // Idempotent by message id.
    AddressedSend sendToChat(const QString& text, const std::vector<Attachment>& attachments, const QUuid& productID,
                             const QUuid& chatID, const QUuid& messageID, WorkedOn workedOn);
    // The composer's send: into the shown product's current chat; nothing elsewhere.
    void sendComposerMessage(const QString& text, const std::vector<Attachment>& attachments);
    // The agent's text for a message (also for a resend, without the preface).
    [[nodiscard]] QString buildMessageText(const QString& text, const std::vector<Attachment>& attachments,
                                           AgentText::Preface preface, const std::optional<QUuid>& chatID,
                                           const std::optional<QUuid>& messageID) const;

    [[nodiscard]] ChatRouting& routing() const { return *m_routing; }
    [[nodiscard]] ChatNotices& notices() const { return *m_notices; }
    [[nodiscard]] ChatTurnQueue& queue() const { return *m_queue; }

private:
    ChatSending(ChatModel& model, ChatHolds& holds, ChatState& state, std::unique_ptr<ChatTurnRoutes> routes,
                std::unique_ptr<ChatSendingNeighbours> neighbours);

    ChatModel& m_model;
    ChatState& m_state;

    std::unique_ptr<ChatTurnRoutes> m_routes;
    std::unique_ptr<ChatSendingNeighbours> m_neighbours;
    std::unique_ptr<ChatTurnQueue> m_queue;
    std::unique_ptr<ChatNotices> m_notices;
    std::unique_ptr<ChatRouting> m_routing;
};

} // namespace orvane
