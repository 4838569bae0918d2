#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// The calendar of one ISO week in the user's time zone (weeks begin on Monday) and the
// interval arithmetic the week's statistics are folded with. Pure functions.
struct WeekCalendar {
    // The starts of the week's seven days and, last, the start of the next week: 8 instants.
    // Days are counted on the calendar, so the day of a clock change is 23 or 25 hours long.
    using Bounds = std::vector<QDateTime>;
    using Interval = std::pair<QDateTime, QDateTime>;

    [[nodiscard]] static Bounds bounds(const QDateTime& instant, const QTimeZone& zone);
    // "2026-W52": the ISO week-numbering year and week of the instant.
    [[nodiscard]] static QString isoWeek(const QDateTime& instant, const QTimeZone& zone);
    // The day of the instant, held into 0…6.
    [[nodiscard]] static int todayIndex(const QDateTime& instant, const Bounds& bounds);
    // The day of the instant, or none outside the week.
    [[nodiscard]] static std::optional<int> dayIndex(const QDateTime& instant, const Bounds& bounds);
    // The part of the interval inside the week, cut at every hour of the local clock and at
    // every day's start; `add` gets each piece's day, local hour and seconds, in time order.
    static void spreadOverHours(const QDateTime& start, const QDateTime& end, const Bounds& bounds, const QTimeZone& zone,
                                const std::function<void(int day, int hour, double seconds)>& add);
    // The length of the union of the intervals.
    [[nodiscard]] static double unionSeconds(std::vector<Interval> intervals);
    // The most intervals open at one instant; one that starts as another ends does not overlap it.
    [[nodiscard]] static int peakOverlap(const std::vector<Interval>& intervals);
};

} // namespace orvane
