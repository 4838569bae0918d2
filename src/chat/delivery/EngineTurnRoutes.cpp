/*
 * Builds the shared services once and hands them to a new ClaudeDelivery for each Claude turn,
 * while Codex turns go to the given callback. Deliveries are children of m_deliveries, which
 * bounds their life to that of this object.
 */
#include "chat/delivery/EngineTurnRoutes.h"

#include "chat/ChatEngine.h"
#include "chat/delivery/ClaudeDelivery.h"
#include "core/ChatModel.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"

namespace orvane {

PostChatNotice EngineTurnRoutes::chatNotices() const
{
    // Captures the bare pointer, so the returned function must not outlive m_neighbours. The
    // member also has to be initialised before m_toolBlocks, whose construction already calls this
    // method.
    ClaudeDeliveryNeighbours* neighbours = m_neighbours.get();
    return [neighbours](const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                        const std::optional<QUuid>& entryID) {
        neighbours->postChatNotice(chatID, text, key, mode, entryID);
    };
}

EngineTurnRoutes::EngineTurnRoutes(ChatModel& model, ChatHolds& holds, ChatState& state, ChatSessions& sessions,
                                   std::unique_ptr<ClaudeDeliveryNeighbours> neighbours, CodexRoute codex,
                                   DeliveryServices::Timings timings)
    : m_model(&model)
    , m_neighbours(neighbours ? std::move(neighbours) : std::make_unique<ClaudeDeliveryNeighbours>(model, holds))
    , m_toolBlocks(std::make_unique<ToolServerBlocks>(model, model.engineCommands(), holds, chatNotices()))
    , m_codex(std::move(codex))
{
    const ChatEngine engine(model);
    m_services = std::make_unique<DeliveryServices>(
        DeliveryServices{model, model.engineCommands(), engine.workers(), engine.review(), holds, state, sessions,
                         *m_neighbours, *m_toolBlocks, chatNotices(), timings});
}

// Dropped here by hand, so the deliveries' callbacks run while the other members still exist.
EngineTurnRoutes::~EngineTurnRoutes()
{
    // Deliveries still in flight end their turns as they go.
    m_deliveries.reset();
}

void EngineTurnRoutes::deliverClaudeTurn(ClaudeTurn turn, ChatTurnDone done)
{
    if (!m_model) {
        done();
        return;
    }
    // run() may end the turn before it returns, but the object stays valid until the event loop
    // deletes it.
    auto* delivery = new ClaudeDelivery(*m_services, std::move(turn), std::move(done), m_deliveries.get());
    delivery->run();
}

void EngineTurnRoutes::runCodexTurn(CodexTurn turn, ChatTurnDone done)
{
    // The route takes over done along with the turn, so it is not called here as well.
    if (m_codex) {
        m_codex(std::move(turn), std::move(done));
        return;
    }
    if (m_model) {
        m_model->conversations().setDelivery(turn.entryID, ConversationEntry::Delivery::Failed);
        m_services->post(turn.chatID, uiText("The message was not delivered."), QStringLiteral("codex.turn_failed"),
                         1, turn.entryID);
    }
    done();
}

} // namespace orvane
