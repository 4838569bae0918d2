/*
 * Runs a message from its arrival to an answer, a relay or a proposal. sendToForeman records it,
 * bumps the product's round, stores its modifiers and starts foremanTurn, which tries its steps in
 * a fixed order and stops at the first that takes the text. The waiting proposal, the modifiers,
 * the last listed decisions and the round are kept per product. Callbacks compare the round they
 * captured with the current one, so the bump has to come before any of them is started. New
 * proposals are stored in proposeForeman.
 */
#include "foreman/foremanturn/ForemanTurn.h"

#include "core/ForemanModel.h"
#include "foreman/actions/ForemanText.h"
#include "foreman/answers/ForemanBrain.h"
#include "foreman/foremanturn/TurnNeighbours.h"
#include "model/common/UiText.h"
#include "model/work/WorkItem.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QPointer>
#include <QTimeZone>

namespace orvane {

namespace foremanturn_detail {

std::vector<ConversationEntry> toVector(const QList<ConversationEntry>& entries)
{
    return {entries.begin(), entries.end()};
}

} // namespace foremanturn_detail

using foremanturn_detail::toVector;

ForemanTurn::ForemanTurn(ForemanModel& model, ForemanBrain& brain, ForemanTurnNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_brain(brain)
    , m_neighbours(neighbours)
{
}

ForemanIntent ForemanTurn::clarifyFallback()
{
    ForemanIntent intent;
    intent.action = ForemanIntent::Action::Clarify;
    intent.reply = QStringLiteral("Не впевнений, що вловив — напиши коротко, що зробити і в якому проєкті, і я візьму в роботу.");
    return intent;
}

bool ForemanTurn::survivesNewerMessage(ForemanIntent::Action action)
{
    using A = ForemanIntent::Action;
    switch (action) {
    case A::Answer:
    case A::Status:
    case A::Done:
    case A::Blocked:
    case A::Review:
    case A::Capacity:
    case A::Activity:
    case A::Look:
    case A::Clarify:
    case A::Unknown:
        return true;
    // These change what is waiting or running: some would replace the product's waiting proposal,
    // while Watch and Relay act with no confirmation step. A late CreateTask is therefore dropped
    // where a late Status is still posted. A new action has to be placed in one of the two groups,
    // or it falls to the false at the end.
    case A::RunQueue:
    case A::StopAll:
    case A::DispatchReady:
    case A::CreateTask:
    case A::Watch:
    case A::Approve:
    case A::Relay:
        return false;
    }
    return false;
}

QString ForemanTurn::confirmationQuestion(const QString& label)
{
    // A label of several lines, such as a plan, is set below the question after a blank line; a
    // one-line label is placed inside the question itself.
    if (label.contains(QLatin1Char('\n')))
        return uiText("Confirm?") + QStringLiteral("\n\n") + label;
    return uiText("Confirm — %@?", {label});
}

std::optional<ForemanProposal> ForemanTurn::pendingProposal(const QUuid& productID) const
{
    const auto it = m_pending.constFind(productID);
    if (it == m_pending.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<ForemanProposal> ForemanTurn::takePendingProposal(const QUuid& productID)
{
    // The copy is taken before the removal, so the caller still holds the proposal after its entry
    // is gone.
    std::optional<ForemanProposal> pending = pendingProposal(productID);
    removePending(productID);
    return pending;
}

void ForemanTurn::post(const QUuid& productID, const QString& text) const
{
    m_neighbours.postForemanMessage(productID, text);
}

void ForemanTurn::removePending(const QUuid& productID)
{
    // The signal is sent only when an entry was really removed, so calling this with nothing
    // waiting is harmless and silent.
    if (m_pending.remove(productID) > 0)
        emit pendingProposalsChanged();
}

void ForemanTurn::sendToForeman(const QString& text, const QUuid& productID, const std::vector<Attachment>& attachments)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() && attachments.empty())
        return;
    const QDateTime now = m_model.now();
    ConversationStore& conversations = m_model.conversations();
    // This has to run before the entry is appended, or the message would be compared with itself.
    // Messages with attachments skip the check, so the same words sent again with a file still go
    // through.
    if (!trimmed.isEmpty() && attachments.empty()
        && ForemanText::isRepeatOfLastUserMessage(trimmed, toVector(conversations.entriesOfProduct(productID)),
                                                  kRepeatSeconds, now))
        return;

    m_conversationTarget = productID;
    m_model.products().markWorkedOn(productID);

    ConversationEntry entry;
    entry.id = QUuid::createUuid();
    entry.productID = productID;
    entry.kind = ConversationEntry::Kind::User;
    entry.at = now;
    entry.text = trimmed;
    entry.attachments = attachments;
    conversations.append(entry);
    const QUuid chatID = conversations.currentChat(productID).id;

    // Each message speaks for itself: what an earlier message asked does not carry over.
    RequestModifiers modifiers;
    modifiers.priority = WorkItem::detectPriority(trimmed);
    modifiers.deadline = WorkItem::detectDueDate(trimmed, now, QTimeZone::systemTimeZone());
    modifiers.variantCount = WorkItem::detectVariantCount(trimmed);

    // From here on, callbacks started for an earlier message of this product see a different
    // round. Other products keep their own count and are not disturbed.
    const qint64 round = m_rounds.bump(productID);
    const QStringList readable = ForemanText::attachmentFileNames(attachments);
    if (readable.isEmpty()) {
        m_modifiers.insert(productID, modifiers);
        foremanTurn(trimmed, productID, chatID, entry.at);
        return;
    }
    modifiers.attachments = attachments;
    // Stored before the reading starts, since the turn that follows it takes the modifiers from
    // the map when it makes a proposal.
    m_modifiers.insert(productID, modifiers);
    QPointer<ForemanTurn> self(this);
    const auto count = static_cast<int>(readable.size());
    m_neighbours.readAttachments(readable, trimmed, kAttachmentsTimeout,
                                 [self, trimmed, productID, chatID, at = entry.at, round, count](const std::optional<QString>& digest) {
                                     // The pointer is tested first because the turn may be
                                     // destroyed while the files are being read. If the message
                                     // got round 4 and another has since moved the product to 5,
                                     // this one stays recorded in the chat but gets no turn.
                                     if (!self || self->m_rounds.count(productID) != round)
                                         return;
                                     self->foremanTurn(ForemanText::withAttachmentsNote(trimmed, digest, count), productID,
                                                       chatID, at);
                                 });
}

void ForemanTurn::foremanTurn(const QString& text, const QUuid& productID, const QUuid& chatID, const QDateTime& at)
{
    // The proposal is a copy, so it stays usable after removePending. Removing it before
    // performForemanProposal also means that a new proposal made during the call would not be
    // deleted afterwards.
    if (const std::optional<ForemanProposal> pending = pendingProposal(productID)) {
        switch (pending->answerFor(text)) {
        case ForemanProposal::Answer::Cancel:
            removePending(productID);
            post(productID, ForemanProposal::cancelledText());
            return;
        case ForemanProposal::Answer::Confirm:
            removePending(productID);
            m_neighbours.performForemanProposal(*pending);
            return;
        // The proposal stays waiting while its plan is being revised.
        case ForemanProposal::Answer::Refine:
            revisePendingPlan(*pending, text, productID);
            return;
        case ForemanProposal::Answer::Defer:
            removePending(productID);
            post(productID, pending->deferredText());
            // Leaves the switch, not the method: the proposal is put aside and the same text goes
            // on through the steps below as a new request.
            break;
        }
    }

    // Words that address the foreman skip the worker. Other text goes to a live worker before the
    // numbered answer is tried, so a reply such as a number reaches the worker and not the list.
    if (!ForemanText::addressesForeman(text)) {
        if (const std::optional<SupervisorInstance> worker = liveWorkerForChat(productID, chatID)) {
            m_neighbours.relayToSession(*worker, text, productID, true, false);
            return;
        }
    }

    if (takeNumberedAnswer(text, productID))
        return;

    const qint64 round = m_rounds.count(productID);
    if (ForemanBrain::asksWhatINeed(text)) {
        listNeedsFromYou(productID, round);
        return;
    }
    const std::optional<ForemanBrain::Reply> local = m_brain.reply(text, productID);
    if (!local) {
        routeThroughRouter(text, productID, chatID, at, round);
        return;
    }
    // An empty text still ends the turn without a post and without asking the router.
    if (!local->text.isEmpty())
        post(productID, local->text);
}

bool ForemanTurn::takeNumberedAnswer(const QString& text, const QUuid& productID)
{
    const auto numbered = ForemanBrain::numberedAnswer(text);
    if (!numbered)
        return false;
    // Numbers count from 1 in the order last listed. With three tasks listed, 2 picks index 1,
    // while 0 or 4 returns false and the text goes on to the later steps. A product with no list
    // gives an empty vector, so no number fits.
    const std::vector<QUuid> listed = m_listed.value(productID);
    const int n = numbered->first;
    if (n < 1 || n > static_cast<int>(listed.size()))
        return false;
    const std::optional<BacklogTask> task = m_model.backlog().task(listed[static_cast<size_t>(n - 1)]);
    // A list is answered once, and only while its task still stops on the decision.
    if (!task || !m_neighbours.waitsOnDecision(*task))
        return false;
    m_listed.remove(productID);
    m_neighbours.answerStoppedTask(*task, numbered->second);
    return true;
}

std::optional<SupervisorInstance> ForemanTurn::liveWorkerForChat(const QUuid& productID,
                                                                 const std::optional<QUuid>& chatID) const
{
    const ConversationStore& conversations = m_model.conversations();
    const QList<ConversationEntry> entries =
        chatID ? conversations.entriesInChat(*chatID) : conversations.entriesOfProduct(productID);
    // Walks from the last entry back and lets the first foreman or question entry decide. Other
    // kinds are skipped, which matters because the director's own message was appended before the
    // turn began. If the deciding entry has no task, or its worker is gone or done, the answer is
    // none: an older entry is not tried, so words do not reach a worker the talk has moved away
    // from.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->kind != ConversationEntry::Kind::Foreman && it->kind != ConversationEntry::Kind::Question)
            continue;
        if (!it->taskID)
            return std::nullopt;
        const std::optional<BacklogTask> task = m_model.backlog().task(*it->taskID);
        if (!task)
            return std::nullopt;
        std::optional<SupervisorInstance> instance = m_neighbours.taskInstance(*task);
        if (!instance || !instance->watchdogAlive || instance->doneResult)
            return std::nullopt;
        return instance;
    }
    return std::nullopt;
}

void ForemanTurn::revisePendingPlan(const ForemanProposal& proposal, const QString& text, const QUuid& productID)
{
    // Priority, deadline and variant count come from the newest message, but the files belong to
    // the plan under revision. Putting them back lets a proposal made later without files of its
    // own pick them up in proposeForeman.
    RequestModifiers modifiers = m_modifiers.value(productID);
    modifiers.attachments = proposal.attachments;
    m_modifiers.insert(productID, modifiers);
    QString source = proposal.sourceMessage;
    // Without a source message the step titles, one per line, stand in for the request.
    if (source.isEmpty()) {
        QStringList titles;
        for (const SubtaskDraft& step : proposal.draftSubtasks)
            titles << step.title;
        source = titles.join(QLatin1Char('\n'));
    }
    m_neighbours.revisePlan(source, proposal.draftSubtasks, text, m_rounds.count(productID), productID);
}

void ForemanTurn::listNeedsFromYou(const QUuid& productID, qint64 round)
{
    QPointer<ForemanTurn> self(this);
    m_neighbours.pendingDecisions([self, productID, round](const std::vector<ForemanPendingDecision>& decisions) {
        if (!self || self->m_rounds.count(productID) != round)
            return;
        // The ids are kept in the order given to needsFromYou, because takeNumberedAnswer finds
        // the task by position. A new list replaces the old one, and an empty list makes later
        // numbers fit nothing.
        std::vector<QUuid> ids;
        ids.reserve(decisions.size());
        for (const ForemanPendingDecision& decision : decisions)
            ids.push_back(decision.id);
        self->m_listed.insert(productID, ids);
        self->post(productID, ForemanBrain::needsFromYou(decisions));
    });
}

void ForemanTurn::routeThroughRouter(const QString& text, const QUuid& productID, const QUuid& chatID,
                                     const QDateTime& at, qint64 round)
{
    const QString prompt = m_neighbours.routerPrompt(text, productID);
    QPointer<ForemanTurn> self(this);
    m_neighbours.askClaude(prompt, kRouterTimeout, [self, text, productID, chatID, at, round](const std::optional<QString>& answer) {
        if (!self)
            return;
        // No answer, a blank one and one that cannot be parsed all leave the intent empty and end
        // in clarifyFallback, so a failed router call still leads to a reply.
        std::optional<ForemanIntent> intent;
        if (answer && !answer->trimmed().isEmpty())
            intent = ForemanIntent::parse(answer->trimmed());
        const ForemanIntent chosen = intent.value_or(clarifyFallback());
        // A product without a stored round counts as not current, whatever count gives for it. As
        // intents that propose work are dropped once the round has moved on, a proposal made
        // directly from this route uses the modifiers of its own message.
        const bool current = self->m_rounds.current.contains(productID) && self->m_rounds.count(productID) == round;
        if (!current && !survivesNewerMessage(chosen.action))
            return;
        self->routeForemanIntent(chosen, text, productID, chatID, at);
    });
}

void ForemanTurn::withdrawPendingProposals(const QUuid& chatID, const QUuid& productID)
{
    const std::optional<ForemanProposal> pending = pendingProposal(productID);
    if (!pending)
        return;
    // The proposal is withdrawn only if an entry of this chat carries its id, so writing in one
    // chat does not cancel a question asked in another chat of the same product.
    for (const ConversationEntry& entry : m_model.conversations().entriesInChat(chatID)) {
        if (entry.proposalID == pending->id) {
            removePending(productID);
            return;
        }
    }
}

void ForemanTurn::proposeForeman(ForemanProposal proposal, const QString& message, const QUuid& productID)
{
    const RequestModifiers modifiers = m_modifiers.value(productID);
    proposal.productID = productID;
    // Values already set on the proposal win and the message's modifiers fill only the gaps. A
    // proposal that comes with its own deadline keeps it, even if the message named another.
    if (!proposal.chatID)
        proposal.chatID = m_model.conversations().currentChat(productID).id;
    if (!proposal.priority)
        proposal.priority = modifiers.priority;
    if (!proposal.deadline)
        proposal.deadline = modifiers.deadline;
    if (!proposal.variantCount)
        proposal.variantCount = modifiers.variantCount;
    if (proposal.attachments.empty())
        proposal.attachments = modifiers.attachments;
    // Stored before the question is posted, so the proposal is already there to be answered when
    // its question appears. The id passed along ties the chat entry to the proposal.
    m_pending.insert(productID, proposal);
    emit pendingProposalsChanged();
    const QString prefix = message.isEmpty() ? QString() : message + QStringLiteral("\n\n");
    m_neighbours.postForemanMessage(productID, prefix + confirmationQuestion(proposal.label), proposal.id);
}

} // namespace orvane
