#include "automations/requests/AutomationWhen.h"

#include "model/run/ScheduleWords.h"

namespace orvane {

std::optional<QJsonObject> AutomationWhen::parse(const QString& text, const QString& timeZoneID)
{
    // The one grammar, shared with the automation clock.
    const auto trigger = schedulewords::parseWhen(text, timeZoneID);
    if (!trigger)
        return std::nullopt;
    return trigger->toJson();
}

} // namespace orvane
