/*
 * Maps a capture to and from its JSON object, one key per field with the same name both ways.
 * Reading passes every field through one ObjectReader and learns only at the end whether all went
 * well; writing chains the fields through an ObjectWriter. A field added on one side alone does
 * not survive a save and a load.
 */
#include "model/chat/CaptureItem.h"

namespace orvane {

std::expected<CaptureItem, json::DecodeError> CaptureItem::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    CaptureItem c;
    c.id = r.required<QUuid>(QStringLiteral("id"));
    c.createdAt = r.required<QDateTime>(QStringLiteral("createdAt"));
    c.text = r.required<QString>(QStringLiteral("text"));
    c.kind = r.required<CaptureKind>(QStringLiteral("kind"));
    c.attachments = r.required<std::vector<Attachment>>(QStringLiteral("attachments"));
    c.suggestedProjectID = r.optional<QUuid>(QStringLiteral("suggestedProjectID"));
    c.suggestedType = r.optional<TaskType>(QStringLiteral("suggestedType"));
    // Unlike the other two suggestions this one is required, so the struct's P2 default never
    // stands in for a missing key.
    c.suggestedPriority = r.required<Priority>(QStringLiteral("suggestedPriority"));
    c.status = r.required<CaptureStatus>(QStringLiteral("status"));
    c.linkedTaskID = r.optional<QUuid>(QStringLiteral("linkedTaskID"));
    // The outcome is decided here: finish gives either the filled item or the reader's error, so a
    // half-read item does not leave this method.
    return r.finish(std::move(c));
}

QJsonObject CaptureItem::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("createdAt"), createdAt)
        .set(QStringLiteral("text"), text)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("attachments"), attachments)
        .set(QStringLiteral("suggestedProjectID"), suggestedProjectID)
        .set(QStringLiteral("suggestedType"), suggestedType)
        .set(QStringLiteral("suggestedPriority"), suggestedPriority)
        .set(QStringLiteral("status"), status)
        .set(QStringLiteral("linkedTaskID"), linkedTaskID);
}

} // namespace orvane
