#include "model/product/AppEvent.h"

#include <tuple>

namespace orvane {

namespace {
using json::key;
} // namespace

std::expected<AppEvent, json::DecodeError> AppEvent::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    AppEvent e;
    // Without its own id and moment an element is no event of ours: made up, they would
    // replace what was stored with a new event of today.
    e.id = r.required<QUuid>(key("id"));
    e.at = r.required<QDateTime>(key("at"));
    if (!r.ok())
        return std::unexpected(r.error());
    e.kind = r.lenient<Kind>(key("kind"), Kind::Unknown);
    e.origin = r.lenient<Origin>(key("origin"), Origin::Corvathane);
    e.severity = r.lenient<Severity>(key("severity"), Severity::Info);
    e.title = r.lenient<QString>(key("title"));
    e.detail = r.lenientOptional<QString>(key("detail"));
    e.projectName = r.lenientOptional<QString>(key("projectName"));
    e.taskID = r.lenientOptional<QUuid>(key("taskID"));
    e.link = r.lenientOptional<AppLink>(key("link"));
    e.unread = r.unread();
    return e;
}

bool AppEvent::operator==(const AppEvent& other) const
{
    return std::tie(id, at, kind, origin, severity, title, detail, projectName, taskID, link)
        == std::tie(other.id, other.at, other.kind, other.origin, other.severity, other.title, other.detail,
                    other.projectName, other.taskID, other.link);
}

QJsonObject AppEvent::toJson() const
{
    return unread.restore(json::ObjectWriter()
        .set(key("id"), id)
        .set(key("at"), at)
        .set(key("kind"), kind)
        .set(key("origin"), origin)
        .set(key("severity"), severity)
        .set(key("title"), title)
        .set(key("detail"), detail)
        .set(key("projectName"), projectName)
        .set(key("taskID"), taskID)
        .set(key("link"), link));
}

} // namespace orvane
