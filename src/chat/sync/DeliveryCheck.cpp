/*
 * Settles the delivery marks of one chat's user messages from the engine's lists and the
 * transcript evidence. A pass picks a new mark for each message still queued or failed, posts a
 * problem notice when it gives one up or a note when one arrived late, and writes the mark only if
 * it changed. Notices of lost messages are cleared last, once the marks of the pass are stored.
 */
#include "chat/sync/DeliveryCheck.h"

#include "model/chat/Chat.h"
#include "model/common/UiText.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ConversationStore.h"
#include "persistence/TimeWords.h"

namespace orvane {

QString DeliveryCheck::lateNote(const QDateTime& at, const QDateTime& now)
{
    const TimeWords& words = TimeWords::shared();
    return uiText("Your message from %@ reached the agent at %@.", {words.time(at), words.time(now)});
}

QString DeliveryCheck::untakenNotice(const QString& messageText)
{
    return uiText("This message never reached the worker — it was typed into its session, but Claude Code did not "
                  "take it. Send it again: “%@”",
                  {ConversationStore::messageSnippet(messageText)});
}

void DeliveryCheck::confirm(ConversationStore& store, const Chat& chat, const SupervisorInstance& instance,
                            const Evidence& evidence, const QDateTime& now)
{
    using Delivery = ConversationEntry::Delivery;
    const QSet<QUuid> queued(instance.queuedMessageIDs.begin(), instance.queuedMessageIDs.end());
    const QSet<QUuid> failed(instance.failedMessageIDs.begin(), instance.failedMessageIDs.end());
    const ConversationStore::Entries entries = store.entriesInChat(chat.id);
    // Notes posted in this pass: two messages of the same minute read the same.
    QSet<QString> notes;
    for (const ConversationEntry& entry : entries) {
        if (entry.kind != ConversationEntry::Kind::User || !entry.delivery
            || (*entry.delivery != Delivery::Queued && *entry.delivery != Delivery::Failed))
            continue;
        const bool confirmed = evidence.confirmed.contains(entry.id);
        // Left empty, this means delivered: a message that none of the branches below catches
        // loses its queued or failed mark.
        std::optional<Delivery> mark;
        if (failed.contains(entry.id))
            mark = Delivery::Failed;
        else if (queued.contains(entry.id))
            mark = Delivery::Queued;
        else if (*entry.delivery == Delivery::Failed && (!confirmed || evidence.held.contains(entry.id)))
            mark = Delivery::Failed;
        else if (*entry.delivery == Delivery::Queued && !confirmed
                 && !(evidence.heard && evidence.heard->contains(entry.id))) {
            // Typed, and nothing of it in the transcript: it may still be on its way.
            QDateTime typed = entry.at;
            // A later sighting restarts the wait. A message sent at 10:00:00 and last seen on its
            // way at 10:01:00 has waited 60 seconds at 10:02:00, under the limit of 90, so it
            // stays queued.
            if (const auto seen = evidence.onItsWay.constFind(entry.id);
                seen != evidence.onItsWay.constEnd() && *seen > typed)
                typed = *seen;
            // While the transcript is not read to its end, heard is empty and the message stays
            // queued however old it is, since nothing can tell yet that it is absent.
            if (evidence.heard && typed.msecsTo(now) >= kUnheardSeconds * 1000) {
                mark = Delivery::Failed;
                const QString notice = instance.watchdogAlive ? untakenNotice(entry.text)
                                                              : ConversationStore::undeliveredNotice(entry.text);
                store.postEventToChat(notice, entry.productID, chat.id, ConversationEntry::Tone::Problem);
            } else {
                mark = Delivery::Queued;
            }
        }

        // Only a queued message that has just arrived gets the note; a failed one that proves
        // delivered does not. The wait counts from sending, not from the last sighting: 119
        // seconds gives no note, 120 does.
        if (*entry.delivery == Delivery::Queued && !mark && entry.at.msecsTo(now) >= kLateSeconds * 1000) {
            const QString note = lateNote(entry.at, now);
            // The set covers notes of this pass, the search those of earlier passes. The
            // comparison is by text, so messages with equal clock times share one note.
            const bool posted = notes.contains(note) || std::any_of(entries.begin(), entries.end(), [&](const ConversationEntry& e) {
                return e.kind == ConversationEntry::Kind::Event && e.text == note;
            });
            if (!posted) {
                notes.insert(note);
                ConversationEntry event;
                event.id = QUuid::createUuid();
                event.productID = entry.productID;
                event.chatID = chat.id;
                event.kind = ConversationEntry::Kind::Event;
                event.at = now;
                event.text = note;
                event.tone = ConversationEntry::Tone::Good;
                event.shown = true;
                store.append(std::move(event));
            }
        }
        // An empty mark differs from a set one, so an arrived message is written too, and that
        // write takes its mark away.
        if (mark != entry.delivery)
            store.setDelivery(entry.id, mark);
    }
    store.clearUndeliveredNotices(chat.id);
}

} // namespace orvane
