/*
 * Turns moments and spans of time into localized text through ICU. The constructor builds one set
 * of formatters for its locale and zone; one that ICU cannot make stays null, and the methods that
 * need it then return an empty string or nothing. Member calls into these formatters go through
 * one lock, while the static functions that use ICU build their own objects for each call. Spans
 * become words in formatUnits, and duration falls back from there to a fixed form, so it has text
 * for negative, endless and not-a-number input too.
 */
#include "persistence/TimeWords.h"

#include "model/common/UiText.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measure.h>
#include <unicode/measunit.h>
#include <unicode/reldatefmt.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

namespace orvane {

namespace {

QString fromIcu(const icu::UnicodeString& text)
{
    // Both libraries hold UTF-16, so the units are copied as they are. The length is passed
    // because getBuffer does not promise a terminating zero.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int32_t>(text.size()));
}

icu::Locale icuLocale(const QLocale& locale)
{
    // The C locale has no data of its own; it reads as English.
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US");
    // QLocale names have the form "uk_UA", which ICU reads as language and region.
    return icu::Locale(locale.name().toUtf8().constData());
}

std::unique_ptr<icu::TimeZone> icuZone(const QTimeZone& zone)
{
    if (zone.isValid()) {
        // For an unknown name createTimeZone returns the "Etc/Unknown" zone instead of null, so
        // the result has to be compared with it as well.
        std::unique_ptr<icu::TimeZone> named(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.id().constData())));
        if (named && *named != icu::TimeZone::getUnknown())
            return named;
        // A zone ICU does not know by name (a fixed offset, or tz data newer than ICU's)
        // keeps at least its present offset.
        const int offset = zone.offsetFromUtc(QDateTime::currentDateTimeUtc());
        // Qt gives the offset in seconds and ICU wants milliseconds: two hours east is 7200,
        // passed as 7200000. Such a zone has no daylight saving rules, so a moment in another
        // season gets today's offset too.
        return std::make_unique<icu::SimpleTimeZone>(offset * 1000, icu::UnicodeString::fromUTF8(zone.id().constData()));
    }
    // An invalid zone means the default zone of ICU. The constructor does not get here that way,
    // since it has already replaced an invalid zone with UTC.
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createDefault());
}

// Builds a formatter from a skeleton, which names the wanted fields but not their order or
// punctuation; those come from the locale. Returns null when any ICU step fails, and callers must
// allow for that.
std::unique_ptr<icu::DateFormat> templateFormatter(const char* skeleton, const icu::Locale& locale, const icu::TimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator)
        return nullptr;
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
    if (U_FAILURE(status))
        return nullptr;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status))
        return nullptr;
    // setTimeZone copies the zone, so the caller may destroy its own one afterwards.
    formatter->setTimeZone(zone);
    return formatter;
}

std::unique_ptr<icu::MeasureFormat> abbreviatedUnits(const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // English takes the narrow width, a number directly followed by a short unit symbol ("45s");
    // the narrow Ukrainian minute is a bare letter ("4х") nobody reads as one, so the other
    // languages take the short units ("4 хв").
    const UMeasureFormatWidth width =
        locale.language() == QLocale::English ? UMEASFMT_WIDTH_NARROW : UMEASFMT_WIDTH_SHORT;
    auto formatter = std::make_unique<icu::MeasureFormat>(icuLocale(locale), width, status);
    if (U_FAILURE(status))
        return nullptr;
    return formatter;
}

enum class Unit { Day, Hour, Minute, Second };

// Each ICU factory returns a new object that the caller owns; formatUnits passes it straight on to
// a Measure.
icu::MeasureUnit* createUnit(Unit unit, UErrorCode& status)
{
    switch (unit) {
    case Unit::Day:
        return icu::MeasureUnit::createDay(status);
    case Unit::Hour:
        return icu::MeasureUnit::createHour(status);
    case Unit::Minute:
        return icu::MeasureUnit::createMinute(status);
    case Unit::Second:
        return icu::MeasureUnit::createSecond(status);
    }
    return nullptr;
}

// Units with the value zero are dropped wherever they stand; when every unit is zero,
// the smallest one is written with zero. The units are separated by a blank.
std::optional<QString> formatUnits(const icu::MeasureFormat& formatter, const std::vector<std::pair<qint64, Unit>>& units)
{
    std::vector<std::pair<qint64, Unit>> shown;
    for (const auto& unit : units) {
        if (unit.first != 0)
            shown.push_back(unit);
    }
    // The last unit given must be the smallest one, because it stands for the whole when nothing
    // else is left: 0 hours and 0 minutes become zero minutes.
    if (shown.empty() && !units.empty())
        shown.push_back({0, units.back().second});
    QStringList words;
    for (const auto& [value, unit] : shown) {
        UErrorCode status = U_ZERO_ERROR;
        // The Measure takes ownership of the unit, so nothing is deleted here.
        icu::Measure measure(icu::Formattable(static_cast<int64_t>(value)), createUnit(unit, status), status);
        if (U_FAILURE(status))
            return std::nullopt;
        icu::UnicodeString text;
        icu::FieldPosition position;
        // Measures are formatted one at a time. Given several at once, ICU would join them with
        // the list punctuation of the locale instead of the plain blank used below.
        formatter.formatMeasures(&measure, 1, text, position, status);
        if (U_FAILURE(status) || text.isEmpty())
            return std::nullopt;
        words.append(fromIcu(text));
    }
    if (words.isEmpty())
        return std::nullopt;
    return words.join(QLatin1Char(' '));
}

// Whole seconds of a finite, non-negative span, or nothing.
std::optional<qint64> wholeSeconds(double seconds)
{
    // The largest qint64 rounds up to 2^63 as a double, which no longer fits, so the comparison
    // has to be >= for the cast below to stay defined.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= static_cast<double>(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return static_cast<qint64>(seconds);
}

} // namespace

// The ICU objects of one TimeWords. The pointers are set in the constructor and not changed later,
// so testing them for null needs no lock; calling through them does.
struct TimeWords::Formatters {
    // ICU formatters are not safe to use from two threads at once, even through const
    // calls: every use goes through this lock.
    mutable std::mutex lock;
    std::unique_ptr<icu::DateFormat> time;
    std::unique_ptr<icu::DateFormat> dayMonth;
    std::unique_ptr<icu::DateFormat> dayMonthYear;
    std::unique_ptr<icu::MeasureFormat> units;
    std::unique_ptr<icu::RelativeDateTimeFormatter> relative;

    // Takes the lock itself, and std::mutex is not recursive, so it must not be called while the
    // lock is held. A null formatter or an invalid moment gives an empty string.
    [[nodiscard]] QString format(const icu::DateFormat* formatter, const QDateTime& moment) const
    {
        if (!formatter || !moment.isValid())
            return {};
        icu::UnicodeString text;
        std::lock_guard guard(lock);
        formatter->format(static_cast<UDate>(moment.toMSecsSinceEpoch()), text);
        return fromIcu(text);
    }
};

const TimeWords& TimeWords::shared()
{
    // The static is initialized once even when several threads get here first. QLocale() is the
    // default locale of that moment, so a later QLocale::setDefault has no effect on this object.
    static const TimeWords words(QLocale(), QTimeZone::systemTimeZone());
    return words;
}

TimeWords::TimeWords(const QLocale& locale, const QTimeZone& zone, Clock now)
    : m_locale(locale)
    , m_zone(zone.isValid() ? zone : QTimeZone::utc())
    , m_now(std::move(now))
    , m_formatters(std::make_unique<Formatters>())
{
    const icu::Locale icu = icuLocale(m_locale);
    const std::unique_ptr<icu::TimeZone> tz = icuZone(m_zone);
    // "j" stands for the hour in the cycle the locale prefers, so one skeleton serves both 12- and
    // 24-hour clocks.
    m_formatters->time = templateFormatter("j:mm", icu, *tz);
    m_formatters->dayMonth = templateFormatter("d MMMM", icu, *tz);
    m_formatters->dayMonthYear = templateFormatter("d MMMM y", icu, *tz);
    m_formatters->units = abbreviatedUnits(m_locale);
    UErrorCode status = U_ZERO_ERROR;
    // The null number format lets ICU use the locale's own.
    auto relative = std::make_unique<icu::RelativeDateTimeFormatter>(icu, nullptr, UDAT_STYLE_SHORT,
                                                                     UDISPCTX_CAPITALIZATION_NONE, status);
    if (U_SUCCESS(status))
        m_formatters->relative = std::move(relative);
}

TimeWords::~TimeWords() = default;

const QLocale& TimeWords::locale() const
{
    return m_locale;
}

const QTimeZone& TimeWords::timeZone() const
{
    return m_zone;
}

QDateTime TimeWords::now() const
{
    return timeNow(m_now);
}

QString TimeWords::localized(const char* key)
{
    return uiText(key);
}

QString TimeWords::dayLabel(const QDateTime& moment) const
{
    // Days are compared as calendar dates in the zone of this object, not as spans of 24 hours.
    // With a zone two hours ahead of UTC, 22:30 UTC already belongs to the next day.
    const QDate day = moment.toTimeZone(m_zone).date();
    const QDate today = now().toTimeZone(m_zone).date();
    if (day == today)
        return localized("Today");
    if (day == today.addDays(-1))
        return localized("Yesterday");
    // Tomorrow and later days get no word of their own and are written as dates as well.
    if (day.year() == today.year())
        return dayMonth(moment);
    return dayMonthYear(moment);
}

QString TimeWords::dayAndTime(const QDateTime& moment) const
{
    return dayLabel(moment) + QStringLiteral(", ") + time(moment);
}

std::optional<QString> TimeWords::timeUntil(const std::optional<QDateTime>& moment, const QDateTime& reference,
                                            const QLocale& locale)
{
    if (!moment)
        return std::nullopt;
    const qint64 span = reference.secsTo(*moment);
    if (span <= 0)
        return localized("now");
    // The formatter is local to the call, so this static function works without the lock. That
    // costs building one each time.
    const std::unique_ptr<icu::MeasureFormat> formatter = abbreviatedUnits(locale);
    if (!formatter)
        return std::nullopt;
    // What is smaller than the second unit is cut off, not rounded: 93,700 seconds are 1 day and 2
    // hours, and the remaining 100 seconds are dropped.
    if (span >= 86'400)
        return formatUnits(*formatter, {{span / 86'400, Unit::Day}, {(span % 86'400) / 3'600, Unit::Hour}});
    if (span >= 3'600)
        return formatUnits(*formatter, {{span / 3'600, Unit::Hour}, {(span % 3'600) / 60, Unit::Minute}});
    // Under a minute the division gives 0, which formatUnits writes as zero minutes, so a moment
    // 45 seconds ahead does not read as "now".
    return formatUnits(*formatter, {{span / 60, Unit::Minute}});
}

QString TimeWords::duration(double seconds) const
{
    // An endless span passes this line unchanged. It is refused by hoursMinutes and ends in
    // compactDuration.
    const double x = (std::isnan(seconds) || seconds < 0) ? 0.0 : seconds;
    if (x < 60)
        return this->seconds(x).value_or(QStringLiteral("0s"));
    if (auto words = hoursMinutes(x))
        return *words;
    return compactDuration(x);
}

QString TimeWords::compactDuration(double seconds)
{
    // Not a number reads as zero; an endless span as the largest one there is.
    qint64 n = 0;
    // Converting a double that is out of range to an integer is undefined, so such values are
    // sorted out before the cast.
    if (std::isnan(seconds))
        n = 0;
    else if (seconds >= static_cast<double>(std::numeric_limits<qint64>::max()))
        n = std::numeric_limits<qint64>::max();
    else if (seconds > 0)
        n = static_cast<qint64>(seconds);
    const qint64 s = n < 1 ? 0 : n;
    // Hours are written with their minutes even when these are zero: 3,599 gives "59m" and 3,600
    // gives "1h 0m".
    if (n >= 3'600)
        return QStringLiteral("%1h %2m").arg(s / 3'600).arg((s % 3'600) / 60);
    if (s < 60)
        return QStringLiteral("%1s").arg(s);
    return QStringLiteral("%1m").arg(s / 60);
}

std::optional<QString> TimeWords::resetsIn(const std::optional<QDateTime>& moment) const
{
    if (!moment)
        return std::nullopt;
    // Milliseconds keep the last fraction of a second apart from zero: with 400 ms left the text
    // still counts down, with zero seconds, instead of saying the reset has begun.
    const double left = static_cast<double>(now().msecsTo(*moment)) / 1000.0;
    if (left <= 0)
        return localized("resetting\u2026");
    return uiText("resets in %@", {duration(left)});
}

QString TimeWords::time(const QDateTime& moment) const
{
    return m_formatters->format(m_formatters->time.get(), moment);
}

QString TimeWords::dayMonth(const QDateTime& moment) const
{
    return m_formatters->format(m_formatters->dayMonth.get(), moment);
}

QString TimeWords::dayMonthYear(const QDateTime& moment) const
{
    return m_formatters->format(m_formatters->dayMonthYear.get(), moment);
}

// Picks the largest unit that fits the size of the span, while the value keeps its sign, which
// tells ICU past from future. Integer division cuts toward zero: -7,300 seconds become -2 hours.
QString TimeWords::relative(const QDateTime& moment, const QDateTime& reference) const
{
    if (!m_formatters->relative || !moment.isValid() || !reference.isValid())
        return {};
    const qint64 span = reference.secsTo(moment);
    const qint64 size = span < 0 ? -span : span;
    double value = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    if (size < 60) {
        value = static_cast<double>(span);
    } else if (size < 3'600) {
        value = static_cast<double>(span / 60);
        unit = UDAT_REL_UNIT_MINUTE;
    } else if (size < 86'400) {
        value = static_cast<double>(span / 3'600);
        unit = UDAT_REL_UNIT_HOUR;
    } else if (size < 7 * 86'400) {
        value = static_cast<double>(span / 86'400);
        unit = UDAT_REL_UNIT_DAY;
    } else {
        // Months and years by the calendar: whole months from the reference that the
        // moment has reached.
        const QDateTime from = reference.toTimeZone(m_zone);
        const QDateTime to = moment.toTimeZone(m_zone);
        // Counts month boundaries first, without regard to the day. From 20 January to 10 March
        // that is 2, and the loop below brings it to 1, because 20 March has not been reached.
        qint64 months = (to.date().year() - from.date().year()) * 12LL + (to.date().month() - from.date().month());
        if (span > 0) {
            while (months > 0 && from.addMonths(static_cast<int>(months)) > to)
                --months;
        } else {
            while (months < 0 && from.addMonths(static_cast<int>(months)) < to)
                ++months;
        }
        // Seven days or more, but less than a whole month: 15 days give 2 weeks.
        if (months == 0) {
            value = static_cast<double>(span / (7 * 86'400));
            unit = UDAT_REL_UNIT_WEEK;
        } else if (months > -12 && months < 12) {
            value = static_cast<double>(months);
            unit = UDAT_REL_UNIT_MONTH;
        } else {
            // Whole years only: 14 months give 1 year, and -14 give -1.
            value = static_cast<double>(months / 12);
            unit = UDAT_REL_UNIT_YEAR;
        }
    }
    icu::UnicodeString text;
    UErrorCode status = U_ZERO_ERROR;
    {
        std::lock_guard guard(m_formatters->lock);
        m_formatters->relative->formatNumeric(value, unit, text, status);
    }
    return U_FAILURE(status) ? QString() : fromIcu(text);
}

std::optional<QString> TimeWords::seconds(double seconds) const
{
    const auto whole = wholeSeconds(seconds);
    if (!whole || !m_formatters->units)
        return std::nullopt;
    // The lock is held until formatUnits is done, since that calls the shared formatter once for
    // each unit.
    std::lock_guard guard(m_formatters->lock);
    return formatUnits(*m_formatters->units, {{*whole, Unit::Second}});
}

std::optional<QString> TimeWords::hoursMinutes(double seconds) const
{
    const auto whole = wholeSeconds(seconds);
    // Refusing spans under a minute keeps this from writing zero minutes; duration sends those to
    // seconds instead. For 3,900 the units are 1 hour and 5 minutes, for 7,200 just 2 hours.
    if (!whole || *whole < 60 || !m_formatters->units)
        return std::nullopt;
    std::lock_guard guard(m_formatters->lock);
    return formatUnits(*m_formatters->units, {{*whole / 3'600, Unit::Hour}, {(*whole % 3'600) / 60, Unit::Minute}});
}

// Returns the pattern itself, not a formatted date, and an empty string when ICU fails.
QString TimeWords::bestPattern(const QString& skeleton, const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale(locale), status));
    if (U_FAILURE(status) || !generator)
        return {};
    const icu::UnicodeString pattern = generator->getBestPattern(toIcu(skeleton), status);
    return U_FAILURE(status) ? QString() : fromIcu(pattern);
}

} // namespace orvane
