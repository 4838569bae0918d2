#pragma once

#include "model/run/AutomationTrigger.h"

#include <QString>

#include <optional>
#include <utility>

namespace orvane {

// The short when-text of the automation request door ("manual", "hourly N", "daily HH:MM",
// "weekdays HH:MM", "weekly mon,thu HH:MM", "monthly D HH:MM", each optionally ending in
// "away"), read into a trigger. It lives with the records so the door below the automations
// area and the area's clock read the one grammar.
namespace schedulewords {

// The weekday names of the when-text and their numbers, 1 ("sun") to 7 ("sat"); 0 for any
// other word.
[[nodiscard]] int weekdayNumber(const QString& name);

// "H:MM" or "HH:MM", the hour 0-23 and the minute exactly two digits 0-59.
[[nodiscard]] std::optional<std::pair<int, int>> parseTime(const QString& text);

// Case and spacing do not matter; anything outside the grammar gives nothing. A schedule
// made here keeps `timeZoneID` and runs at hour 0, minute 0 when hourly.
[[nodiscard]] std::optional<AutomationTrigger> parseWhen(const QString& text, const QString& timeZoneID);

} // namespace schedulewords
} // namespace orvane
