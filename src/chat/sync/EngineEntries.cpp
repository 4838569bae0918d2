/*
 * Turns what an engine instance holds into chat entries. Codex artifacts are checked against the
 * stored entries, first by id and then, for positions and reviews, by body text, before they are
 * appended. A question is built anew at each sync and handed to the store whole. The question
 * helpers read the pending question without testing for it, so syncPendingQuestion does that
 * before it calls them.
 */
#include "chat/sync/EngineEntries.h"

#include "agents/ChatTranscriptFeed.h"
#include "model/chat/Chat.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ConversationStore.h"

#include <QTimeZone>

#include <algorithm>

namespace orvane {

namespace {

// Takes the best time the instance offers and ends at the epoch instead of the current time. A
// clock reading would give a question without a tool-use id another key at a later refresh, and so
// another entry id.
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
    using Artifact = CodexReviewArtifact;
    // The engine keeps a review's findings as Codex's latest position too, a moment before it
    // writes the review: a reading between the two writes sees the position alone. Whichever
    // reading comes first, the text shows once, as the review.
    const auto shownCodex = [&store, &chat](const auto& which) {
        // Reads the store at each call, so entries this loop has appended or removed are taken
        // into account. The matches are copied out, which lets the caller remove entries while it
        // walks them.
        std::vector<ConversationEntry> found;
        for (const ConversationEntry& e : store.entriesInChat(chat.id))
            if (e.kind == ConversationEntry::Kind::Codex && which(e.text))
                found.push_back(e);
        return found;
    };
    // A stored entry says only that it is Codex's, not which kind of artifact it was, so a
    // position has to be told by its text.
    const auto isPosition = [](const QString& text) {
        return text.startsWith(QLatin1StringView("## ")) && !Artifact::isReviewText(text) && !Artifact::isAuditText(text);
    };
    for (const CodexReviewArtifact& artifact : instance.codexArtifacts) {
        const QUuid id = ChatTranscriptFeed::entryID(chat.id, QStringLiteral("codex-review"), artifact.key);
        // One entry per key: an artifact whose id is already stored is passed over, even if its
        // text now reads differently.
        if (store.entry(id))
            continue;
        const QString body = Artifact::bodyOf(artifact.text);
        if (artifact.kind == Artifact::Kind::Position) {
            // A skipped position leaves no entry, so the next pass meets it again and compares it
            // again. The same holds for a position removed below in favour of its review: the
            // stored review then keeps it from coming back.
            const auto reviews = shownCodex([](const QString& text) { return Artifact::isReviewText(text); });
            if (std::any_of(reviews.begin(), reviews.end(), [&](const ConversationEntry& e) { return Artifact::bodyOf(e.text) == body; }))
                continue;
        } else if (artifact.kind == Artifact::Kind::Review) {
            for (const ConversationEntry& echo : shownCodex(isPosition))
                if (Artifact::bodyOf(echo.text) == body)
                    store.removeEntry(echo.id);
        }
        ConversationEntry entry;
        entry.id = id;
        entry.productID = chat.productID;
        entry.chatID = chat.id;
        entry.kind = ConversationEntry::Kind::Codex;
        entry.at = artifact.at.addMSecs(2);
        entry.text = artifact.text;
        // The phrase counts anywhere in the text and for every artifact kind, but only in this
        // exact case.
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
    // Without a tool-use id the key is put together: run "r1", second 1700 and headline "Go on?"
    // give "r1:1700:Go on?". Two questions of one owner with the same headline and second would
    // share a key.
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
