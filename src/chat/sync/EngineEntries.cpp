#include "chat/sync/EngineEntries.h"

#include "agents/ChatTranscriptFeed.h"
#include "model/chat/Chat.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ConversationStore.h"

#include <QTimeZone>

namespace orvane {

namespace {

QDateTime engineEntriesQuestionTime(const SupervisorInstance& instance)
{
    const PendingUserQuestion& question = *instance.pendingQuestion;
    if (question.askedAt)
        return *question.askedAt;
    if (instance.lastActivity)
        return *instance.lastActivity;
    if (instance.startedAt)
        return *instance.startedAt;
    return QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc());
}

} // namespace

void EngineEntries::postCodexReviews(ConversationStore& store, const Chat& chat, const SupervisorInstance& instance)
{
    for (const CodexReviewArtifact& artifact : instance.codexArtifacts) {
        const QUuid id = ChatTranscriptFeed::entryID(chat.id, QStringLiteral("codex-review"), artifact.key);
        if (store.entry(id))
            continue;
        ConversationEntry entry;
        entry.id = id;
        entry.productID = chat.productID;
        entry.chatID = chat.id;
        entry.kind = ConversationEntry::Kind::Codex;
        entry.at = artifact.at.addMSecs(2);
        entry.text = artifact.text;
        entry.tone = artifact.text.contains(QLatin1String("VERDICT: FAIL")) ? ConversationEntry::Tone::Problem
                                                                           : ConversationEntry::Tone::Neutral;
        store.append(std::move(entry));
    }
}

QString EngineEntries::questionKey(const SupervisorInstance& instance)
{
    const PendingUserQuestion& question = *instance.pendingQuestion;
    if (question.toolUseID)
        return *question.toolUseID;
    const QString owner = instance.runID ? *instance.runID : instance.sessionID ? *instance.sessionID : instance.slug;
    return owner + QLatin1Char(':') + QString::number(engineEntriesQuestionTime(instance).toSecsSinceEpoch())
        + QLatin1Char(':') + question.headline();
}

ConversationEntry EngineEntries::questionEntry(const Chat& chat, const SupervisorInstance& instance)
{
    const PendingUserQuestion& question = *instance.pendingQuestion;
    ConversationEntry entry;
    entry.id = ChatTranscriptFeed::entryID(chat.id, QStringLiteral("question"), questionKey(instance));
    entry.productID = chat.productID;
    entry.chatID = chat.id;
    entry.kind = ConversationEntry::Kind::Question;
    entry.at = engineEntriesQuestionTime(instance);
    entry.text = question.headline();
    entry.tone = ConversationEntry::Tone::Attention;
    entry.decision = question.asDecisionRecord();
    return entry;
}

void EngineEntries::syncPendingQuestion(ConversationStore& store, const Chat& chat, const SupervisorInstance& instance)
{
    if (!instance.pendingQuestion) {
        store.setOpenQuestion(std::nullopt, chat.id);
        return;
    }
    store.setOpenQuestion(questionEntry(chat, instance), chat.id);
}

} // namespace orvane
