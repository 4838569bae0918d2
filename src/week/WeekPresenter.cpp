/*
 * Formats the numbers, durations, hours and dates the faces are written with, and builds two
 * faces: the time agents worked without the user, and how runs ended. Plain numbers and day names
 * come from Qt's `locale`; compact numbers, durations, hour labels and the period come from ICU,
 * with the locale and time zone converted by the small helpers at the top. ICU reports trouble
 * through a status code, and on failure the text falls back to a plain number or an empty string.
 * `weekBounds` supplies the dates and `activeDays` the count of days with work.
 */
#include "week/WeekPresenter.h"

#include "model/common/TextFormat.h"
#include "model/common/UiText.h"

#include <QCoreApplication>

#include <unicode/dtitvfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/numberformatter.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>

namespace orvane {

namespace {

// Shown in place of a fact that has no value, so that its row stays.
const QString kMissing = QStringLiteral("\u2014");

icu::UnicodeString toIcu(const QString& s)
{
    // Both string types hold UTF-16, so the units are copied as they are, surrogate pairs
    // included.
    return {reinterpret_cast<const char16_t*>(s.constData()), static_cast<int32_t>(s.size())};
}

QString fromIcu(const icu::UnicodeString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

icu::Locale icuLocale(const QLocale& locale)
{
    // Qt writes the name as language and territory with an underscore, such as `uk_UA`, a form ICU
    // accepts.
    return icu::Locale(locale.name().toLatin1().constData());
}

std::unique_ptr<icu::TimeZone> icuZone(const QTimeZone& zone)
{
    // An invalid zone has no usable id, so the system's is taken. ICU hands the new zone to the
    // caller, hence the unique_ptr; callers release it where ICU adopts it.
    const QByteArray id = zone.isValid() ? zone.id() : QTimeZone::systemTimeZoneId();
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(toIcu(QString::fromLatin1(id))));
}

UDate icuDate(const QDateTime& instant)
{
    // Both sides count milliseconds from the Unix epoch in UTC, so only the type changes.
    return static_cast<UDate>(instant.toMSecsSinceEpoch());
}

// The white space of the count word's edges; line breaks stay.
bool isBlank(QChar c)
{
    // The separator category also covers no-break spaces, which translations may put between a
    // number and its word.
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// Nearest whole number, halves away from zero, held within what a count can be.
qint64 rounded(double value)
{
    if (!std::isfinite(value))
        return 0;
    // A little under the largest qint64, about 9.22e18: a double beyond that range cannot be cast
    // without undefined behaviour.
    constexpr double kLimit = 9.0e18;
    return static_cast<qint64>(std::round(std::clamp(value, -kLimit, kLimit)));
}

} // namespace

QString WeekPresenter::integer(qint64 n) const
{
    return locale.toString(n);
}

QString WeekPresenter::compact(qint64 n) const
{
    // At most one decimal, and none when it would be zero: in English 1000 gives 1K and 1250 gives
    // 1.3K. Half-up is set because ICU's default, half to even, would make the latter 1.2K.
    UErrorCode status = U_ZERO_ERROR;
    const auto formatter = icu::number::NumberFormatter::withLocale(icuLocale(locale))
                               .notation(icu::number::Notation::compactShort())
                               .precision(icu::number::Precision::minMaxFraction(0, 1))
                               .roundingMode(UNUM_ROUND_HALFUP);
    const icu::UnicodeString text = formatter.formatInt(n, status).toString(status);
    return U_SUCCESS(status) ? fromIcu(text) : integer(n);
}

QString WeekPresenter::hours(double seconds) const
{
    if (!std::isfinite(seconds))
        seconds = 0;
    // From 20 hours on the tenths are dropped: 20.4 h reads 20.
    if (seconds / 3600 >= 20)
        return integer(rounded(seconds / 3600));
    // Tenths of an hour are 360 s: dividing once keeps halves exact.
    const qint64 tenths = rounded(seconds / 360);
    // A whole number of hours is written without a decimal: 7200 s is 20 tenths and reads 2, 5400
    // s is 15 tenths and reads 1.5. Just under the limit above, 71990 s rounds to 200 tenths and
    // reads 20.
    if (tenths % 10 == 0)
        return integer(tenths / 10);
    return locale.toString(static_cast<double>(tenths) / 10, 'f', 1);
}

QString WeekPresenter::shortDuration(double seconds) const
{
    // Less than a minute has no text. Callers that must show something raise the value to 60
    // first.
    if (!std::isfinite(seconds) || seconds < 60)
        return {};
    // Capped before the cast, which would be undefined for a huge double. Seconds are cut off, not
    // rounded: 3959 s is 65 minutes, so 1 hour and 5 minutes.
    const qint64 total = static_cast<qint64>(std::min(seconds, 9.0e15)) / 60;
    const qint64 wholeHours = seconds >= 3600 ? total / 60 : 0;
    const qint64 minutes = seconds >= 3600 ? total % 60 : total;
    // The abbreviated style: CLDR's narrow units in English ("1h 5m"); the narrow Ukrainian
    // minute is a bare letter nobody reads as one, so the other languages take the short units.
    const UMeasureFormatWidth width =
        locale.language() == QLocale::English ? UMEASFMT_WIDTH_NARROW : UMEASFMT_WIDTH_SHORT;
    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureFormat format(icuLocale(locale), width, status);
    QStringList parts;
    const auto add = [&](qint64 amount, const icu::MeasureUnit& unit) {
        // A zero part is left out, so 7200 s shows hours alone. After a failure nothing more is
        // added, and the whole text is given up below.
        if (amount == 0 || U_FAILURE(status))
            return;
        // The measure takes ownership of the unit passed by pointer, so it is allocated here and
        // must not be deleted.
        const icu::Measure measure(icu::Formattable(static_cast<int64_t>(amount)), new icu::MeasureUnit(unit), status);
        icu::UnicodeString out;
        icu::FieldPosition position;
        format.formatMeasures(&measure, 1, out, position, status);
        if (U_SUCCESS(status))
            parts.append(fromIcu(out));
    };
    add(wholeHours, icu::MeasureUnit::getHour());
    add(minutes, icu::MeasureUnit::getMinute());
    if (U_FAILURE(status))
        return {};
    return parts.join(QLatin1Char(' '));
}

QString WeekPresenter::dollars(double amount) const
{
    // Whole dollars only, with the sign in front in every language: 12.5 gives $13.
    return QLatin1Char('$') + integer(rounded(amount));
}

// Writes an hour of the day the way the locale does. It sets that hour on the first day of the
// week in the week's zone and formats the resulting instant in the same zone; were the two zones
// to differ, the label would be shifted.
QString WeekPresenter::hourLabel(int hour) const
{
    const QDateTime monday = weekBounds().front();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = icuLocale(locale);
    // The calendar adopts the zone, hence `release()`; keeping it in the unique_ptr too would free
    // it twice.
    icu::GregorianCalendar day(icuZone(calendar).release(), where, status);
    day.setTime(icuDate(monday), status);
    // Of a time the clock skips, the next that exists; of one it repeats, the first.
    day.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    day.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    // The hour is held to 0–23, as a lenient calendar would roll 24 over into the next day.
    day.set(UCAL_HOUR_OF_DAY, std::clamp(hour, 0, 23));
    day.set(UCAL_MINUTE, 0);
    day.set(UCAL_SECOND, 0);
    day.set(UCAL_MILLISECOND, 0);
    UDate at = day.getTime(status);
    if (U_FAILURE(status)) {
        // ICU functions do nothing when handed a status that already holds a failure, so it is
        // cleared before going on with the start of the week instead.
        status = U_ZERO_ERROR;
        at = icuDate(monday);
    }
    const std::unique_ptr<icu::DateTimePatternGenerator> patterns(
        icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status))
        return {};
    // In a skeleton `j` stands for the locale's preferred hour cycle, which gives 2:00 PM in
    // American English and 14:00 where the 24-hour clock is usual.
    const icu::UnicodeString pattern = patterns->getBestPattern(icu::UnicodeString(u"j:mm"), status);
    icu::SimpleDateFormat format(pattern, where, status);
    format.adoptTimeZone(icuZone(calendar).release());
    icu::UnicodeString out;
    format.format(at, out);
    return U_SUCCESS(status) ? fromIcu(out) : QString();
}

QString WeekPresenter::countText(const char* english, qint64 n) const
{
    // Qt picks the plural form from an int, so a larger count is held to its range for that choice
    // only; the number written is still the full `n`.
    const int form = static_cast<int>(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", english, nullptr, form), {integer(n)});
}

// Gives the word of a counted phrase without its number, for faces that show the number apart: "12
// files" gives "files". The plural form stays the one that fits `n`.
QString WeekPresenter::countWord(const char* english, qint64 n) const
{
    const QString whole = countText(english, n);
    const QString number = integer(n);
    // Both texts write the number through `integer`, so they match down to the digit grouping. A
    // translation that does not begin with the number is returned whole.
    if (!whole.startsWith(number))
        return whole;
    QStringView rest = QStringView(whole).mid(number.size());
    while (!rest.isEmpty() && isBlank(rest.front()))
        rest = rest.mid(1);
    while (!rest.isEmpty() && isBlank(rest.back()))
        rest.chop(1);
    return rest.toString();
}

QString WeekPresenter::period() const
{
    const WeekCalendar::Bounds bounds = weekBounds();
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateIntervalFormat> format(
        icu::DateIntervalFormat::createInstance(icu::UnicodeString(u"dMMM"), icuLocale(locale), status));
    if (U_FAILURE(status))
        return {};
    format->adoptTimeZone(icuZone(calendar).release());
    // The interval runs to the start of the seventh day, so index 6 and not the closing entry 7,
    // whose date is already outside the week. ICU then writes a shared month once.
    const icu::DateInterval interval(icuDate(bounds.at(0)), icuDate(bounds.at(6)));
    icu::UnicodeString out;
    icu::FieldPosition position;
    format->format(&interval, out, position, status);
    return U_SUCCESS(status) ? fromIcu(out) : QString();
}

std::vector<QString> WeekPresenter::dayNames() const
{
    std::vector<QString> names;
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
        QString name = locale.standaloneDayName(day, QLocale::ShortFormat);
        // Some locales end short day names with a full stop, which is dropped.
        name.remove(QLatin1Char('.'));
        if (!name.isEmpty()) {
            const qsizetype first = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
            name = name.left(first).toUpper() + name.mid(first);
        }
        names.push_back(name);
    }
    return names;
}

// The bounds gathered with the data come first, so labels and counts speak of the same week. They
// are worked out from `now` only when `raw` does not hold the full eight, and from the current
// time when `now` is invalid too.
WeekCalendar::Bounds WeekPresenter::weekBounds() const
{
    if (raw.bounds.size() == 8)
        return raw.bounds;
    return WeekCalendar::bounds(now.isValid() ? now : QDateTime::currentDateTimeUtc(), calendar);
}

qint64 WeekPresenter::activeDays() const
{
    qint64 days = 0;
    for (int day = 0; day < 7; ++day) {
        // A day counts as active from one full minute of agent time.
        if (upToToday(day) && raw.agentSec.at(day) >= 60)
            ++days;
    }
    return days;
}

// ---- autonomy and outcomes ----

AutonomyFace WeekPresenter::autonomyFace() const
{
    const double agent = std::accumulate(raw.agentSec.begin(), raw.agentSec.end(), 0.0);
    const double wall = std::accumulate(raw.wallSec.begin(), raw.wallSec.end(), 0.0);
    const qint64 prompts = std::accumulate(raw.prompts.begin(), raw.prompts.end(), qint64{0});
    const bool worked = agent >= 60;
    // Two hours of work over 4 messages give 30 minutes each; less than a minute each is raised to
    // one. With no messages the division is skipped and the text stays empty.
    const QString perMessage = prompts > 0 ? shortDuration(std::max(agent / static_cast<double>(prompts), 60.0)) : QString();

    AutonomyFace face;
    face.title = uiText("Without you");
    face.hero = hours(agent);
    face.unit = uiText("h");
    // Below a minute of work the face keeps its hero and facts but has no lines, and the idle text
    // is set further down.
    if (worked) {
        if (prompts > 0)
            face.lines.push_back({perMessage, uiText("of work for each of your messages")});
        else
            face.lines.push_back({std::nullopt, uiText("and not a single message from you")});
        face.lines.push_back({std::nullopt, countText("%lld messages from you", prompts)});
        face.lines.push_back({std::nullopt, uiText("%@ h by the clock", {hours(wall)})});
    }
    for (int day = 0; day < 7; ++day)
        face.perDay.push_back(upToToday(day) ? std::optional(rounded(raw.agentSec.at(day) / 60)) : std::nullopt);
    face.facts = {
        {uiText("Longest run"), raw.longestSec >= 60 ? shortDuration(raw.longestSec) : kMissing},
        {uiText("Agents at once"),
         raw.peakParallel >= 1 ? uiText("up to %lld", {QString::number(raw.peakParallel)}) : kMissing},
        {uiText("Active days"), uiText("%lld of %lld", {QString::number(activeDays()), QString::number(raw.today + 1)})},
    };
    const QString idle = uiText("The agents have not worked this week yet");
    if (worked) {
        face.spoken = uiText("%@ agent-hours this week, %@ of work for each of your messages",
                             {hours(agent), prompts >= 1 ? perMessage : kMissing});
    } else {
        face.empty = idle;
        face.spoken = idle;
    }
    return face;
}

// Sums the three endings counted per day. Runs that passed with remarks are part of the accepted
// total, and the remarks are then named as a share of it, not as a further group.
OutcomesFace WeekPresenter::outcomesFace() const
{
    const qint64 passed = std::accumulate(raw.passed.begin(), raw.passed.end(), qint64{0});
    const qint64 debt = std::accumulate(raw.debt.begin(), raw.debt.end(), qint64{0});
    const qint64 waited = std::accumulate(raw.waiting.begin(), raw.waiting.end(), qint64{0});
    // For example, 5 passed, 2 with remarks and 1 waiting give 7 accepted and 8 ended.
    const qint64 accepted = passed + debt;
    const qint64 ended = accepted + waited;

    OutcomesFace face;
    face.title = uiText("How runs ended");
    face.hero = integer(accepted);
    face.unit = countWord("%lld accepted", accepted);
    face.legend = {
        {QStringLiteral("passed"), uiText("%lld without remarks", {QString::number(passed)})},
        {QStringLiteral("debt"), uiText("%lld with remarks", {QString::number(debt)})},
        {QStringLiteral("waiting"), countText("%lld waited for you", waited)},
    };
    for (int day = 0; day < 7; ++day) {
        // The order passed, debt, waiting is the same as in the legend above; change both
        // together.
        if (upToToday(day))
            face.perDay.emplace_back(std::vector<qint64>{raw.passed.at(day), raw.debt.at(day), raw.waiting.at(day)});
        else
            face.perDay.emplace_back(std::nullopt);
    }
    // Tests all endings and not only the accepted ones, so a week in which runs only waited for
    // the user still gets its lines.
    if (ended > 0) {
        face.lines = {{std::nullopt, uiText("of them %lld with remarks", {QString::number(debt)})},
                      {std::nullopt, countText("%lld waited for you", waited)}};
    }
    // These counts are shown even when no run has ended, since tasks may be given and commits made
    // before that.
    face.facts = {
        {uiText("Tasks given to agents"), integer(raw.tasksGiven)},
        {uiText("Advice from Codex"), integer(raw.codexConsults)},
        {uiText("Questions to you"), integer(raw.questions)},
        {uiText("Commits"), integer(raw.commits)},
    };
    if (ended > 0) {
        face.spoken = uiText("%lld accepted, %lld of them with remarks, %lld waited for you",
                             {QString::number(accepted), QString::number(debt), QString::number(waited)});
    } else {
        face.empty = uiText("No run has ended this week yet");
        face.spoken = *face.empty;
    }
    return face;
}

} // namespace orvane
