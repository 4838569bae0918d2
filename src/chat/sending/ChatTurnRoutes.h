#pragma once

#include "chat/sending/ChatTurn.h"

namespace orvane {

// Where routed turns go: the Claude delivery through an engine session and the Codex turn.
// Called on the main thread when the turn's place in its chat's queue comes, never while an
// earlier turn of the same chat is still in flight. Each must call `done` exactly once when
// its turn ends (success or failure); the queue owns the chat's sending mark, so a route
// never adds or removes the chat in `sendingChatIDs` itself.
class ChatTurnRoutes {
public:
    virtual ~ChatTurnRoutes() = default;

    virtual void deliverClaudeTurn(ClaudeTurn turn, ChatTurnDone done) = 0;
    virtual void runCodexTurn(CodexTurn turn, ChatTurnDone done) = 0;
};

} // namespace orvane
