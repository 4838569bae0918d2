/*
 * Turns a short schedule text into an automation trigger, or into nothing when a word does not
 * fit. parseWhen lower-cases and splits the text, takes a closing "away" off, then picks a form by
 * the first word and the exact number of words left. Numbers and times go through number and
 * parseTime, which refuse a value out of range instead of clamping it, and scheduleAt assembles
 * the trigger. Nothing but constant tables outlives a call.
 */
#include "model/run/ScheduleWords.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

namespace orvane::schedulewords {

namespace {

// A plain decimal integer in [low, high]; signs, spaces and other digits refused.
std::optional<int> number(const QString& text, int low, int high)
{
    // At most four digits keeps toInt far from overflow. Leading zeros pass, so "05" is 5.
    if (text.isEmpty() || text.size() > 4)
        return std::nullopt;
    // QChar::isDigit would also accept the digits of other scripts; this range does not.
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int value = text.toInt();
    return value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
}

// Takes the zone id as it stands, without checking that it names a real zone.
AutomationTrigger scheduleAt(AutomationSchedule::Cadence cadence, std::pair<int, int> time, const QString& zone,
                             bool away)
{
    AutomationSchedule s;
    s.cadence = std::move(cadence);
    s.hour = time.first;
    s.minute = time.second;
    s.timeZoneID = zone;
    s.waitUntilAway = away;
    return AutomationTrigger(std::move(s));
}

} // namespace

int weekdayNumber(const QString& name)
{
    // The position gives the number, so the order matters: "mon" at index 1 is day 2. The match is
    // case-sensitive and relies on parseWhen having lower-cased the text.
    static const std::array<const char*, 7> names = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (name == QLatin1StringView(names[i]))
            return int(i) + 1;
    }
    return 0;
}

std::optional<std::pair<int, int>> parseTime(const QString& text)
{
    const QStringList parts = text.split(u':');
    // "9:05" gives 9 and 5, while "9:5" fails here on the minute's length and "24:00" fails below
    // on the hour's range.
    if (parts.size() != 2 || parts[1].size() != 2)
        return std::nullopt;
    const auto hour = number(parts[0], 0, 23);
    const auto minute = number(parts[1], 0, 59);
    if (!hour || !minute)
        return std::nullopt;
    return std::pair{*hour, *minute};
}

std::optional<AutomationTrigger> parseWhen(const QString& text, const QString& timeZoneID)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    QStringList words = text.toLower().split(space, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    bool away = false;
    // A lone "away" stays in the list, so the list cannot run empty before its first word is read;
    // it then matches no form.
    if (words.size() >= 2 && words.last() == u"away") {
        away = true;
        words.removeLast();
    }
    const QString& first = words.first();
    // The away flag is a field of the schedule, which a manual trigger is made without, so "manual
    // away" is refused.
    if (first == u"manual" && words.size() == 1)
        return away ? std::nullopt : std::optional<AutomationTrigger>(AutomationTrigger{});
    if (first == u"hourly" && words.size() == 2) {
        const auto every = number(words[1], 1, 12);
        if (!every)
            return std::nullopt;
        return scheduleAt(AutomationSchedule::Hourly{*every}, {0, 0}, timeZoneID, away);
    }
    if ((first == u"daily" || first == u"weekdays") && words.size() == 2) {
        const auto time = parseTime(words[1]);
        if (!time)
            return std::nullopt;
        if (first == u"daily")
            return scheduleAt(AutomationSchedule::Daily{}, *time, timeZoneID, away);
        return scheduleAt(AutomationSchedule::Weekdays{}, *time, timeZoneID, away);
    }
    if (first == u"weekly" && words.size() == 3) {
        std::vector<int> days;
        for (const QString& piece : words[1].split(u',', Qt::SkipEmptyParts)) {
            const int day = weekdayNumber(piece);
            if (day == 0)
                return std::nullopt;
            days.push_back(day);
        }
        const auto time = parseTime(words[2]);
        if (days.empty() || !time)
            return std::nullopt;
        // unique drops equal neighbours only, so the sort has to come first: "thu,mon,thu" is read
        // as 5, 2, 5, sorted to 2, 5, 5 and cut to 2, 5.
        std::sort(days.begin(), days.end());
        days.erase(std::unique(days.begin(), days.end()), days.end());
        return scheduleAt(AutomationSchedule::Weekly{days}, *time, timeZoneID, away);
    }
    if (first == u"monthly" && words.size() == 3) {
        const auto day = number(words[1], 1, 31);
        const auto time = parseTime(words[2]);
        if (!day || !time)
            return std::nullopt;
        return scheduleAt(AutomationSchedule::Monthly{*day}, *time, timeZoneID, away);
    }
    return std::nullopt;
}

} // namespace orvane::schedulewords
