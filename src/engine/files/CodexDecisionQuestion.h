#pragma once

#include "model/snapshot/CodexDecision.h"
#include "model/chat/PendingQuestion.h"

namespace orvane {

class TimeWords;

// The engine's question how to go on while Codex is unavailable, put to the user the way a
// worker's own question is: a headline by Codex's state, the offered ways on with their
// explanations, and fixed recommendation and default texts. Pure.
[[nodiscard]] PendingUserQuestion codexDecisionQuestion(const CodexDecision& decision, const TimeWords& words);

} // namespace orvane
