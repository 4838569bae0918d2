/*
 * Carries an explanation to and from JSON under the same six keys in both directions. Reading
 * collects all the fields and asks the reader for its verdict once at the end, so a caller gets a
 * whole record or none.
 */
#include "phone/ExplanationDTO.h"

#include "phone/LinkFields.h"

namespace orvane {

std::optional<ExplanationDTO> ExplanationDTO::fromJson(const QJsonValue& value)
{
    LinkFields f(value);
    ExplanationDTO explanation;
    explanation.brief = f.optionalText("brief");
    explanation.stepByStep = f.optionalText("stepByStep");
    explanation.running = f.flag("running");
    explanation.stale = f.flag("stale");
    explanation.failure = f.optionalText("failure");
    explanation.actions = f.records<ActionDTO>("actions");
    if (!f.ok())
        return std::nullopt;
    return explanation;
}

QJsonObject ExplanationDTO::toJson() const
{
    // Both flags and the action list are written even when false or empty.
    QJsonObject o{{QStringLiteral("running"), running},
                  {QStringLiteral("stale"), stale},
                  {QStringLiteral("actions"), LinkFields::arrayOf(actions)}};
    LinkFields::put(o, "brief", brief);
    LinkFields::put(o, "stepByStep", stepByStep);
    LinkFields::put(o, "failure", failure);
    return o;
}

} // namespace orvane
