#include "model/run/Automation.h"

namespace orvane {

namespace {

const QString kId = QStringLiteral("id");
const QString kProductID = QStringLiteral("productID");
const QString kProjectID = QStringLiteral("projectID");
const QString kCreatedAt = QStringLiteral("createdAt");
const QString kUpdatedAt = QStringLiteral("updatedAt");
const QString kEnabled = QStringLiteral("enabled");
const QString kPausedReason = QStringLiteral("pausedReason");
const QString kEvaluatedThrough = QStringLiteral("evaluatedThrough");
const QString kPipelineID = QStringLiteral("pipelineID");

} // namespace

std::expected<Automation, json::DecodeError> Automation::fromJson(const QJsonValue& value, const QDateTime& now)
{
    json::ObjectReader r(value);
    Automation a;
    a.id = r.required<QUuid>(kId);
    a.productID = r.required<QUuid>(kProductID);
    a.projectID = r.required<QUuid>(kProjectID);
    if (!r.ok())
        return std::unexpected(r.error());
    a.createdAt = r.lenient<QDateTime>(kCreatedAt, now);
    a.updatedAt = r.lenient<QDateTime>(kUpdatedAt, a.createdAt);
    a.enabled = r.lenient<bool>(kEnabled, false);
    a.pausedReason = r.lenientOptional<QString>(kPausedReason);
    a.evaluatedThrough = r.lenientOptional<QDateTime>(kEvaluatedThrough);
    a.pipelineID = r.lenientOptional<QString>(kPipelineID);
    a.other = r.object();
    for (const QString& key : {kId, kProductID, kProjectID, kCreatedAt, kUpdatedAt, kEnabled, kPausedReason,
                               kEvaluatedThrough, kPipelineID})
        a.other.remove(key);
    return a;
}

std::expected<Automation, json::DecodeError> Automation::fromJson(const QJsonValue& value)
{
    return fromJson(value, json::wholeSeconds(QDateTime::currentDateTimeUtc()));
}

QJsonObject Automation::toJson() const
{
    QJsonObject o = other;
    const QJsonObject typed = json::ObjectWriter()
                                  .set(kId, id)
                                  .set(kProductID, productID)
                                  .set(kProjectID, projectID)
                                  .set(kCreatedAt, createdAt)
                                  .set(kUpdatedAt, updatedAt)
                                  .set(kEnabled, enabled)
                                  .set(kPausedReason, pausedReason)
                                  .set(kEvaluatedThrough, evaluatedThrough)
                                  .set(kPipelineID, pipelineID);
    for (auto it = typed.begin(); it != typed.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

} // namespace orvane
