/*
 * Reads the explanation and the pending proposal that belong to a foreman's answer, and builds the
 * handlers the phone triggers on them. The reading functions work at once on the entry they are
 * given, while the handlers keep a guarded chats pointer and check everything again when they run,
 * because the chats, the entry or the proposal may have changed since. A handler answers stale
 * when its check fails and with an empty answer once it has acted.
 */
#include "app/wiring/phone/PhoneForemanEntries.h"

#include "agents/advice/ExplainContext.h"
#include "chat/ChatArea.h"
#include "chat/explain/ExplainRequests.h"
#include "chat/notes/ProposalPort.h"
#include "core/AppModel.h"
#include "engine/client/SupervisorClient.h"
#include "foreman/proposals/ForemanProposal.h"
#include "persistence/ConversationStore.h"
#include "persistence/ExplanationStore.h"

namespace orvane::app::phone {

namespace {

ExplainContext phoneExplainContext(const ConversationEntry& entry)
{
    return ExplainContext::fromEntry(entry, ExplainRows::turnHeadline());
}

} // namespace

std::optional<ExplainState> answerExplanation(AppModel& model, const ChatArea* chats, const ConversationEntry& entry)
{
    if (!chats)
        return std::nullopt;
    // An answer whose turn still runs is passed on as unfinished, so the state is worked out for
    // the turn as it stands now.
    const ExplainRows::Result finished =
        ExplainRows::turnFinished(entry) ? ExplainRows::Result::Finished : ExplainRows::Result::Unfinished;
    // The anchor is built from the entry's id exactly as explainAnswer builds it; if the two
    // differed, a requested explanation would not be found here.
    return ExplainRequests::stateNow(chats->state(), model.explanations(), model.settings(),
                                     ExplainAnchor::turn(entry.id), finished, phoneExplainContext(entry));
}

LinkProjection::Handler explainAnswer(AppModel& model, QPointer<ChatArea> chats, const QUuid& entryID,
                                      ExplainProfile depth)
{
    return LinkProjection::phoneAction<AppModel>(
        &model, [chats = std::move(chats), entryID, depth](AppModel& model, const std::optional<QJsonValue>&,
                                                           LinkProjection::Answer answer) {
            // Only the id was captured, so the explanation covers the entry's present text, not
            // the text it had when the handler was made.
            const std::optional<ConversationEntry> entry = model.conversations().entry(entryID);
            if (!chats || !entry) {
                answer(LinkProjection::stale());
                return;
            }
            AgentExplainNeighbours agents(model.client().oneShot());
            ExplainRequests(chats->state(), model.explanations(), agents, model.clock())
                .request(ExplainAnchor::turn(entryID), depth, phoneExplainContext(*entry),
                         ExplainReader::now(model.settings()));
            // The explanation, or why there is none, comes with a later projection.
            answer(std::nullopt);
        });
}

std::optional<QUuid> waitingProposal(const ChatArea* chats, const ConversationEntry& entry)
{
    const ProposalPort* port = chats ? chats->proposals() : nullptr;
    return port ? port->waitingProposal(entry) : std::nullopt;
}

LinkProjection::Handler answerProposal(AppModel& model, QPointer<ChatArea> chats, const ConversationEntry& entry,
                                       const QUuid& proposalID, const QUuid& chatID, bool confirm)
{
    return LinkProjection::phoneAction<AppModel>(
        &model, [chats = std::move(chats), entry, proposalID, chatID, confirm](
                    AppModel& model, const std::optional<QJsonValue>&, LinkProjection::Answer answer) {
            // Answered on the computer, replaced by a newer one or written past: another question.
            ProposalPort* port = chats ? chats->proposals() : nullptr;
            // Comparing the optional with the id covers two cases at once: an empty result differs
            // from any id, and so does a newer proposal. With A captured, both "none" and B end as
            // stale.
            if (!port || port->waitingProposal(entry) != proposalID) {
                answer(LinkProjection::stale());
                return;
            }
            // The proposal stops being pending whichever way the user decides; the captured id
            // still tells the confirm branch which one to perform.
            port->removePendingProposal(entry.productID);
            if (confirm) {
                port->performForemanProposal(proposalID);
            } else {
                // Declining performs nothing and only leaves a neutral foreman line, filed under
                // the entry's product but in the chat the caller named.
                ConversationEntry line;
                line.id = QUuid::createUuid();
                line.productID = entry.productID;
                line.chatID = chatID;
                line.kind = ConversationEntry::Kind::Foreman;
                line.at = model.now();
                line.text = ForemanProposal::cancelledText();
                line.tone = ConversationEntry::Tone::Neutral;
                model.conversations().append(std::move(line));
            }
            answer(std::nullopt);
        });
}

} // namespace orvane::app::phone
