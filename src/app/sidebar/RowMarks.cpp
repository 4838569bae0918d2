/*
 * Reduces chat phases and automation runs to the single mark a sidebar row shows, and carries out
 * the archiving and opening that rows ask for. The rules work on plain values: runAttention()
 * judges one run, mostPressing() picks among a product's results, and productMark() merges that
 * pick with the folded chats and the pin. The functions over the model find a run's chat through
 * Chat::automationRunID, ask ChatPhase for its phase and pass both to the rules. A run may have no
 * chat, and each of those functions allows for it.
 */
#include "app/sidebar/RowMarks.h"

#include "app/sidebar/ProductGroupLists.h"
#include "chat/ChatOpening.h"
#include "chat/phase/ChatPhase.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"

#include <QDir>

#include <algorithm>

namespace orvane::app {

using Kind = DirectChatPhase::Kind;

bool RowMarks::isActive(Kind kind)
{
    return DirectChatPhase::of(kind).isBusy();
}

// Attention is tested before work, so a phase that wants the user never shows as Working. A Failed
// phase gets the failure mark only while it wants attention.
RowMark RowMarks::chatMark(const DirectChatPhase& phase)
{
    if (phase.wantsAttention())
        return phase.kind == Kind::Failed ? RowMark::Failure : RowMark::Attention;
    return isActive(phase.kind) ? RowMark::Working : RowMark::None;
}

// A busy chat outranks an earlier failure of its run. Once the failure has been seen, only waiting
// can still give a mark.
RowMark RowMarks::runMark(const DirectChatPhase& phase, const std::optional<AutomationRun>& run, bool waiting)
{
    if (isActive(phase.kind))
        return RowMark::Working;
    if (run && run->isFailure() && !run->seen)
        return RowMark::Failure;
    return waiting ? RowMark::Attention : RowMark::None;
}

RowMark RowMarks::productMark(const QList<DirectChatPhase>& foldedPhases, const std::optional<AutomationAttention>& automations,
                              bool pinned)
{
    const bool wants = std::any_of(foldedPhases.begin(), foldedPhases.end(), [](const DirectChatPhase& p) { return p.wantsAttention(); });
    // An empty optional equals none of these values, so a product without automation news needs no
    // check of its own.
    if (wants || automations == AutomationAttention::NeedsAnswer || automations == AutomationAttention::ReportReady ||
        automations == AutomationAttention::Failed) {
        // Failure beats Attention inside this branch: with automations at NeedsAnswer and one
        // folded chat of kind Failed, the row shows Failure.
        const bool failed = automations == AutomationAttention::Failed ||
                            std::any_of(foldedPhases.begin(), foldedPhases.end(), [](const DirectChatPhase& p) { return p.kind == Kind::Failed; });
        return failed ? RowMark::Failure : RowMark::Attention;
    }
    const bool working = std::any_of(foldedPhases.begin(), foldedPhases.end(), [](const DirectChatPhase& p) { return isActive(p.kind); });
    if (working || automations == AutomationAttention::Running)
        return RowMark::Working;
    // The pin comes last, so it appears only when nothing wants attention and nothing is running.
    return pinned ? RowMark::Pinned : RowMark::None;
}

std::optional<AutomationAttention> RowMarks::runAttention(const AutomationRun& run, const std::optional<DirectChatPhase>& chatPhase)
{
    using State = AutomationRun::State;
    using Result = AutomationRun::Result;
    switch (run.state) {
    case State::AwaitingApproval:
        return AutomationAttention::NeedsAnswer;
    case State::Running:
        // A running run is judged by its chat; without one it adds nothing to the product's mark.
        if (!chatPhase)
            return std::nullopt;
        // The run's state still says Running while its chat waits for the user, so the chat's
        // phase decides between the two.
        return chatPhase->wantsAttention() ? AutomationAttention::NeedsAnswer : AutomationAttention::Running;
    case State::Finished:
        // Neither this nor a waiting handoff looks at run.seen: opening the run's chat does not
        // clear them, unlike the failures below.
        if (run.result == Result::NeedsYou)
            return AutomationAttention::NeedsAnswer;
        if (run.result == Result::Changes && run.handoff == AutomationRun::Handoff::Waiting)
            return AutomationAttention::ReportReady;
        if (run.result == Result::Failed && !run.seen)
            return AutomationAttention::Failed;
        return std::nullopt;
    case State::Failed:
        // A run the user stopped is not reported as a failure, seen or not.
        if (!run.stoppedByHand && !run.seen)
            return AutomationAttention::Failed;
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<AutomationAttention> RowMarks::mostPressing(const QList<AutomationAttention>& states)
{
    // The order of this list is the ranking. A product with one failed run and one awaiting
    // approval gives NeedsAnswer, so productMark() shows Attention unless a folded chat has
    // failed. An empty list gives nothing.
    for (AutomationAttention wanted : {AutomationAttention::NeedsAnswer, AutomationAttention::Failed, AutomationAttention::ReportReady,
                                       AutomationAttention::Running}) {
        if (states.contains(wanted))
            return wanted;
    }
    return std::nullopt;
}

QString RowMarks::archiveMessage(bool active)
{
    QString message = uiText("The chat moves to Archives in this product. Nothing is deleted: you can read it there and unarchive it at any time.");
    if (active)
        message += QLatin1Char(' ') + uiText("The work in it keeps running.");
    return message;
}

namespace {

// The chat that belongs to a run, when one does.
std::optional<Chat> chatOfRun(const ConversationStore& conversations, const QUuid& runID)
{
    // Read through a const list: walking the shared copy as it is would copy every chat.
    const ConversationStore::Chats chats = conversations.chats();
    for (const Chat& chat : chats) {
        // An ordinary chat has an empty automationRunID, which equals no id, so it is never
        // matched.
        if (chat.automationRunID == runID)
            return chat;
    }
    return std::nullopt;
}

// The chat of every run that has one (the first in the list, as chatOfRun finds it): one walk
// of the chats, however many runs are asked about.
QHash<QUuid, QUuid> chatsOfRuns(const ConversationStore& conversations)
{
    const ConversationStore::Chats chats = conversations.chats();
    QHash<QUuid, QUuid> found;
    for (const Chat& chat : chats) {
        // insert() would replace an earlier entry, so the contains() test is what keeps the first
        // chat when two carry the same run id.
        if (chat.automationRunID && !found.contains(*chat.automationRunID))
            found.insert(*chat.automationRunID, chat.id);
    }
    return found;
}

} // namespace

std::optional<AutomationAttention> RowMarks::automationAttentionState(ChatModel& model, const QUuid& productID)
{
    ChatPhase phases(model);
    // Taken at the first run: a product without runs walks no chat.
    std::optional<QHash<QUuid, QUuid>> runChats;
    QList<AutomationAttention> states;
    for (const Automation& automation : model.automations().automationsOfProduct(productID)) {
        for (const AutomationRun& run : model.automations().runs(automation.id)) {
            if (!runChats)
                runChats = chatsOfRuns(model.conversations());
            const QHash<QUuid, QUuid>& chats = *runChats;
            std::optional<DirectChatPhase> phase;
            // phase stays empty for a run without a chat, and runAttention() accepts that.
            if (const auto chat = chats.constFind(run.id); chat != chats.constEnd())
                phase = phases.directChatPhase(*chat);
            if (const auto state = runAttention(run, phase))
                states.append(*state);
        }
    }
    return mostPressing(states);
}

QList<AutomationRun> RowMarks::runsNeedingAttention(ChatModel& model)
{
    ChatPhase phases(model);
    // Built once up front, as the loop goes over the runs of all automations rather than one
    // product's.
    const QHash<QUuid, QUuid> chats = chatsOfRuns(model.conversations());
    QList<AutomationRun> runs;
    for (const AutomationRun& run : model.automations().runs()) {
        const auto chat = chats.constFind(run.id);
        // Without a chat this is false, but the run is still put to runNeedsUser(), which has the
        // final word.
        const bool wants = chat != chats.constEnd() && phases.directChatPhase(*chat).wantsAttention();
        if (ProductGroupLists::runNeedsUser(run, wants))
            runs.append(run);
    }
    return runs;
}

// Applies the same test as runsNeedingAttention() to one run. Each call may walk the whole chat
// list, so use the other function for many runs.
bool RowMarks::runNeedsAttention(ChatModel& model, const AutomationRun& run)
{
    bool wants = false;
    if (const auto chat = chatOfRun(model.conversations(), run.id))
        wants = ChatPhase(model).directChatPhase(chat->id).wantsAttention();
    return ProductGroupLists::runNeedsUser(run, wants);
}

void RowMarks::archiveChat(ChatModel& model, QUuid chatID)
{
    ConversationStore& conversations = model.conversations();
    const auto chat = conversations.chat(chatID);
    if (!chat || chat->archived)
        return;
    // Read before archiving, so the answer cannot depend on what setArchived() does to the open
    // chat.
    const bool wasOpen = conversations.openChatIDOfProduct(chat->productID) == chatID;
    conversations.setArchived(chatID, true);
    if (!wasOpen)
        return;
    // Listed after archiving, with run chats left out. If B and C remain, in that order, B opens;
    // if none remain, a new chat is created so the product still has one to open.
    const QList<Chat> left = conversations.chatsOfProduct(chat->productID, ConversationStore::IncludeAutomation::No);
    const QUuid next = left.isEmpty() ? conversations.createChat(chat->productID).id : left.first().id;
    conversations.setOpenChat(next, chat->productID);
}

void RowMarks::openRunChat(ChatModel& model, AutomationRun run)
{
    const auto chat = chatOfRun(model.conversations(), run.id);
    if (!chat)
        return;
    // Comes after the lookup, so a run without a chat stays unseen and keeps its failure state.
    // Once marked seen, a failed run no longer counts in runAttention() or runMark().
    model.automations().markRunSeen(run.id);
    ChatOpening::openChat(model, chat->id);
}

} // namespace orvane::app
