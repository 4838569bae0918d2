/*
 * Reads and writes a hold as a JSON object; both directions spell out the same five keys, so a key
 * renamed in one alone makes newly written holds unreadable.
 */
#include "model/work/TaskHold.h"

namespace orvane {

std::expected<TaskHold, json::DecodeError> TaskHold::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    TaskHold h;
    h.kind = r.required<QString>(QStringLiteral("kind"));
    h.resource = r.required<QString>(QStringLiteral("resource"));
    // Empty text is a valid path ("not known"), so only a missing key fails.
    h.path = r.required<QString>(QStringLiteral("path"));
    h.what = r.required<QString>(QStringLiteral("what"));
    h.plan = r.required<QString>(QStringLiteral("plan"));
    // Errors are not checked per key; the outcome of all five reads is settled here.
    return r.finish(std::move(h));
}

QJsonObject TaskHold::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("kind"), kind)
        .set(QStringLiteral("resource"), resource)
        .set(QStringLiteral("path"), path)
        .set(QStringLiteral("what"), what)
        .set(QStringLiteral("plan"), plan);
}

} // namespace orvane
