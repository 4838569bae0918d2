#include "week/WeekCalendar.h"

#include <gtest/gtest.h>

#include <tuple>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

QTimeZone kyiv()
{
    return QTimeZone("Europe/Kyiv");
}

QDateTime at(const QTimeZone& zone, int y, int m, int d, int h, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), zone);
}

using Piece = std::tuple<int, int, double>;

std::vector<Piece> spread(const QDateTime& start, const QDateTime& end, const QTimeZone& zone)
{
    std::vector<Piece> pieces;
    WeekCalendar::spreadOverHours(start, end, WeekCalendar::bounds(start, zone), zone,
                                  [&](int day, int hour, double seconds) { pieces.emplace_back(day, hour, seconds); });
    return pieces;
}

TEST(WeekCalendar, AWeekRunsFromMondayToMondayOnTheCalendarAcrossClockChanges)
{
    struct Case {
        const char* zone;
        QDate inside;
        QDate monday;
        // Seconds of each day.
        std::vector<qint64> days;
    };
    const qint64 day = 86400;
    const std::vector<Case> cases{
        {"Europe/Kyiv", QDate(2026, 12, 27), QDate(2026, 12, 21), {day, day, day, day, day, day, day}},
        // Spring forward on Sunday 29 March 2026, back on Sunday 25 October 2026.
        {"Europe/Kyiv", QDate(2026, 3, 25), QDate(2026, 3, 23), {day, day, day, day, day, day, day - 3600}},
        {"Europe/Kyiv", QDate(2026, 10, 25), QDate(2026, 10, 19), {day, day, day, day, day, day, day + 3600}},
        {"America/New_York", QDate(2026, 3, 8), QDate(2026, 3, 2), {day, day, day, day, day, day, day - 3600}},
        {"America/New_York", QDate(2026, 11, 2), QDate(2026, 11, 2), {day, day, day, day, day, day, day}},
    };
    for (const Case& c : cases) {
        const QTimeZone zone(c.zone);
        ASSERT_TRUE(zone.isValid()) << c.zone;
        const WeekCalendar::Bounds bounds = WeekCalendar::bounds(QDateTime(c.inside, QTime(23, 30), zone), zone);
        ASSERT_EQ(bounds.size(), 8u);
        EXPECT_EQ(bounds[0], QDateTime(c.monday, QTime(0, 0), zone)) << c.zone << " " << c.inside.toString().toStdString();
        EXPECT_EQ(bounds[7], QDateTime(c.monday.addDays(7), QTime(0, 0), zone));
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(bounds[i].secsTo(bounds[i + 1]), c.days[i]) << c.zone << " day " << i;
    }
}

TEST(WeekCalendar, LabelsTheWeekByItsIsoYear)
{
    const QTimeZone zone = kyiv();
    EXPECT_EQ(WeekCalendar::isoWeek(at(zone, 2026, 12, 29, 12), zone), u"2026-W53"_s);
    // 2 January 2027 is a Saturday of the last week of 2026.
    EXPECT_EQ(WeekCalendar::isoWeek(at(zone, 2027, 1, 2, 12), zone), u"2026-W53"_s);
    EXPECT_EQ(WeekCalendar::isoWeek(at(zone, 2027, 1, 4, 0), zone), u"2027-W01"_s);
    // 31 December 2024 already belongs to the first week of 2025.
    EXPECT_EQ(WeekCalendar::isoWeek(at(zone, 2024, 12, 31, 9), zone), u"2025-W01"_s);
    // The local date decides: 1:00 on Monday in Kyiv is still Sunday in UTC.
    EXPECT_EQ(WeekCalendar::isoWeek(at(zone, 2026, 12, 28, 1).toUTC(), zone), u"2026-W53"_s);
    EXPECT_EQ(WeekCalendar::isoWeek(at(zone, 2026, 12, 28, 1), QTimeZone::utc()), u"2026-W52"_s);
}

TEST(WeekCalendar, PlacesAnInstantOnItsDay)
{
    const QTimeZone zone = kyiv();
    const WeekCalendar::Bounds bounds = WeekCalendar::bounds(at(zone, 2026, 12, 23, 12), zone);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(WeekCalendar::dayIndex(bounds[size_t(k)], bounds), std::optional(k));
        EXPECT_EQ(WeekCalendar::todayIndex(bounds[size_t(k)], bounds), k);
    }
    EXPECT_EQ(WeekCalendar::dayIndex(bounds[7], bounds), std::nullopt);
    EXPECT_EQ(WeekCalendar::todayIndex(bounds[7], bounds), 6);
    EXPECT_EQ(WeekCalendar::dayIndex(bounds[0].addSecs(-1), bounds), std::nullopt);
    EXPECT_EQ(WeekCalendar::todayIndex(bounds[0].addSecs(-1), bounds), 0);
    EXPECT_EQ(WeekCalendar::todayIndex(at(zone, 2026, 12, 27, 23, 50), bounds), 6);
    EXPECT_EQ(WeekCalendar::todayIndex(at(zone, 2026, 12, 27, 23, 50), {}), 0);
}

TEST(WeekCalendar, SpreadsAnIntervalOverTheHoursOfItsDays)
{
    const QTimeZone zone = kyiv();
    // Wednesday 23 December 2026 is day 2, Thursday day 3.
    EXPECT_EQ(spread(at(zone, 2026, 12, 23, 10, 30), at(zone, 2026, 12, 23, 12, 15), zone),
              (std::vector<Piece>{{2, 10, 1800}, {2, 11, 3600}, {2, 12, 900}}));
    EXPECT_EQ(spread(at(zone, 2026, 12, 24, 23, 30), at(zone, 2026, 12, 25, 0, 30), zone),
              (std::vector<Piece>{{3, 23, 1800}, {4, 0, 1800}}));
    // Only the part inside the week counts.
    const std::vector<Piece> tail = spread(at(zone, 2026, 12, 27, 23, 0), at(zone, 2026, 12, 28, 2, 0), zone);
    EXPECT_EQ(tail, (std::vector<Piece>{{6, 23, 3600}}));
    std::vector<Piece> head;
    const WeekCalendar::Bounds bounds = WeekCalendar::bounds(at(zone, 2026, 12, 23, 12), zone);
    WeekCalendar::spreadOverHours(at(zone, 2026, 12, 20, 23, 30), at(zone, 2026, 12, 21, 0, 20), bounds, zone,
                                  [&](int d, int h, double s) { head.emplace_back(d, h, s); });
    EXPECT_EQ(head, (std::vector<Piece>{{0, 0, 1200}}));
    EXPECT_TRUE(spread(at(zone, 2026, 12, 23, 12), at(zone, 2026, 12, 23, 12), zone).empty());
    EXPECT_TRUE(spread(at(zone, 2026, 12, 23, 12), at(zone, 2026, 12, 23, 11), zone).empty());
}

TEST(WeekCalendar, ASpreadKeepsToTheLocalClockThroughItsChangesAndHalfHourZones)
{
    // Kyiv springs from 3:00 to 4:00 on 29 March 2026: there is no hour 3.
    const QTimeZone zone = kyiv();
    EXPECT_EQ(spread(at(zone, 2026, 3, 29, 2, 30), at(zone, 2026, 3, 29, 4, 30), zone),
              (std::vector<Piece>{{6, 2, 1800}, {6, 4, 1800}}));
    // Back from 4:00 to 3:00 on 25 October: hour 3 is lived twice, all of it counted.
    double hour3 = 0;
    double total = 0;
    const QDateTime from = at(zone, 2026, 10, 25, 2, 30);
    WeekCalendar::spreadOverHours(from, from.addSecs(3 * 3600), WeekCalendar::bounds(from, zone), zone, [&](int, int h, double s) {
        total += s;
        if (h == 3)
            hour3 += s;
    });
    EXPECT_EQ(total, 3 * 3600);
    EXPECT_EQ(hour3, 7200);
    // India's clock is 5:30 ahead of UTC: hours are cut at its own whole hours.
    const QTimeZone india("Asia/Kolkata");
    EXPECT_EQ(spread(at(india, 2026, 12, 23, 9, 45), at(india, 2026, 12, 23, 11, 0), india),
              (std::vector<Piece>{{2, 9, 900}, {2, 10, 3600}}));
}

TEST(WeekCalendar, MeasuresTheUnionAndThePeakOfIntervals)
{
    const QTimeZone zone = kyiv();
    const auto h = [&](int hour, int minute = 0) { return at(zone, 2026, 12, 23, hour, minute); };
    struct Case {
        std::vector<WeekCalendar::Interval> intervals;
        double seconds;
        int peak;
    };
    const std::vector<Case> cases{
        {{{h(10), h(11)}, {h(10, 30), h(12)}}, 7200, 2},
        {{{h(10), h(11)}, {h(11), h(12)}}, 7200, 1},
        {{{h(13), h(14)}, {h(10), h(11)}}, 7200, 1},
        {{{h(10), h(11)}}, 3600, 1},
        {{{h(10), h(16)}, {h(11), h(12)}, {h(11, 30), h(13)}, {h(14), h(15)}}, 6 * 3600, 3},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WeekCalendar::unionSeconds(c.intervals), c.seconds) << c.intervals.size();
        EXPECT_EQ(WeekCalendar::peakOverlap(c.intervals), c.peak) << c.intervals.size();
    }
}

} // namespace
} // namespace orvane::test
