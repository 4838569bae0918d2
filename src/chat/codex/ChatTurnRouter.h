#pragma once

#include "chat/codex/CodexChatTurns.h"
#include "chat/sending/ChatTurnRoutes.h"

#include <QPointer>

#include <functional>
#include <utility>

namespace orvane {

// The routes of a model's chat turns: Codex turns run directly through the Codex chat
// turns, Claude turns go to the engine delivery it is given. Main thread.
class ChatTurnRouter final : public ChatTurnRoutes {
public:
    using ClaudeDelivery = std::function<void(ClaudeTurn, ChatTurnDone)>;

    ChatTurnRouter(QPointer<CodexChatTurns> codex, ClaudeDelivery claude)
        : m_codex(std::move(codex))
        , m_claude(std::move(claude))
    {
    }

    void deliverClaudeTurn(ClaudeTurn turn, ChatTurnDone done) override
    {
        // Without a delivery the turn ends at once (its `done` going out of scope).
        if (m_claude)
            m_claude(std::move(turn), std::move(done));
    }
    void runCodexTurn(CodexTurn turn, ChatTurnDone done) override
    {
        if (m_codex)
            m_codex->runCodexTurn(std::move(turn), std::move(done));
    }

private:
    QPointer<CodexChatTurns> m_codex;
    ClaudeDelivery m_claude;
};

} // namespace orvane
