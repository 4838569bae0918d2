#include "model/product/ProductDecision.h"

#include "model/common/Json.h"

namespace orvane {

std::optional<ProductDecision> ProductDecision::fromJson(const QJsonValue& value, const QDateTime& now)
{
    if (!value.isObject())
        return std::nullopt;
    const json::ObjectReader r(value.toObject());
    ProductDecision decision;
    decision.id = r.lenientOptional<QUuid>(QStringLiteral("id")).value_or(QUuid::createUuid());
    decision.at = r.lenient<QDateTime>(QStringLiteral("at"), now);
    decision.text = r.lenient<QString>(QStringLiteral("text"));
    decision.taskID = r.lenientOptional<QUuid>(QStringLiteral("taskID"));
    return decision;
}

std::optional<ProductDecision> ProductDecision::fromJson(const QJsonValue& value)
{
    return fromJson(value, json::wholeSeconds(QDateTime::currentDateTimeUtc()));
}

QJsonObject ProductDecision::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("at"), at)
        .set(QStringLiteral("text"), text)
        .set(QStringLiteral("taskID"), taskID);
}

} // namespace orvane
