#include "model/work/CommitPreview.h"


namespace orvane {

std::optional<CommitPreview> CommitPreview::decode(const QString& output)
{
    const auto value = json::parseLastLine(output);
    if (!value)
        return std::nullopt;
    auto preview = fromJson(*value);
    if (!preview)
        return std::nullopt;
    return std::move(*preview);
}

std::expected<CommitPreview, json::DecodeError> CommitPreview::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    CommitPreview p;
    p.digest = r.required<QString>(QStringLiteral("digest"));
    p.scan = r.required<QString>(QStringLiteral("scan"));
    p.files = r.required<int>(QStringLiteral("files"));
    p.truncated = r.required<bool>(QStringLiteral("truncated"));
    p.secrets = r.required<std::vector<QString>>(QStringLiteral("secrets"));
    p.recent = r.required<std::vector<QString>>(QStringLiteral("recent"));
    p.diff = r.required<QString>(QStringLiteral("diff"));
    if (!r.ok())
        return std::unexpected(r.error());
    return p;
}

QJsonObject CommitPreview::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("digest"), digest)
        .set(QStringLiteral("scan"), scan)
        .set(QStringLiteral("files"), files)
        .set(QStringLiteral("truncated"), truncated)
        .set(QStringLiteral("secrets"), secrets)
        .set(QStringLiteral("recent"), recent)
        .set(QStringLiteral("diff"), diff)
        .object();
}

} // namespace orvane
