#pragma once

#include "model/chat/ConversationEntry.h"

#include <QUuid>

#include <optional>

namespace orvane {

// The foreman's proposals as the chats see them: which entry still offers its buttons, and
// what confirming, declining or writing again does. The foreman side hands one in; without it
// no entry offers buttons. Main thread.
class ProposalPort {
public:
    virtual ~ProposalPort() = default;

    // The id of the proposal that waits on this entry: it names the product's waiting
    // proposal and, in a chat, no message of the director came after it.
    [[nodiscard]] virtual std::optional<QUuid> waitingProposal(const ConversationEntry& entry) const = 0;
    virtual void removePendingProposal(const QUuid& productID) = 0;
    // Carries out the proposal while it still waits (it was taken off the waiting ones first).
    virtual void performForemanProposal(const QUuid& proposalID) = 0;
    // The director wrote again in the chat: a proposal asked there lapses.
    virtual void withdrawPendingProposals(const QUuid& chatID, const QUuid& productID) = 0;
};

} // namespace orvane
