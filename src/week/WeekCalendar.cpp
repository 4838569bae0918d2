/*
 * Turns an instant and a time zone into the starts of the days of a Monday-based week, places
 * other instants in those days and measures stretches of time. bounds() comes first: todayIndex,
 * dayIndex and spreadOverHours work on the instants it returns, and spreadOverHours finds the day
 * of each piece through dayIndex. unionSeconds and peakOverlap need intervals only. Nothing is
 * kept between calls.
 */
#include "week/WeekCalendar.h"

#include <algorithm>

namespace orvane {

namespace {

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

WeekCalendar::Bounds WeekCalendar::bounds(const QDateTime& instant, const QTimeZone& zone)
{
    const QDate day = instant.toTimeZone(zone).date();
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday moves by 1 - 3 = -2 days
    // and a Sunday by -6.
    const QDate monday = day.addDays(1 - day.dayOfWeek());
    Bounds out;
    out.reserve(8);
    // The start of each day as the calendar has it: a day whose midnight the clock skips
    // starts at its first existing instant.
    for (int i = 0; i < 8; ++i) {
        const QDateTime start = monday.addDays(i).startOfDay(zone);
        out.push_back(start.isValid() ? start : monday.startOfDay(zone));
    }
    return out;
}

QString WeekCalendar::isoWeek(const QDateTime& instant, const QTimeZone& zone)
{
    int year = 0;
    // weekNumber() also sets the year the week belongs to, which can differ from the date's own: 1
    // January 2027 gives 2026-W53.
    const int week = instant.toTimeZone(zone).date().weekNumber(&year);
    return QStringLiteral("%1-W%2").arg(year, 4, 10, QLatin1Char('0')).arg(week, 2, 10, QLatin1Char('0'));
}

int WeekCalendar::todayIndex(const QDateTime& instant, const Bounds& bounds)
{
    // Entry 7 starts the next week and is no day of this one, so the search begins at 6 at most.
    // An instant after the week gives 6; one before it, or empty bounds, gives 0.
    const int last = std::min<int>(int(bounds.size()), 7) - 1;
    for (int i = last; i >= 0; --i) {
        if (bounds[size_t(i)] <= instant)
            return i;
    }
    return 0;
}

std::optional<int> WeekCalendar::dayIndex(const QDateTime& instant, const Bounds& bounds)
{
    if (bounds.size() < 8 || instant < bounds[0] || instant >= bounds[7])
        return std::nullopt;
    for (int i = 0; i < 7; ++i) {
        if (bounds[size_t(i)] <= instant && instant < bounds[size_t(i) + 1])
            return i;
    }
    return std::nullopt;
}

void WeekCalendar::spreadOverHours(const QDateTime& start, const QDateTime& end, const Bounds& bounds, const QTimeZone& zone,
                                   const std::function<void(int day, int hour, double seconds)>& add)
{
    if (bounds.size() < 8)
        return;
    QDateTime cursor = std::max(start, bounds[0]);
    const QDateTime stop = std::min(end, bounds[7]);
    while (cursor < stop) {
        const std::optional<int> day = dayIndex(cursor, bounds);
        if (!day)
            return;
        const QTime local = cursor.toTimeZone(zone).time();
        // The next instant at which the local clock shows a whole hour: always after the
        // cursor, whatever the zone's offset (half hours included) or a clock change does.
        const qint64 intoHour = qint64(local.minute()) * 60000 + qint64(local.second()) * 1000 + local.msec();
        const QDateTime next = cursor.addMSecs(3600000 - intoHour);
        // Each of the three limits lies after the cursor, so the loop moves on every time. From
        // 09:40 to 11:10 the pieces are 1200 s in hour 9, 3600 s in hour 10 and 600 s in hour 11.
        const QDateTime pieceEnd = std::min({stop, next, bounds[size_t(*day) + 1]});
        add(*day, local.hour(), secondsBetween(cursor, pieceEnd));
        cursor = pieceEnd;
    }
}

double WeekCalendar::unionSeconds(std::vector<Interval> intervals)
{
    if (intervals.empty())
        return 0;
    std::stable_sort(intervals.begin(), intervals.end(), [](const Interval& a, const Interval& b) { return a.first < b.first; });
    double total = 0;
    QDateTime runStart = intervals.front().first;
    QDateTime runEnd = intervals.front().second;
    for (size_t i = 1; i < intervals.size(); ++i) {
        const Interval& next = intervals[i];
        // Touching intervals join the run, and the maximum keeps a short interval inside a longer
        // one from cutting it. 9:00–10:00, 9:30–11:00 and 12:00–12:30 give 7200 + 1800 = 9000 s.
        if (next.first <= runEnd) {
            runEnd = std::max(runEnd, next.second);
            continue;
        }
        total += secondsBetween(runStart, runEnd);
        runStart = next.first;
        runEnd = next.second;
    }
    return total + secondsBetween(runStart, runEnd);
}

int WeekCalendar::peakOverlap(const std::vector<Interval>& intervals)
{
    // Each interval becomes a +1 and a -1, and the highest running sum is the answer. 9:00–10:00
    // with 10:00–11:00 runs 1, 0, 1, 0 and peaks at 1.
    std::vector<std::pair<QDateTime, int>> events;
    events.reserve(intervals.size() * 2);
    for (const Interval& interval : intervals) {
        events.emplace_back(interval.first, 1);
        events.emplace_back(interval.second, -1);
    }
    // At one instant an end comes before a start.
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second < b.second);
    });
    int open = 0;
    int peak = 0;
    for (const auto& event : events) {
        open += event.second;
        peak = std::max(peak, open);
    }
    return peak;
}

} // namespace orvane
