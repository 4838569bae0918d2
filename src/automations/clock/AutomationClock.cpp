/*
 * Turns a schedule into firing instants with ICU calendar arithmetic in the schedule's zone. A
 * search builds one ScheduleCalendar, finds the start of a local day, lets hoursOf pick the hours
 * the cadence gives that day and lets timesOn turn them into instants; occurrences repeats this
 * day by day until a bound stops it. owed and nextOccurrence rest on occurrences, and
 * scheduleFiresBy on nextOccurrence. The loaded zones, the prototype calendar and the slot
 * formatter are thread_local, so threads share none of them. Instants travel as UDate, in
 * milliseconds since the epoch, and leave as UTC QDateTime values.
 */
#include "automations/clock/AutomationClock.h"

#include "model/common/Log.h"
#include "model/run/ScheduleWords.h"

#include <QTimeZone>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <map>
#include <memory>

namespace orvane {

namespace {

icu::UnicodeString toIcu(const QString& text)
{
    // Both sides count UTF-16 code units, so the length carries over as it is; the constructor
    // copies the text.
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    // ICU's buffer need not end in a null, so the length is passed along.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The schedule's zone, or the host's when ICU does not know the identifier. Loading a zone
// costs more than the arithmetic of a day, so each thread keeps the zones it has loaded.
std::unique_ptr<icu::TimeZone> zoneOf(const AutomationSchedule& schedule)
{
    // The host's zone is asked for anew here and does not enter the cache.
    if (schedule.timeZoneID.isEmpty())
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    thread_local std::map<QString, std::unique_ptr<icu::TimeZone>> known;
    auto found = known.find(schedule.timeZoneID);
    if (found == known.end()) {
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(schedule.timeZoneID)));
        // ICU answers an unknown identifier with its "unknown" zone, not with null. It is stored
        // as null, so the failed lookup is remembered too.
        if (!zone || *zone == icu::TimeZone::getUnknown())
            zone.reset();
        // Checked before the insertion, so the map holds at most 65 zones; the next new one
        // empties it and starts over.
        if (known.size() > 64)
            known.clear();
        found = known.emplace(schedule.timeZoneID, std::move(zone)).first;
    }
    // An unknown name is never kept as the host's zone, which may change meanwhile.
    if (!found->second)
        return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
    // The caller's calendar or formatter takes ownership of its zone, so it gets a clone and the
    // cached one stays.
    return std::unique_ptr<icu::TimeZone>(found->second->clone());
}

UDate toUDate(const QDateTime& moment)
{
    // Both types count from the same epoch, so the zone the QDateTime carries makes no difference.
    return static_cast<UDate>(moment.toMSecsSinceEpoch());
}

QDateTime fromUDate(UDate date)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date), Qt::UTC);
}

// One Gregorian calendar in the schedule's zone, with the daylight-saving rules of a
// schedule: a skipped wall time moves to the next existing one, a repeated one is the first.
class ScheduleCalendar {
public:
    explicit ScheduleCalendar(const AutomationSchedule& schedule)
    {
        // Building a calendar reads the locale's data; a copy of one made per thread does not.
        thread_local const std::unique_ptr<icu::Calendar> prototype = [] {
            UErrorCode status = U_ZERO_ERROR;
            // A fixed locale keeps the user's regional settings out of the arithmetic.
            auto made = std::make_unique<icu::GregorianCalendar>(icu::Locale("en_US_POSIX"), status);
            if (U_FAILURE(status))
                return std::unique_ptr<icu::Calendar>();
            made->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
            made->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
            // UCAL_WALLTIME_NEXT_VALID works only on a lenient calendar.
            made->setLenient(true);
            return std::unique_ptr<icu::Calendar>(std::move(made));
        }();
        // A prototype that could not be built stays null for the life of the thread, and each
        // calendar made there reports itself as not valid.
        if (!prototype)
            return;
        m_calendar.reset(prototype->clone());
        if (m_calendar)
            m_calendar->adoptTimeZone(zoneOf(schedule).release());
    }

    // Must be checked before any other method: they use m_calendar without a test.
    [[nodiscard]] bool valid() const { return m_calendar != nullptr; }

    // The first instant of the day that holds `moment`.
    [[nodiscard]] std::optional<UDate> startOfDay(UDate moment) { return wallTime(moment, 0, 0); }

    // The instant of `hour`:`minute`:00 on the day that holds `moment`.
    [[nodiscard]] std::optional<UDate> wallTime(UDate moment, int hour, int minute)
    {
        UErrorCode status = U_ZERO_ERROR;
        // Must come before the set calls: it replaces all the fields, and so chooses the local day
        // whose hour and minute are then overwritten. A moment at 14:20 with 9 and 30 gives
        // 09:30:00.000 on that same day.
        m_calendar->setTime(moment, status);
        m_calendar->set(UCAL_HOUR_OF_DAY, hour);
        m_calendar->set(UCAL_MINUTE, minute);
        m_calendar->set(UCAL_SECOND, 0);
        m_calendar->set(UCAL_MILLISECOND, 0);
        // The fields become an instant only here, where the wall-time options apply: on a day
        // whose clocks jump from 02:00 to 03:00, 02:30 comes out as 03:00.
        const UDate out = m_calendar->getTime(status);
        if (U_FAILURE(status))
            return std::nullopt;
        return out;
    }

    [[nodiscard]] std::optional<UDate> nextDayStart(UDate dayStart)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(dayStart, status);
        // Adds a calendar day, not 24 hours, because a day with a change of clocks can last 23 or
        // 25.
        m_calendar->add(UCAL_DATE, 1, status);
        if (U_FAILURE(status))
            return std::nullopt;
        const UDate next = m_calendar->getTime(status);
        if (U_FAILURE(status))
            return std::nullopt;
        // Where midnight is skipped, a day may start at 01:00, and adding a day keeps that hour;
        // this brings the next day back to its own start.
        return startOfDay(next);
    }

    [[nodiscard]] std::optional<int> field(UDate moment, UCalendarDateFields which)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(moment, status);
        const int value = m_calendar->get(which, status);
        if (U_FAILURE(status))
            return std::nullopt;
        return value;
    }

    // Counts for the actual month and year: 29 in February 2024, 28 in February 2025.
    [[nodiscard]] std::optional<int> daysInMonth(UDate moment)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(moment, status);
        const int days = m_calendar->getActualMaximum(UCAL_DATE, status);
        if (U_FAILURE(status))
            return std::nullopt;
        return days;
    }

private:
    // Working state: each method calls setTime first, so nothing carries over from one call to the
    // next and calls can be mixed freely within one thread.
    std::unique_ptr<icu::Calendar> m_calendar;
};

// The local hours at which the cadence fires on `day`, ascending; empty when it does not fire that
// day. The visitor needs an overload for each cadence the schedule can hold.
std::vector<int> hoursOf(const AutomationSchedule& schedule, ScheduleCalendar& calendar, UDate day)
{
    // ICU numbers the weekdays from 1 for Sunday to 7 for Saturday; the days in the cadences are
    // compared in the same numbering.
    const auto weekday = calendar.field(day, UCAL_DAY_OF_WEEK);
    if (!weekday)
        return {};
    const int w = *weekday;
    const int hour = schedule.hour;
    struct Hours {
        const AutomationSchedule& schedule;
        ScheduleCalendar& calendar;
        UDate day;
        int w;
        int hour;

        std::vector<int> operator()(const AutomationSchedule::Hourly& c) const
        {
            // Held to 1..24: a value below 2 means each hour, and 24 leaves one firing a day.
            const int step = std::min(c.every >= 2 ? c.every : 1, 24);
            std::vector<int> out;
            // `hour` only sets the phase, and the double remainder keeps the start at 0 or above
            // even for a negative one. With hour 9 and every 5 the hours are 4, 9, 14 and 19; the
            // count restarts each day, so the gap over midnight is 9 hours.
            for (int h = ((hour % step) + step) % step; h < 24; h += step)
                out.push_back(h);
            return out;
        }
        std::vector<int> operator()(const AutomationSchedule::Daily&) const { return {hour}; }
        std::vector<int> operator()(const AutomationSchedule::Weekdays&) const
        {
            // Monday is 2 and Friday is 6.
            return w >= 2 && w <= 6 ? std::vector<int>{hour} : std::vector<int>{};
        }
        std::vector<int> operator()(const AutomationSchedule::Weekly& c) const
        {
            return std::find(c.days.begin(), c.days.end(), w) != c.days.end() ? std::vector<int>{hour}
                                                                               : std::vector<int>{};
        }
        std::vector<int> operator()(const AutomationSchedule::Biweekly& c) const
        {
            if (w != c.day)
                return {};
            // The cycle starts on the first day at or after the anchor that has the wanted
            // weekday. An anchor on Wednesday 2025-01-01 with day 2 moves to Monday the 6th, so
            // the schedule fires on the 6th and the 20th but not on the 13th.
            auto aligned = calendar.startOfDay(toUDate(c.anchor));
            // A week at most: past it no day matches, and the count below gives up.
            for (int i = 0; aligned && i < 7 && calendar.field(*aligned, UCAL_DAY_OF_WEEK) != c.day; ++i)
                aligned = calendar.nextDayStart(*aligned);
            // When the calendar cannot place the anchor, the schedule fires on the weekday each
            // week instead of falling silent.
            if (!aligned)
                return {hour};
            // Julian day numbers count local calendar days, so a change of clocks between the two
            // dates does not disturb the difference.
            const auto from = calendar.field(*aligned, UCAL_JULIAN_DAY);
            const auto to = calendar.field(day, UCAL_JULIAN_DAY);
            if (!from || !to || calendar.field(*aligned, UCAL_DAY_OF_WEEK) != c.day)
                return {hour};
            const int d = *to - *from;
            // Days before the aligned anchor do not count. Both dates share a weekday, so the
            // difference is a multiple of 7, and only each second one passes.
            if (d < 0 || d % 14 != 0)
                return {};
            return {hour};
        }
        std::vector<int> operator()(const AutomationSchedule::Monthly& c) const
        {
            const auto length = calendar.daysInMonth(day);
            // A day the month lacks becomes its last: 31 fires on 30 April. Values below 1 become
            // 1. Without a month length the day is held to 1..28, which exist in each month.
            const int target = length ? (c.day >= 1 ? std::min(c.day, *length) : 1) : std::clamp(c.day, 1, 28);
            return calendar.field(day, UCAL_DATE) == target ? std::vector<int>{hour} : std::vector<int>{};
        }
    };
    return std::visit(Hours{schedule, calendar, day, w, hour}, schedule.cadence);
}

// Turns the day's hours into instants, leaving out an hour that cannot be converted. Comparing
// with the last instant is enough because the hours ascend: at minute 0, on a day that jumps from
// 02:00 to 03:00, hours 2 and 3 both give 03:00 and one is kept.
std::vector<UDate> timesOn(const AutomationSchedule& schedule, ScheduleCalendar& calendar, UDate dayStart)
{
    std::vector<UDate> out;
    for (const int h : hoursOf(schedule, calendar, dayStart)) {
        const auto at = calendar.wallTime(dayStart, h, schedule.minute);
        if (!at)
            continue;
        // Two hours that meet on one instant around a change of clocks fire once.
        if (!out.empty() && out.back() == *at)
            continue;
        out.push_back(*at);
    }
    return out;
}

} // namespace

// Empty when nothing fires that day, and also when the calendar cannot be built or read.
std::vector<QDateTime> AutomationClock::times(const AutomationSchedule& schedule, const QDateTime& day)
{
    ScheduleCalendar calendar(schedule);
    if (!calendar.valid())
        return {};
    const auto start = calendar.startOfDay(toUDate(day));
    if (!start)
        return {};
    std::vector<QDateTime> out;
    for (const UDate t : timesOn(schedule, calendar, *start))
        out.push_back(fromUDate(t));
    return out;
}

std::vector<QDateTime> AutomationClock::occurrences(const AutomationSchedule& schedule, const QDateTime& after,
                                                    const std::optional<QDateTime>& through, int limit)
{
    std::vector<QDateTime> result;
    if (limit <= 0)
        return result;
    ScheduleCalendar calendar(schedule);
    if (!calendar.valid())
        return result;
    const UDate afterAt = toUDate(after);
    const std::optional<UDate> end = through ? std::optional<UDate>(toUDate(*through)) : std::nullopt;
    // Starts at the beginning of the day that holds `after`, so firings earlier that day are
    // computed too and then dropped below.
    auto day = calendar.startOfDay(afterAt);
    for (int walked = 0; day && walked < kDaysWalked; ++walked) {
        for (const UDate t : timesOn(schedule, calendar, *day)) {
            // The lower bound is exclusive, so an occurrence exactly at the last evaluation is not
            // returned again.
            if (t <= afterAt)
                continue;
            // Instants ascend within a day and from day to day, so the first one past the end
            // finishes the search.
            if (end && t > *end)
                return result;
            result.push_back(fromUDate(t));
            // The limit keeps the earliest occurrences, which matters to a caller that wants the
            // latest.
            if (int(result.size()) >= limit)
                return result;
        }
        // kDaysWalked counts the first day too and also ends the search for a schedule that never
        // fires, such as a weekly one with no days.
        day = calendar.nextDayStart(*day);
        if (day && end && *day > *end)
            return result;
    }
    return result;
}

AutomationClock::Owed AutomationClock::owed(const AutomationSchedule& schedule, const QDateTime& since,
                                            const QDateTime& now)
{
    QDateTime from = since;
    // secsTo is negative when `since` lies ahead: 10 minutes ahead gives -600 and is replaced by
    // now, 4 minutes gives -240 and is kept.
    if (since.secsTo(now) < -kFutureToleranceSeconds) {
        // Believed, it would keep the schedule silent until that date.
        qCWarning(lcState) << "a schedule was evaluated through" << since.toString(Qt::ISODate)
                           << "which is ahead of now; it is evaluated from" << now.toString(Qt::ISODate);
        from = now;
    }
    // Nothing can be owed yet. `through` stays at `from`, so a mark slightly ahead of now is not
    // pulled back.
    if (now <= from)
        return Owed{std::nullopt, {}, from};
    Owed owed;
    // The last element is truly the latest only while the limit is not reached: 7 days touch at
    // most 8 local days of 24 firings, 192 in all, well under 1000.
    const auto recent = occurrences(schedule, std::max(now.addSecs(-kDueWindowSeconds), from), now, kDueLookLimit);
    if (!recent.empty())
        owed.due = recent.back();
    for (const QDateTime& t :
         occurrences(schedule, std::max(now.addSecs(-kSkippedWindowSeconds), from), now, kSkippedLookLimit)) {
        // The longer window covers the shorter one, so the due occurrence turns up again here and
        // is left out.
        if (!owed.due || t != *owed.due)
            owed.skipped.push_back(t);
    }
    // Drops the oldest. An hourly schedule in UTC left for 31 days has 744 occurrences: one is
    // due, 683 are dropped and 60 stay.
    if (owed.skipped.size() > std::size_t(kSkippedKept))
        owed.skipped.erase(owed.skipped.begin(), owed.skipped.end() - kSkippedKept);
    // A call that later passes this as `since` looks only after now, so occurrences dropped here
    // do not come back.
    owed.through = now;
    return owed;
}

QString AutomationClock::slotID(const QDateTime& occurrence, const AutomationSchedule& schedule)
{
    // Made once per thread: building the formatter reads the locale's data.
    thread_local std::unique_ptr<icu::SimpleDateFormat> format = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"yyyy-MM-dd'T'HH:mm"),
                                                            icu::Locale("en_US_POSIX"), status);
        return U_FAILURE(status) ? nullptr : std::move(made);
    }();
    // A formatter that could not be built leaves the slot key empty.
    if (!format)
        return {};
    // The formatter serves all the thread's schedules, so the zone is set on each call.
    format->adoptTimeZone(zoneOf(schedule).release());
    icu::UnicodeString text;
    format->format(toUDate(occurrence), text);
    // The key shows the time that really fired: a run set for a skipped 02:30 reads T03:00.
    return QStringLiteral("slot:") + fromIcu(text);
}

std::optional<AutomationTrigger> AutomationClock::parseWhen(const QString& text, const QString& timeZoneID)
{
    return schedulewords::parseWhen(text, timeZoneID);
}

std::optional<std::pair<int, int>> AutomationClock::parseTime(const QString& text)
{
    return schedulewords::parseTime(text);
}

std::vector<QDateTime> AutomationClock::nextOccurrence(const Automation& automation, int limit, const QDateTime& now)
{
    const AutomationSchedule* schedule = automation.trigger.schedule();
    if (!automation.enabled || !schedule)
        return {};
    // An evaluation mark a little ahead of now moves the start forward: with now at 10:00 and the
    // mark at 10:02, a firing at 10:01 is not announced again.
    QDateTime after = now;
    // A date too far ahead is not believed here either (see `owed`).
    if (automation.evaluatedThrough && *automation.evaluatedThrough > now
        && now.secsTo(*automation.evaluatedThrough) <= kFutureToleranceSeconds)
        after = *automation.evaluatedThrough;
    // With no end given the search stops after kDaysWalked days, so fewer than `limit` may come
    // back.
    return occurrences(*schedule, after, std::nullopt, limit);
}

bool AutomationClock::scheduleFiresBy(const Automation& automation, const QDateTime& date, const QDateTime& now)
{
    // Occurrences ascend, so when the first is later than `date` the others are too.
    const auto next = nextOccurrence(automation, 1, now);
    return !next.empty() && next.front() <= date;
}

QString AutomationClock::zoneID(const AutomationSchedule& schedule)
{
    icu::UnicodeString id;
    // Read from the resolved zone, so an unknown identifier yields the host's name and not the
    // text in the schedule.
    zoneOf(schedule)->getID(id);
    return fromIcu(id);
}

} // namespace orvane
