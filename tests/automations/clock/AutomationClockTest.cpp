/*
 * Pins down the calendar arithmetic of schedules: the moments a schedule fires on a day or in a
 * window, what it owes since it was last evaluated, the ids of its slots and the text form it is
 * typed in. Schedules hold wall times in a zone of their own, while expected values are written in
 * UTC, so many cases also test the conversion. The current time is passed in as an argument and
 * nothing is shared between tests, so they can run in any order. Small helpers build moments and
 * schedules and turn lists of moments into one comparable string.
 */
#include "automations/clock/AutomationClock.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace orvane {
namespace {

// The text should end in Z: Qt reads an ISO text without an offset as local time, and the result
// would then depend on the machine.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

// The default zone is UTC, so in cases that name no zone the expected times equal the wall times
// given here. An empty zone name stands for the host's zone.
AutomationSchedule scheduleOf(AutomationSchedule::Cadence cadence, int hour, int minute, const char* zone = "UTC")
{
    AutomationSchedule s;
    s.cadence = std::move(cadence);
    s.hour = hour;
    s.minute = minute;
    s.timeZoneID = QString::fromLatin1(zone);
    return s;
}

// Joins the moments with spaces, so a mismatch prints the whole list at once. An empty list
// becomes an empty string, which is how the tables say that nothing fires.
QString texts(const std::vector<QDateTime>& moments)
{
    QStringList out;
    for (const QDateTime& m : moments)
        out << m.toUTC().toString(Qt::ISODate);
    return out.join(u' ');
}

TEST(AutomationClock, FiringHoursOfADayByCadence)
{
    using S = AutomationSchedule;
    // The day may be any moment of the day in question. Week days count from Sunday as 1, so {2,
    // 5} is Monday and Thursday. An hourly series is anchored at its hour modulo the step: 9 with
    // step 5 starts at 4:30 and goes on to 9:30, 14:30 and 19:30. A day beyond the month's end
    // moves to the last day, and 0 moves to the 1st. In the Kyiv case 01:00 on 2 June is 22:00 UTC
    // on 1 June, which is earlier than the moment asked about.
    const struct {
        const char* name;
        S schedule;
        const char* day;
        const char* expected;
    } cases[] = {
        {"hourly every 5 from 9:30", scheduleOf(S::Hourly{5}, 9, 30), "2025-06-02T12:00:00Z",
         "2025-06-02T04:30:00Z 2025-06-02T09:30:00Z 2025-06-02T14:30:00Z 2025-06-02T19:30:00Z"},
        {"hourly every 30 is once a day", scheduleOf(S::Hourly{30}, 9, 30), "2025-06-02T00:00:00Z",
         "2025-06-02T09:30:00Z"},
        {"weekdays on a Monday", scheduleOf(S::Weekdays{}, 8, 0), "2025-06-02T10:00:00Z", "2025-06-02T08:00:00Z"},
        {"weekdays on a Saturday", scheduleOf(S::Weekdays{}, 8, 0), "2025-06-07T10:00:00Z", ""},
        {"weekly Mon,Thu on a Thursday", scheduleOf(S::Weekly{{2, 5}}, 7, 15), "2025-06-05T23:00:00Z",
         "2025-06-05T07:15:00Z"},
        {"weekly Mon,Thu on a Tuesday", scheduleOf(S::Weekly{{2, 5}}, 7, 15), "2025-06-03T00:00:00Z", ""},
        {"monthly 31 on 30 April", scheduleOf(S::Monthly{31}, 6, 0), "2025-04-30T12:00:00Z", "2025-04-30T06:00:00Z"},
        {"monthly 31 on 29 April", scheduleOf(S::Monthly{31}, 6, 0), "2025-04-29T12:00:00Z", ""},
        {"monthly 31 in a short February", scheduleOf(S::Monthly{31}, 6, 0), "2025-02-28T12:00:00Z",
         "2025-02-28T06:00:00Z"},
        {"monthly 31 in a leap February", scheduleOf(S::Monthly{31}, 6, 0), "2024-02-29T12:00:00Z",
         "2024-02-29T06:00:00Z"},
        {"monthly 0 on the 1st", scheduleOf(S::Monthly{0}, 6, 0), "2025-05-01T12:00:00Z", "2025-05-01T06:00:00Z"},
        // The day is the schedule zone's: 23:30 UTC on 1 June is already 2 June in Kyiv.
        {"the zone's own day", scheduleOf(S::Daily{}, 1, 0, "Europe/Kyiv"), "2025-06-01T23:30:00Z",
         "2025-06-01T22:00:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts(AutomationClock::times(c.schedule, at(c.day))), QString::fromLatin1(c.expected));
    }
    // Every 0 or 1 is every hour, and the series starts again at midnight.
    for (const int every : {0, 1}) {
        // With a step of one hour the starting hour 17 has no effect and only the minute counts,
        // hence the first firing at 00:05. A step of 0 must be raised to 1 before it is used as a
        // divisor or an increment.
        const auto hours = AutomationClock::times(scheduleOf(S::Hourly{every}, 17, 5), at("2025-06-02T12:00:00Z"));
        ASSERT_EQ(hours.size(), 24u) << every;
        EXPECT_EQ(hours.front(), at("2025-06-02T00:05:00Z"));
    }
    // 23 modulo 7 is 2, so the day runs 2, 9, 16, 23. The gap to the next day's 2:00 is three
    // hours, not seven.
    const auto sevens = AutomationClock::times(scheduleOf(S::Hourly{7}, 23, 0), at("2025-06-02T12:00:00Z"));
    EXPECT_EQ(texts(sevens), "2025-06-02T02:00:00Z 2025-06-02T09:00:00Z 2025-06-02T16:00:00Z 2025-06-02T23:00:00Z");
}

TEST(AutomationClock, BiweeklyCountsTwoWeeksFromTheAlignedAnchor)
{
    // Anchor on Wednesday 5 March 2025, Mondays: 10 March, 24 March, ... never 3 March.
    const auto s = scheduleOf(AutomationSchedule::Biweekly{2, at("2025-03-05T15:00:00Z")}, 9, 0);
    EXPECT_EQ(texts(AutomationClock::occurrences(s, at("2025-02-20T00:00:00Z"), at("2025-04-30T00:00:00Z"), 10)),
              "2025-03-10T09:00:00Z 2025-03-24T09:00:00Z 2025-04-07T09:00:00Z 2025-04-21T09:00:00Z");
}

// Change days of the schedule's own zone: a wall time the clocks skip fires at the next
// existing time, a repeated one once, at the first.
TEST(AutomationClock, DaylightSavingChangeDays)
{
    using S = AutomationSchedule;
    // A skipped time moves to the first minute after the gap and is not shifted by the length of
    // the gap: 02:30 in New York fires at 03:00 summer time, 07:00 UTC, and not at 03:30. A
    // repeated time takes the earlier of the two, still in summer time: 01:30 at UTC-4 is 05:30
    // UTC, while the second would be 06:30. In Kyiv the skipped 03:30 likewise becomes 04:00 at
    // UTC+3, which is 01:00 UTC.
    const struct {
        const char* name;
        S schedule;
        const char* day;
        const char* expected;
    } cases[] = {
        // New York: 02:00 becomes 03:00 on 9 March, 02:00 is twice on 2 November.
        {"New York spring 02:30", scheduleOf(S::Daily{}, 2, 30, "America/New_York"), "2025-03-09T12:00:00Z",
         "2025-03-09T07:00:00Z"},
        {"New York autumn 01:30", scheduleOf(S::Daily{}, 1, 30, "America/New_York"), "2025-11-02T12:00:00Z",
         "2025-11-02T05:30:00Z"},
        {"New York ordinary day 02:30", scheduleOf(S::Daily{}, 2, 30, "America/New_York"), "2025-03-10T12:00:00Z",
         "2025-03-10T06:30:00Z"},
        // Kyiv: 03:00 becomes 04:00 on 30 March, 03:00 is twice on 26 October.
        {"Kyiv spring 03:30", scheduleOf(S::Daily{}, 3, 30, "Europe/Kyiv"), "2025-03-30T12:00:00Z",
         "2025-03-30T01:00:00Z"},
        {"Kyiv spring 02:30 exists", scheduleOf(S::Daily{}, 2, 30, "Europe/Kyiv"), "2025-03-30T12:00:00Z",
         "2025-03-30T00:30:00Z"},
        {"Kyiv autumn 03:30", scheduleOf(S::Daily{}, 3, 30, "Europe/Kyiv"), "2025-10-26T12:00:00Z",
         "2025-10-26T00:30:00Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(texts(AutomationClock::times(c.schedule, at(c.day))), QString::fromLatin1(c.expected));
        // Over the whole change weekend it fires once a day.
        const QDateTime day = at(c.day);
        // The window runs from noon two days before to noon the day after, and these schedules
        // fire before noon UTC, so it holds the firings of three days. A repeated time counted
        // twice would give 4, a skipped one lost would give 2.
        EXPECT_EQ(AutomationClock::occurrences(c.schedule, day.addDays(-2), day.addDays(1), 10).size(), 3u);
    }
    // Hourly on the short day: the skipped hour meets the next one and fires once (23); on the
    // long day the repeated hour fires once (24).
    EXPECT_EQ(AutomationClock::times(scheduleOf(S::Hourly{1}, 0, 0, "America/New_York"), at("2025-03-09T12:00:00Z")).size(),
              23u);
    // This local day lasts 25 hours, but two of them share the wall time 01:00, which leaves 24
    // firings.
    EXPECT_EQ(AutomationClock::times(scheduleOf(S::Hourly{1}, 0, 0, "America/New_York"), at("2025-11-02T12:00:00Z")).size(),
              24u);
    EXPECT_EQ(AutomationClock::times(scheduleOf(S::Hourly{1}, 0, 0, "Europe/Kyiv"), at("2025-03-30T12:00:00Z")).size(),
              23u);
}

// The window excludes its start and includes its end, so windows laid end to end neither miss a
// moment nor return it twice.
TEST(AutomationClock, OccurrencesInAWindow)
{
    const auto daily = scheduleOf(AutomationSchedule::Daily{}, 9, 0);
    // One exactly at `after` is left out, one exactly at `through` is in.
    EXPECT_EQ(texts(AutomationClock::occurrences(daily, at("2025-06-01T09:00:00Z"), at("2025-06-03T09:00:00Z"), 10)),
              "2025-06-02T09:00:00Z 2025-06-03T09:00:00Z");
    // Without an end the search stops at the number asked for.
    EXPECT_EQ(AutomationClock::occurrences(daily, at("2025-06-01T00:00:00Z"), std::nullopt, 3).size(), 3u);
    // An open search walks 400 days at most.
    EXPECT_EQ(AutomationClock::occurrences(daily, at("2025-06-01T00:00:00Z"), std::nullopt, 5000).size(), 400u);
    // The walk from June 2025 gives out after 400 days, in early July 2026, before the anchor in
    // January 2027. The answer is therefore empty although one occurrence was asked for and
    // exists. From June 2026 the anchor is 217 days away and is found.
    const auto farAnchor = scheduleOf(AutomationSchedule::Biweekly{2, at("2027-01-04T00:00:00Z")}, 9, 0);
    EXPECT_TRUE(AutomationClock::occurrences(farAnchor, at("2025-06-01T00:00:00Z"), std::nullopt, 1).empty());
    EXPECT_EQ(AutomationClock::occurrences(farAnchor, at("2026-06-01T00:00:00Z"), std::nullopt, 1).size(), 1u);
}

// owed takes the moment up to which the schedule was last evaluated and the current time. The
// latest firing between them is due if it is recent enough, the earlier ones are reported as
// skipped, and through is where the next evaluation starts.
TEST(AutomationClock, WhatAScheduleOwes)
{
    const QDateTime now = at("2025-06-15T12:00:00Z");
    const auto daily = scheduleOf(AutomationSchedule::Daily{}, 9, 0);

    // The period starts at noon on 5 June, after that day's firing, so it holds the ten firings of
    // 6 to 15 June: the last is due and the nine before it are skipped.
    const auto tenDays = AutomationClock::owed(daily, now.addDays(-10), now);
    EXPECT_EQ(tenDays.due, at("2025-06-15T09:00:00Z"));
    ASSERT_EQ(tenDays.skipped.size(), 9u);
    EXPECT_EQ(tenDays.skipped.front(), at("2025-06-06T09:00:00Z"));
    EXPECT_EQ(tenDays.skipped.back(), at("2025-06-14T09:00:00Z"));
    EXPECT_EQ(tenDays.through, now);

    // Skipped reach back 31 days only; the due one only 7.
    const auto fortyDays = AutomationClock::owed(daily, now.addDays(-40), now);
    ASSERT_EQ(fortyDays.skipped.size(), 30u);
    EXPECT_EQ(fortyDays.skipped.front(), at("2025-05-16T09:00:00Z"));
    const auto weekly = scheduleOf(AutomationSchedule::Weekly{{1}}, 9, 0); // Sundays; 15 June is one
    // Evaluated on Saturday 14 June, the latest Sunday is 8 June, a little over six days back, so
    // it is still within the limit and due.
    EXPECT_EQ(AutomationClock::owed(weekly, now.addDays(-20), at("2025-06-14T12:00:00Z")).due, at("2025-06-08T09:00:00Z"));
    const auto monthly = scheduleOf(AutomationSchedule::Monthly{1}, 9, 0);
    // The only firing in the period is two weeks old. It is too late to be run, but it is not
    // lost: it appears among the skipped.
    const auto missedMonth = AutomationClock::owed(monthly, now.addDays(-40), now);
    EXPECT_FALSE(missedMonth.due) << "the 1st is more than 7 days ago";
    EXPECT_EQ(texts(missedMonth.skipped), "2025-06-01T09:00:00Z");

    // Hourly left alone for 31 days: the latest 60 skipped, the one at now is due.
    const auto hourly = AutomationClock::owed(scheduleOf(AutomationSchedule::Hourly{1}, 0, 0), now.addDays(-31), now);
    EXPECT_EQ(hourly.due, now);
    ASSERT_EQ(hourly.skipped.size(), 60u);
    EXPECT_EQ(hourly.skipped.front(), now.addSecs(-60 * 3600));
    EXPECT_EQ(hourly.skipped.back(), now.addSecs(-3600));

    // A date one minute ahead is kept as it is. Pulling through back to now would make the
    // evaluated time run backwards after a small clock correction.
    const AutomationClock::Owed nothing{std::nullopt, {}, now.addSecs(60)};
    EXPECT_EQ(AutomationClock::owed(daily, now.addSecs(60), now), nothing) << "within the tolerance the date stands";
    EXPECT_EQ(AutomationClock::owed(daily, now, now), (AutomationClock::Owed{std::nullopt, {}, now}));
}

// A clock set forward and back left an evaluation date in the future: believed, it would
// keep the schedule silent until then.
TEST(AutomationClock, AnEvaluationDateFarAheadIsEvaluatedFromNow)
{
    // It is 08:00, an hour before the daily firing, so at first nothing is due, but through comes
    // back as now and not as the date 20 days ahead.
    const QDateTime now = at("2025-06-15T08:00:00Z");
    const auto daily = scheduleOf(AutomationSchedule::Daily{}, 9, 0);
    const auto first = AutomationClock::owed(daily, now.addDays(20), now);
    EXPECT_EQ(first, (AutomationClock::Owed{std::nullopt, {}, now}));
    // The returned through is fed into the next evaluation, as a caller would do. Two hours later
    // the 09:00 firing lies inside the period and is due.
    const auto later = AutomationClock::owed(daily, first.through, now.addSecs(7200));
    EXPECT_EQ(later.due, at("2025-06-15T09:00:00Z"));

    Automation automation;
    automation.enabled = true;
    automation.trigger = daily;
    // The preview of coming runs has to apply the same rule. Taking the stored date at its word
    // would give 5 July as the first run instead of today.
    automation.evaluatedThrough = now.addDays(20);
    EXPECT_EQ(texts(AutomationClock::nextOccurrence(automation, 1, now)), "2025-06-15T09:00:00Z");
}

TEST(AutomationClock, SlotIDsAreTheWallTimeOfTheSchedulesZone)
{
    // One moment under two zones: 07:30 UTC is 09:30 in Kyiv and 02:30 in New York on that winter
    // day, and the id shows the local reading.
    const QDateTime morning = at("2025-03-02T07:30:00Z");
    EXPECT_EQ(AutomationClock::slotID(morning, scheduleOf(AutomationSchedule::Daily{}, 9, 30, "Europe/Kyiv")),
              "slot:2025-03-02T09:30");
    EXPECT_EQ(AutomationClock::slotID(morning, scheduleOf(AutomationSchedule::Daily{}, 2, 30, "America/New_York")),
              "slot:2025-03-02T02:30");
    // The two 01:30 of New York's long night keep one slot id, so the second never runs again.
    const auto ny = scheduleOf(AutomationSchedule::Daily{}, 1, 30, "America/New_York");
    // The id carries no offset. 05:30 and 06:30 UTC both read 01:30 that night and so give the
    // same text.
    EXPECT_EQ(AutomationClock::slotID(at("2025-11-02T05:30:00Z"), ny), "slot:2025-11-02T01:30");
    // A zone that does not exist is the host's, for slots and occurrences alike.
    const auto nowhere = scheduleOf(AutomationSchedule::Daily{}, 9, 30, "Mars/Olympus_Mons");
    const auto host = scheduleOf(AutomationSchedule::Daily{}, 9, 30, "");
    // The host's zone differs from machine to machine, so the unknown zone is compared with an
    // empty one and not with a fixed name.
    EXPECT_EQ(AutomationClock::zoneID(nowhere), AutomationClock::zoneID(host));
    EXPECT_EQ(AutomationClock::slotID(morning, nowhere), AutomationClock::slotID(morning, host));
    EXPECT_EQ(AutomationClock::times(nowhere, morning), AutomationClock::times(host, morning));
    EXPECT_EQ(AutomationClock::zoneID(ny), "America/New_York");
}

TEST(AutomationClock, ReadsTheWhenText)
{
    const struct {
        // Case does not matter, the trailing away sets waitUntilAway, and the zone passed to the
        // parser is stored in the schedule. An hourly text has no time of day and gets 0:00.
        const char* text;
        const char* trigger; // the stored trigger as JSON; nullptr: not in the grammar
    } cases[] = {
        {"weekly mon,thu 09:00",
         R"({"schedule":{"_0":{"cadence":{"weekly":{"days":[2,5]}},"hour":9,"minute":0,"timeZoneID":"Europe/Kyiv","waitUntilAway":false}}})"},
        {"DAILY 07:15 Away",
         R"({"schedule":{"_0":{"cadence":{"daily":{}},"hour":7,"minute":15,"timeZoneID":"Europe/Kyiv","waitUntilAway":true}}})"},
        {"hourly 12",
         R"({"schedule":{"_0":{"cadence":{"hourly":{"every":12}},"hour":0,"minute":0,"timeZoneID":"Europe/Kyiv","waitUntilAway":false}}})"},
        {"manual", R"({"manual":{}})"},
        {"weekly mon,fry 09:00", nullptr},
        {"weekly , 09:00", nullptr},
        {"hourly 13", nullptr},
        {"monthly 32 09:00", nullptr},
        {"daily 9:5", nullptr},
        {"manual away", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto trigger = AutomationClock::parseWhen(QString::fromLatin1(c.text), QStringLiteral("Europe/Kyiv"));
        // The refused texts hold a misspelt day, a day list with no day in it, a step above 12, a
        // day above 31, a one-digit minute, away after manual, and nothing at all. One bad word
        // refuses the whole text; the valid mon beside fry is not kept.
        if (!c.trigger) {
            EXPECT_FALSE(trigger);
            continue;
        }
        ASSERT_TRUE(trigger);
        // The comparison is between parsed objects, so the order of the keys and the spacing of
        // the expected text do not matter.
        EXPECT_EQ(trigger->toJson(), json::parse(QByteArray(c.trigger))->toObject());
    }
    // The hour may have one digit, but the minute needs two: 9:05 is read and 09:5 is not. Hours
    // end at 23 and minutes at 59, and a part for seconds is refused.
    EXPECT_EQ(AutomationClock::parseTime(QStringLiteral("9:05")), (std::pair{9, 5}));
    for (const char* bad : {"09:5", "24:00", "9:60", "9", ":00", "9:00:00", "-1:00"})
        EXPECT_FALSE(AutomationClock::parseTime(QString::fromLatin1(bad))) << bad;
}

TEST(AutomationClock, NextRunsAndWhetherItFiresByADate)
{
    const QDateTime now = at("2025-06-15T10:00:00Z");
    Automation automation;
    automation.trigger = scheduleOf(AutomationSchedule::Daily{}, 9, 0);
    // The automation has a schedule but was not enabled, and the switch alone is enough to empty
    // the list.
    EXPECT_TRUE(AutomationClock::nextOccurrence(automation, 3, now).empty()) << "switched off";
    automation.enabled = true;
    // Today's 09:00 is an hour past, so the list starts tomorrow.
    EXPECT_EQ(texts(AutomationClock::nextOccurrence(automation, 3, now)),
              "2025-06-16T09:00:00Z 2025-06-17T09:00:00Z 2025-06-18T09:00:00Z");
    // An evaluation date a few minutes ahead of now must not disturb the preview.
    automation.evaluatedThrough = at("2025-06-15T10:04:00Z");
    EXPECT_EQ(AutomationClock::nextOccurrence(automation, 1, now).front(), at("2025-06-16T09:00:00Z"));
    // Twelve hours on is 22:00 the same day, before the next firing. The check after it asks for
    // the exact moment of that firing, which counts as reached.
    EXPECT_TRUE(AutomationClock::scheduleFiresBy(automation, now.addSecs(12 * 3600), now) == false);
    EXPECT_TRUE(AutomationClock::scheduleFiresBy(automation, at("2025-06-16T09:00:00Z"), now));
    // A default trigger carries no schedule, so no date is late enough for it to fire by.
    automation.trigger = AutomationTrigger{};
    EXPECT_FALSE(AutomationClock::scheduleFiresBy(automation, now.addDays(30), now));
}

} // namespace
} // namespace orvane
