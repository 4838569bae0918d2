#include "model/product/AppEvent.h"

namespace orvane {

namespace {
using json::key;
} // namespace

std::expected<AppEvent, json::DecodeError> AppEvent::fromJson(const QJsonValue& value, const QDateTime& now)
{
    const json::ObjectReader r(value);
    if (!r.ok())
        return std::unexpected(r.error());
    AppEvent e;
    if (auto id = r.lenientOptional<QUuid>(key("id")))
        e.id = *id;
    else
        e.id = QUuid::createUuid();
    if (auto at = r.lenientOptional<QDateTime>(key("at")))
        e.at = *at;
    else
        e.at = json::wholeSeconds(now.isValid() ? now : QDateTime::currentDateTimeUtc());
    e.kind = r.lenient<Kind>(key("kind"), Kind::Unknown);
    e.origin = r.lenient<Origin>(key("origin"), Origin::Corvathane);
    e.severity = r.lenient<Severity>(key("severity"), Severity::Info);
    e.title = r.lenient<QString>(key("title"));
    e.detail = r.lenientOptional<QString>(key("detail"));
    e.projectName = r.lenientOptional<QString>(key("projectName"));
    e.taskID = r.lenientOptional<QUuid>(key("taskID"));
    e.link = r.lenientOptional<AppLink>(key("link"));
    // Damaged values are saved in their sound form; only keys of a newer version go back.
    e.unread.unknown = r.unread().unknown;
    return e;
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
