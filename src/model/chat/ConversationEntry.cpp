/*
 * Reads and writes one entry of a conversation, with its blocks and attachments. Only productID is
 * indispensable; once it is read, every other field falls back on its own and the entry is
 * returned. Values that could not be held are gathered in `unread` at the end of reading and
 * merged back after the known fields are written.
 */
#include "model/chat/ConversationEntry.h"

namespace orvane {

namespace {
using json::key;
} // namespace

std::expected<ConversationEntry, json::DecodeError> ConversationEntry::fromJson(const QJsonValue& value,
                                                                                const QDateTime& now)
{
    json::ObjectReader r(value);
    ConversationEntry e;
    e.productID = r.required<QUuid>(key("productID"));
    // Checked before the lenient reads, so that a value without a usable productID fails at once.
    if (!r.ok())
        return std::unexpected(r.error());

    // An entry stored without a usable id gets a new random one on every read until it is saved,
    // so references to it do not hold before then.
    e.id = r.lenient<QUuid>(key("id"), QUuid::createUuid());
    e.chatID = r.lenientOptional<QUuid>(key("chatID"));
    // An unreadable kind becomes Foreman, whereas a block's kind becomes Unknown.
    e.kind = r.lenient<Kind>(key("kind"), Kind::Foreman);
    e.at = r.lenient<QDateTime>(key("at"), json::wholeSeconds(now.isValid() ? now : QDateTime::currentDateTimeUtc()));
    e.text = r.lenient<QString>(key("text"));

    // Read element by element, like the attachments below: a damaged block does not cost the entry
    // its others.
    e.blocks = r.keptList<ConversationBlock>(key("blocks"));
    e.tone = r.lenient<Tone>(key("tone"), Tone::Neutral);
    e.taskID = r.lenientOptional<QUuid>(key("taskID"));
    e.attachments = r.keptList<Attachment>(key("attachments"));
    e.proposalID = r.lenientOptional<QUuid>(key("proposalID"));
    e.decision = r.lenientOptional<DecisionRecord>(key("decision"));
    e.delivery = r.lenientOptional<Delivery>(key("delivery"));
    // Read as optional, like `shown` and `turnFinished`, so that an absent flag stays distinct
    // from a stored false.
    e.hiddenNotice = r.lenientOptional<bool>(key("hiddenNotice"));
    e.codexWall = r.lenientOptional<QString>(key("codexWall"));
    e.answer = r.lenientOptional<QString>(key("answer"));
    e.shown = r.lenientOptional<bool>(key("shown"));
    e.turnFinished = r.lenientOptional<bool>(key("turnFinished"));
    e.turnEndedAt = r.lenientOptional<QDateTime>(key("turnEndedAt"));
    e.unread = r.unread();
    return e;
}

QJsonObject ConversationEntry::toJson() const
{
    // The order of the calls does not shape the file, since QJsonObject keeps its keys sorted.
    QJsonObject o = json::ObjectWriter()
                        .set(key("id"), id)
                        .set(key("productID"), productID)
                        .set(key("chatID"), chatID)
                        .set(key("kind"), kind)
                        .set(key("at"), at)
                        .set(key("text"), text)
                        .set(key("tone"), tone)
                        .set(key("taskID"), taskID)
                        .set(key("proposalID"), proposalID)
                        .set(key("decision"), decision)
                        .set(key("delivery"), delivery)
                        .set(key("hiddenNotice"), hiddenNotice)
                        .set(key("codexWall"), codexWall)
                        .set(key("answer"), answer)
                        .set(key("shown"), shown)
                        .set(key("turnFinished"), turnFinished)
                        .set(key("turnEndedAt"), turnEndedAt)
                        .set(key("blocks"), blocks)
                        .set(key("attachments"), attachments);
    return unread->restore(o);
}

} // namespace orvane
