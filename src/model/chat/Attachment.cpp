#include "model/chat/Attachment.h"

namespace orvane {

std::expected<Attachment, json::DecodeError> Attachment::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    Attachment a;
    a.id = r.required<QUuid>(QStringLiteral("id"));
    a.kind = r.required<AttachmentKind>(QStringLiteral("kind"));
    a.filename = r.required<QString>(QStringLiteral("filename"));
    a.relativePath = r.optional<QString>(QStringLiteral("relativePath"));
    a.urlString = r.optional<QString>(QStringLiteral("urlString"));
    a.durationSeconds = r.optional<double>(QStringLiteral("durationSeconds"));
    return r.finish(std::move(a));
}

QJsonObject Attachment::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("filename"), filename)
        .set(QStringLiteral("relativePath"), relativePath)
        .set(QStringLiteral("urlString"), urlString)
        .set(QStringLiteral("durationSeconds"), durationSeconds);
}

} // namespace orvane
