#include "model/chat/BlockActivity.h"

namespace orvane {

namespace {
using json::key;
} // namespace

std::expected<BlockActivity, json::DecodeError> BlockActivity::fromJson(const QJsonValue& value)
{
    const json::ObjectReader r(value);
    if (!r.ok())
        return std::unexpected(r.error());
    BlockActivity a;
    a.toolCallID = r.lenient<QString>(key("toolCallID"));
    a.verbKey = r.lenient<QString>(key("verbKey"), QStringLiteral("working"));
    a.object = r.lenientOptional<QString>(key("object"));
    a.status = r.lenient<Status>(key("status"), Status::Done);
    a.detail = r.lenientOptional<QString>(key("detail"));
    return a;
}

QJsonObject BlockActivity::toJson() const
{
    return json::ObjectWriter()
        .set(key("toolCallID"), toolCallID)
        .set(key("verbKey"), verbKey)
        .set(key("object"), object)
        .set(key("status"), status)
        .set(key("detail"), detail);
}

} // namespace orvane
