#pragma once

#include "foreman/routing/RoutingFacts.h"

#include <QString>

namespace orvane {

// The prompt that asks the routing agent to classify one message of the director into a
// single JSON action. Pure text over facts read beforehand; nothing is written.
class ForemanRouter final {
public:
    static constexpr int kRecentReplies = 10;
    static constexpr int kListedTitles = 8;
    static constexpr int kListedOpenTasks = 6;
    static constexpr int kListedFinished = 5;

    // The whole prompt: instructions, state, product memory, recent replies and the
    // message as given; what looks like a secret in the chat's words is hidden first.
    [[nodiscard]] static QString prompt(const QString& message, const RoutingFacts& facts);
    [[nodiscard]] static QString stateBlock(const RoutingFacts& facts);
    // Empty when no product is current.
    [[nodiscard]] static QString productMemory(const RoutingFacts& facts);
    [[nodiscard]] static QString recentReplies(const RoutingFacts& facts, int limit);
    [[nodiscard]] static QString instructions();
    // The router's own words for a phase (not the interface labels).
    [[nodiscard]] static QString phaseWord(WorkerPhase phase);
    // The reply shown when the agent gave nothing usable.
    [[nodiscard]] static QString fallbackReply();
};

} // namespace orvane
