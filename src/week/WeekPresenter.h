#pragma once

#include "model/snapshot/CapacitySnapshot.h"
#include "week/WeekNowLine.h"
#include "week/WeekRaw.h"
#include "week/WeekSnapshot.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <vector>

namespace orvane {

// Words one week's raw statistics for the widgets: every text in the interface language,
// every number formatted, every series in its final unit. A plain value made for one
// presentation; it reads no file and keeps nothing. Texts come from the installed tables
// (English is the key and the fallback), so it runs on the main thread.
struct WeekPresenter {
    // With `today` set for the moment of presenting; the empty record of the week while off.
    WeekRaw raw;
    CapacitySnapshot capacity;
    // In the application's order; empty while off.
    std::vector<WeekNowLine> running;
    bool off = false;
    QDateTime now;
    // Made from the interface language's code: "en", "uk" or "ru".
    QLocale locale{QLocale::English};
    // The ISO calendar (weeks begin on Monday) is taken in this zone.
    QTimeZone calendar = QTimeZone::systemTimeZone();

    // ---- faces ----
    [[nodiscard]] AutonomyFace autonomyFace() const;
    [[nodiscard]] OutcomesFace outcomesFace() const;
    [[nodiscard]] ReceiptFace receiptFace() const;
    [[nodiscard]] RhythmFace rhythmFace() const;
    [[nodiscard]] VolumeFace volumeFace() const;
    [[nodiscard]] LimitsFace limitsFace() const;
    [[nodiscard]] NowFace nowFace() const;
    // The whole snapshot: every face, whatever `off` says.
    [[nodiscard]] WeekSnapshot snapshot() const;

    // ---- formats every face shares ----
    // Digit grouping as the locale has it.
    [[nodiscard]] QString integer(qint64 n) const;
    // Compact names with at most one fraction digit: 1,234,567 is "1.2M" in English.
    [[nodiscard]] QString compact(qint64 n) const;
    // Hours of the seconds: whole from 20 on, else with at most one fraction digit.
    [[nodiscard]] QString hours(double seconds) const;
    // Abbreviated hours and minutes from an hour on, minutes below; zero units are left out,
    // so under a minute gives the empty string.
    [[nodiscard]] QString shortDuration(double seconds) const;
    // "$" and the whole dollars, whatever the locale.
    [[nodiscard]] QString dollars(double amount) const;
    // The clock time of the hour on the week's Monday, in the locale's hour cycle.
    [[nodiscard]] QString hourLabel(int hour) const;
    // The count text (its English wording is the key) filled with n in the word form n needs.
    [[nodiscard]] QString countText(const char* english, qint64 n) const;
    // The word of the count text that follows n when n is shown apart from it; the whole
    // text when the translation does not begin with the number.
    [[nodiscard]] QString countWord(const char* english, qint64 n) const;
    // Monday to Sunday as a date interval: "Dec 21 – 27".
    [[nodiscard]] QString period() const;
    // Short weekday names, Monday first, without dots, capitalised.
    [[nodiscard]] std::vector<QString> dayNames() const;

private:
    // The week's day starts; those of the week of `now` should the record carry none.
    [[nodiscard]] WeekCalendar::Bounds weekBounds() const;
    [[nodiscard]] bool upToToday(int day) const { return day <= raw.today; }
    // Days up to today with at least a minute of agent work.
    [[nodiscard]] qint64 activeDays() const;
};

} // namespace orvane
