#pragma once

#include "core/ChatModel.h"
#include "chat/delivery/DeliveryNeighbours.h"
#include "chat/delivery/DeliveryServices.h"
#include "chat/delivery/ToolServerBlocks.h"
#include "chat/sending/ChatTurnRoutes.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace orvane {

class ChatState;
class ChatSessions;

// The routes of chat sending: a Claude turn is delivered through the chat's engine session
// (one ClaudeDelivery per turn); a Codex turn goes to the Codex turns' own route. Deliveries
// in flight belong to this object and end their turns when it goes. Main thread.
class EngineTurnRoutes final : public ChatTurnRoutes {
public:
    using CodexRoute = std::function<void(CodexTurn, ChatTurnDone)>;

    // `neighbours` none: the defaults. `codex` is the Codex turns' own route; without
    // one a Codex turn fails with a notice, never silently.
    EngineTurnRoutes(ChatModel& model, ChatHolds& holds, ChatState& state, ChatSessions& sessions,
                     std::unique_ptr<ClaudeDeliveryNeighbours> neighbours, CodexRoute codex = {}, DeliveryServices::Timings timings = {});
    ~EngineTurnRoutes() override;

    void deliverClaudeTurn(ClaudeTurn turn, ChatTurnDone done) override;
    void runCodexTurn(CodexTurn turn, ChatTurnDone done) override;

    [[nodiscard]] ToolServerBlocks& toolBlocks() const { return *m_toolBlocks; }
    [[nodiscard]] ClaudeDeliveryNeighbours& neighbours() const { return *m_neighbours; }

private:
    // The neighbours' chat notices, for the message named.
    [[nodiscard]] PostChatNotice chatNotices() const;

    ChatModelPointer m_model;
    std::unique_ptr<ClaudeDeliveryNeighbours> m_neighbours;
    std::unique_ptr<QObject> m_deliveries = std::make_unique<QObject>();
    std::unique_ptr<ToolServerBlocks> m_toolBlocks;
    std::unique_ptr<DeliveryServices> m_services;
    CodexRoute m_codex;
};

} // namespace orvane
