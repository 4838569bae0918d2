/*
 * Brings stored chats in line with the engine's instances, one pass per refresh. For each bound
 * chat the pass finds the instance, updates the binding, confirms deliveries, and then decides
 * whether an ended session cut off an answer or left queued messages behind. What must outlive a
 * pass is kept by chat or message id: sessions seen live, messages on their way, heal times, and
 * transcript feeds started here. Those feeds read over several passes, so a cut may be settled
 * only in a later one. Chats that are still starting are handled last and only have their open
 * question updated.
 */
#include "chat/sync/ChatSync.h"

#include "agents/ChatTranscriptFeed.h"
#include "chat/ChatEngine.h"
#include "chat/ChatState.h"
#include "chat/phase/ChatPhase.h"
#include "chat/phase/CutAnswer.h"
#include "chat/reports/ChatReportHealing.h"
#include "chat/sending/ChatNotices.h"
#include "chat/sync/DeliveryCheck.h"
#include "chat/sync/EngineEntries.h"
#include "core/ChatModel.h"
#include "core/EngineInstanceViews.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"

#include <QFileInfo>

namespace orvane {

void ModelChatSyncNeighbours::postNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key,
                                         int mode, const std::optional<QUuid>& entryID)
{
    (void)chatID;
    (void)text;
    (void)key;
    (void)mode;
    (void)entryID;
}

void ModelChatSyncNeighbours::reportArtifactPath(const QString& key, const QString& projectPath, QObject* context,
                                                 std::function<void(std::optional<QString>)> done)
{
    const std::optional<QString> project = projectPath.isEmpty() ? std::nullopt : std::optional<QString>(projectPath);
    ChatEngine(m_model).reportArtifactPath(key, project, context, std::move(done));
}

void ModelChatSyncNeighbours::healChatReport(const QUuid& chatID)
{
    ChatReportHealing(m_model.conversations()).heal(chatID, &m_model.modelObject(), {});
}

std::optional<SupervisorInstance> ModelChatSyncNeighbours::engineInstance(const ChatSessionBinding& binding)
{
    return ChatPhase(m_model).engineInstance(binding);
}

std::optional<SupervisorInstance> ModelChatSyncNeighbours::startingChatInstance(const QUuid& chatID)
{
    return ChatPhase(m_model).startingChatInstance(chatID);
}

// The neighbours must not be null, as they are dereferenced here. Members are initialised in the
// order of their declaration, so m_neighbours has to stay declared before m_signIn.
ChatSync::ChatSync(ChatModel& model, ChatHolds& holds, ChatState& state, std::unique_ptr<ChatSyncNeighbours> neighbours,
                   QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_state(state)
    , m_neighbours(std::move(neighbours))
    , m_signIn(model, holds, *m_neighbours)
{
    m_dispatches = std::make_unique<DispatchReports>(model.conversations(), *m_neighbours, this);
}

ChatSync::~ChatSync()
{
    // The feeds' clock calls back into this object, so they are stopped before it goes.
    for (const auto& feed : std::as_const(m_catchUp))
        feed->stop();
}

ChatSessionBinding ChatSync::refreshedBinding(const ChatSessionBinding& binding, const SupervisorInstance& instance,
                                              const QDateTime& now)
{
    ChatSessionBinding next = binding;
    next.activeRunID = instance.runID;
    next.branch = instance.branch;
    if (instance.sessionID)
        next.claudeSessionID = instance.sessionID;
    // The time is set once: later passes find outcomeAt filled and leave it. Without a finish time
    // from the engine, the time of the pass that first saw the outcome stands in.
    if ((instance.outcome || instance.doneResult) && !next.outcomeAt)
        next.outcomeAt = instance.finishedAt ? *instance.finishedAt : now;
    return next;
}

void ChatSync::sync()
{
    const QDateTime now = m_model.now();
    const ConversationStore::Chats chats = m_model.conversations().chats();
    QSet<QUuid> bound;
    for (const Chat& chat : chats) {
        if (chat.session) {
            bound.insert(chat.id);
            syncChat(chat, now);
        }
    }
    // A chat gone or unbound has nothing left to read.
    for (const QUuid& chatID : m_catchUp.keys()) {
        // keys() is a separate list, so stopCatchUp may take entries out of m_catchUp during the
        // loop.
        if (!bound.contains(chatID))
            stopCatchUp(chatID);
    }
    syncStartingChats();
}

void ChatSync::syncChat(const Chat& chat, const QDateTime& now)
{
    ConversationStore& store = m_model.conversations();
    healReports(chat, now);
    const std::optional<SupervisorInstance> instance = m_neighbours->engineInstance(*chat.session);
    // Has to come before evidence(), which copies m_onItsWay, and runs without an instance too, so
    // that settled messages are still dropped from it.
    noteOnItsWay(chat, instance, now);
    if (!instance) {
        stopCatchUp(chat.id);
        settleSendingChat(chat);
    } else {
        const bool sending = m_model.sendingChatIDs().contains(chat.id);
        ChatSessionBinding refreshed = refreshedBinding(*chat.session, *instance, now);
        // The outcome on disk while a message goes in is the last turn's: the relay cleared
        // the binding's and the engine clears its own once it types the message.
        if (sending)
            refreshed.outcomeAt = chat.session->outcomeAt;
        // Written only on a difference, so a refresh that brings nothing new leaves the store
        // alone.
        if (refreshed != *chat.session)
            store.setSession(refreshed, chat.id);
        // A live session arms the cut check for its next end, and a feed left from an earlier end
        // is no longer wanted.
        if (EngineInstanceViews::isLive(*instance)) {
            m_watched.insert(chat.id);
            stopCatchUp(chat.id);
        }
        // A delivery in flight gives its own marks when its relay answers; until then the
        // engine's lists say nothing about its message.
        if (!sending) {
            // Confirming comes first because settleEndedSession reads the entries again and judges
            // the newest message by its delivery mark.
            DeliveryCheck::confirm(store, chat, *instance, evidence(chat, *instance), now);
            if (!EngineInstanceViews::isLive(*instance) && m_watched.contains(chat.id)
                && settleEndedSession(chat, *instance)) {
                // Forgetting the chat here keeps the cut notice to one per end. While
                // settleEndedSession answers false the chat stays watched, and the next pass tries
                // again.
                m_watched.remove(chat.id);
                stopCatchUp(chat.id);
            }
            // A session no longer up whose transcript nobody follows never tells its queued
            // messages apart: the lost-message check settles them, as for a session gone.
            if (!EngineInstanceViews::isLive(*instance) && !m_neighbours->chatFeed(chat.id))
                settleSendingChat(chat);
        }
        EngineEntries::postCodexReviews(store, chat, *instance);
        EngineEntries::syncPendingQuestion(store, chat, *instance);
        m_dispatches->sync(chat, *instance, now);
    }
    m_signIn.check(chat.id);
}

void ChatSync::noteOnItsWay(const Chat& chat, const std::optional<SupervisorInstance>& instance, const QDateTime& now)
{
    if (instance) {
        // Inserting again overwrites the time, so the latest sighting counts.
        for (const QUuid& id : instance->queuedMessageIDs)
            m_onItsWay.insert(id, now);
    }
    if (m_model.sendingChatIDs().contains(chat.id)) {
        for (const ConversationEntry& e : m_model.conversations().entriesInChat(chat.id)) {
            if (e.kind == ConversationEntry::Kind::User && e.delivery == ConversationEntry::Delivery::Queued)
                m_onItsWay.insert(e.id, now);
        }
    }
    // Only messages still queued need it.
    const ConversationStore& store = m_model.conversations();
    for (auto it = m_onItsWay.begin(); it != m_onItsWay.end();) {
        const auto entry = store.entry(it.key());
        if (entry && entry->delivery == ConversationEntry::Delivery::Queued)
            ++it;
        else
            it = m_onItsWay.erase(it);
    }
}

DeliveryCheck::Evidence ChatSync::evidence(const Chat& chat, const SupervisorInstance& instance) const
{
    // The heard set has three states: filled from a feed, empty when the transcript file does not
    // exist, and unset when nothing can be said. An unset one must not be read as "nothing heard".
    DeliveryCheck::Evidence evidence;
    evidence.confirmed = m_state.confirmedDeliveries();
    evidence.onItsWay = m_onItsWay;
    if (const auto held = m_signIn.heldMessage(chat.id))
        evidence.held.insert(*held);
    // Only a queued message asks what the transcript holds.
    const ConversationStore::Entries entries = m_model.conversations().entriesInChat(chat.id);
    if (std::none_of(entries.begin(), entries.end(), [](const ConversationEntry& e) {
            return e.kind == ConversationEntry::Kind::User && e.delivery == ConversationEntry::Delivery::Queued;
        }))
        return evidence;
    if (const auto feed = m_neighbours->chatFeed(chat.id)) {
        evidence.heard = feed->heardMessages(m_model.conversations());
        return evidence;
    }
    // Not followed: a session without a transcript has heard nothing; one with a transcript
    // nobody reads says nothing either way.
    const std::optional<QString> session = instance.sessionID ? instance.sessionID : chat.session->claudeSessionID;
    const auto transcript =
        session ? ChatTranscriptFeed::transcriptPath(instance.projectPath, *session) : std::optional<QString>();
    if (transcript && !QFileInfo::exists(*transcript))
        evidence.heard = QSet<QUuid>();
    return evidence;
}

void ChatSync::healReports(const Chat& chat, const QDateTime& now)
{
    for (const QString& path : chat.session->reportPaths) {
        if (QFileInfo::exists(path))
            continue;
        // One missing page is enough, since healing covers the whole chat. After a hand-over at
        // 12:00:00, a pass at 12:00:45 stops here (45 < 60) and one at 12:01:00 hands it over
        // again, whether or not the first attempt found the page.
        const auto last = m_healedAt.constFind(chat.id);
        if (last != m_healedAt.constEnd() && last->secsTo(now) < kHealSeconds)
            return;
        m_healedAt.insert(chat.id, now);
        m_neighbours->healChatReport(chat.id);
        return;
    }
}

bool ChatSync::settleEndedSession(const Chat& chat, const SupervisorInstance& instance)
{
    // Ended by the engine or the user: nothing was cut.
    if (instance.doneResult || instance.directorStopped)
        return true;
    ConversationStore& store = m_model.conversations();
    // An answer may have ended just before its session did: its end is read first.
    if (const auto reader = transcriptReader(chat, instance); reader && !reader->heardMessages(store))
        return false;
    const ConversationStore::Entries entries = store.entriesInChat(chat.id);
    // Searching backwards finds the newest user message, and the range from crbegin() to it holds
    // just the entries after it. With user A, a finished answer, user B and an unfinished answer,
    // B is found, only the unfinished answer is looked at, and B counts as cut. A's finished
    // answer plays no part.
    const auto asked = std::find_if(entries.crbegin(), entries.crend(), [](const ConversationEntry& e) {
        return e.kind == ConversationEntry::Kind::User;
    });
    // The newest message is answered, was never taken (the lost-message rule has it), or is a
    // "!" command that Claude Code's shell mode runs without an answer.
    if (asked == entries.crend() || asked->delivery || asked->text.trimmed().startsWith(QLatin1Char('!'))
        || std::any_of(entries.crbegin(), asked, [](const ConversationEntry& e) {
               return e.kind == ConversationEntry::Kind::Foreman && e.turnFinished == true;
           }))
        return true;
    // The message was delivered (the transcript holds it): it keeps that mark, and the
    // notice offers it again to go on.
    m_neighbours->postAnswerCut(chat.id, CutAnswer::notice(), QStringLiteral("chat.answer_cut"), asked->id);
    return true;
}

std::shared_ptr<ChatTranscriptFeed> ChatSync::transcriptReader(const Chat& chat, const SupervisorInstance& instance)
{
    // The run's follower takes precedence, and the sync's own feed is stopped so that two do not
    // read one transcript into the chat.
    if (auto followed = m_neighbours->chatFeed(chat.id)) {
        stopCatchUp(chat.id);
        return followed;
    }
    // A feed started in an earlier pass is used again, so reading carries on instead of starting
    // over.
    if (auto own = m_catchUp.value(chat.id))
        return own;
    const std::optional<QString> session = instance.sessionID ? instance.sessionID : chat.session->claudeSessionID;
    const auto transcript =
        session ? ChatTranscriptFeed::transcriptPath(instance.projectPath, *session) : std::optional<QString>();
    // No transcript: nothing of an answer is left to read.
    if (!transcript || !QFileInfo::exists(*transcript))
        return nullptr;
    // A transcript path exists only where a session id does, so the session can be dereferenced
    // here.
    auto feed = std::make_shared<ChatTranscriptFeed>(chat.id, chat.productID, *session, *transcript,
                                                     m_model.conversations(), [this] { return m_model.now(); });
    feed->start();
    m_catchUp.insert(chat.id, feed);
    return feed;
}

void ChatSync::stopCatchUp(const QUuid& chatID)
{
    // take() gives a null pointer for a chat without a feed, so callers need not check first.
    if (const auto feed = m_catchUp.take(chatID))
        feed->stop();
}

void ChatSync::settleSendingChat(const Chat& chat)
{
    // During a delivery a queued mark is still normal, so nothing is judged lost yet.
    if (m_model.sendingChatIDs().contains(chat.id) || !chat.session)
        return;
    const ConversationStore::Entries entries = m_model.conversations().entriesInChat(chat.id);
    const bool queued = std::any_of(entries.begin(), entries.end(), [](const ConversationEntry& e) {
        return e.kind == ConversationEntry::Kind::User && e.delivery == ConversationEntry::Delivery::Queued;
    });
    if (queued)
        m_neighbours->checkLostMessages(chat);
}

void ChatSync::syncStartingChats()
{
    ConversationStore& store = m_model.conversations();
    const QList<QUuid> starting = m_model.startingChats().keys();
    for (const QUuid& chatID : starting) {
        const std::optional<Chat> chat = store.chat(chatID);
        // A starting chat may no longer be in the store, and then there is nothing to update.
        if (!chat)
            continue;
        const std::optional<SupervisorInstance> instance = m_neighbours->startingChatInstance(chatID);
        // No instance waiting on a question means that one shown earlier is over, so it is
        // cleared.
        if (!instance)
            store.setOpenQuestion(std::nullopt, chatID);
        else
            EngineEntries::syncPendingQuestion(store, *chat, *instance);
    }
}

} // namespace orvane
