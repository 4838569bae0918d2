#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// The short schedule words an agent gives for a new automation ("manual", "hourly 3",
// "daily 9:05", "weekdays 18:00", "weekly mon,thu 09:00", "monthly 1 08:30", each optionally
// followed by "away"), turned into the stored trigger form, and a trigger's one-line
// description for people.
class AutomationWhen final {
public:
    // The stored trigger object ({"manual":{}} or {"schedule":{"_0":{...}}}), with the time
    // zone's identifier in the schedule; nothing when the text is not in the grammar.
    [[nodiscard]] static std::optional<QJsonObject> parse(const QString& text, const QString& timeZoneID);
    // One line for people; an unreadable trigger reads as manual.
    [[nodiscard]] static QString describe(const QJsonObject& trigger);
    // The pieces, in the user's locale: a time of day, days numbered 1 (Sunday) to 7 in the
    // locale's week order, a watch's check interval.
    [[nodiscard]] static QString timeText(int hour, int minute);
    [[nodiscard]] static QString daysText(const QList<int>& days);
    [[nodiscard]] static QString intervalText(int minutes);

private:
    [[nodiscard]] static QString watchText(const QJsonObject& watch);
    [[nodiscard]] static QString eventText(const QJsonObject& event);
};

} // namespace orvane
