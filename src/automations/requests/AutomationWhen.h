#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvane {

// The short schedule words an agent gives for a new automation ("manual", "hourly 3",
// "daily 9:05", "weekdays 18:00", "weekly mon,thu 09:00", "monthly 1 08:30", each optionally
// followed by "away"), turned into the stored trigger form. Wording a trigger for people is
// the automations area's; the door is handed it (`AutomationDoorNeighbours::triggerText`).
class AutomationWhen final {
public:
    // The stored trigger object ({"manual":{}} or {"schedule":{"_0":{...}}}), with the time
    // zone's identifier in the schedule; nothing when the text is not in the grammar.
    [[nodiscard]] static std::optional<QJsonObject> parse(const QString& text, const QString& timeZoneID);
};

} // namespace orvane
