#pragma once

#include "base/Clock.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

// The words the interface shows for moments, spans of time and usage-window resets, and
// the lookup of interface texts by their English key.
//
// One TimeWords holds the formatters of one locale and time zone, made once when it is
// created and only read afterwards; `shared()` is the one of the process, made on first
// use with the locale and time zone the process has then. Every operation may be called
// from any thread.
class TimeWords final {
public:
    [[nodiscard]] static const TimeWords& shared();

    // `now` gives the present (the system clock when empty).
    TimeWords(const QLocale& locale, const QTimeZone& zone, Clock now = {});
    ~TimeWords();
    TimeWords(const TimeWords&) = delete;
    TimeWords& operator=(const TimeWords&) = delete;

    // The interface text for an English key; the key itself when there is no translation.
    [[nodiscard]] static QString localized(const char* key);

    // "Today", "Yesterday", else the day and month, with the year when it is not this year.
    [[nodiscard]] QString dayLabel(const QDateTime& moment) const;
    // The day label, ", " and the time of day ("Today, 14:05").
    [[nodiscard]] QString dayAndTime(const QDateTime& moment) const;

    // The time still to go from `reference` to `moment` in the units of `locale`: days and
    // hours from a day on, hours and minutes from an hour on, else minutes. "now" when the
    // moment is not ahead; nothing without a moment.
    [[nodiscard]] static std::optional<QString> timeUntil(const std::optional<QDateTime>& moment,
                                                          const QDateTime& reference, const QLocale& locale);

    // A span in seconds: under a minute in seconds, otherwise in hours and minutes (never
    // days, no zero units). Negative or not-a-number spans read as zero seconds.
    [[nodiscard]] QString duration(double seconds) const;
    // The same span in a fixed form that no locale changes: "59s", "59m", "1h 0m".
    [[nodiscard]] static QString compactDuration(double seconds);

    // "resets in 2h 10m", "resetting…" once the moment has come; nothing without a moment.
    [[nodiscard]] std::optional<QString> resetsIn(const std::optional<QDateTime>& moment) const;

    // ---- the shared formatters -------------------------------------------------------

    // Time of day in the locale's 12- or 24-hour form (skeleton "j:mm").
    [[nodiscard]] QString time(const QDateTime& moment) const;
    // Skeleton "d MMMM".
    [[nodiscard]] QString dayMonth(const QDateTime& moment) const;
    // Skeleton "d MMMM y".
    [[nodiscard]] QString dayMonthYear(const QDateTime& moment) const;
    // A moment relative to `reference` in its largest unit, abbreviated ("in 2 hr.", "5 min. ago").
    [[nodiscard]] QString relative(const QDateTime& moment, const QDateTime& reference) const;
    // Whole seconds only ("45s"); nothing for a negative or non-finite value.
    [[nodiscard]] std::optional<QString> seconds(double seconds) const;
    // Hours and minutes, at most two units, zero units dropped ("1h 5m", "2h", "59m");
    // nothing for a negative or non-finite value or a span under a minute.
    [[nodiscard]] std::optional<QString> hoursMinutes(double seconds) const;

    // The locale's best date pattern for a skeleton of Unicode date field symbols.
    [[nodiscard]] static QString bestPattern(const QString& skeleton, const QLocale& locale);

    [[nodiscard]] const QLocale& locale() const;
    [[nodiscard]] const QTimeZone& timeZone() const;

private:
    struct Formatters;
    [[nodiscard]] QDateTime now() const;

    QLocale m_locale;
    QTimeZone m_zone;
    Clock m_now;
    std::unique_ptr<Formatters> m_formatters;
};

} // namespace orvane
