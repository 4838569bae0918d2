/*
 * Writes one sending as JSON and reads it back, giving either a complete sending or none. Both
 * directions share the same key names, so a renamed key must change in both or stored sendings no
 * longer load.
 */
#include "decisions/DecisionSubmission.h"

#include "model/common/Json.h"

#include <cmath>

namespace orvane {

QJsonObject DecisionSubmission::toJson() const
{
    QJsonObject object{{QStringLiteral("id"), json::uuidText(id)},
                       {QStringLiteral("revision"), revision},
                       {QStringLiteral("answers"), answers.toJson()},
                       {QStringLiteral("sentAt"), json::referenceSeconds(sentAt)},
                       {QStringLiteral("device"), device}};
    if (basedOn)
        object.insert(QStringLiteral("basedOn"), json::uuidText(*basedOn));
    return object;
}

std::optional<DecisionSubmission> DecisionSubmission::fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const auto id = json::parseUuid(object.value(QLatin1String("id")).toString());
    const QJsonValue revision = object.value(QLatin1String("revision"));
    const auto answers = DecisionAnswers::fromJson(object.value(QLatin1String("answers")));
    const QJsonValue sentAt = object.value(QLatin1String("sentAt"));
    const QJsonValue device = object.value(QLatin1String("device"));
    // The time must be a finite number before it is turned into a date, as infinity or NaN names
    // no moment.
    if (!id || !revision.isString() || !answers || !sentAt.isDouble() || !std::isfinite(sentAt.toDouble())
        || !device.isString())
        return std::nullopt;
    DecisionSubmission submission{*id, revision.toString(), std::nullopt, *answers,
                                  json::dateFromReferenceSeconds(sentAt.toDouble()), device.toString()};
    const QJsonValue basedOn = object.value(QLatin1String("basedOn"));
    // Absent means a first sending. A value that is present but no readable id rejects the whole
    // sending, because dropping it would make a correction look like a first one.
    if (!json::absent(basedOn)) {
        const auto based = json::parseUuid(basedOn.toString());
        if (!based)
            return std::nullopt;
        submission.basedOn = based;
    }
    return submission;
}

} // namespace orvane
