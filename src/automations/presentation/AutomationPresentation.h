#pragma once

#include "base/Clock.h"
#include "model/run/AutomationRun.h"
#include "model/run/AutomationTrigger.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace orvane {

// The theme colours a run's status is drawn in; the views map them onto the kit's theme.
enum class AutomationColor {
    Sky,
    SkyWash,
    Lime,
    LimeWash,
    Leaf,
    LeafWash,
    Amber,
    AmberWash,
    Brick,
    BrickWash,
    InkSecondary,
    InkTertiary,
    InkMuted,
    SurfaceMuted,
};

// A run's status as a state pill shows it: the text in the interface language, the symbol's
// name (the views map it onto their icons), and the colours of text and background.
struct AutomationRunStatus {
    QString text;
    QString systemImage;
    AutomationColor tint = AutomationColor::InkTertiary;
    AutomationColor wash = AutomationColor::SurfaceMuted;
    bool operator==(const AutomationRunStatus&) const = default;
};

// The one place that words automations and runs for people: what starts an automation, its
// schedule and check interval, weekday names and their order, a run's status, why it started
// and the line that sums it up. Every surface (rows, detail screen, run rows, the editor, the
// sidebar, the palette, the request door) words them through here, so they read alike.
//
// Three settings, each fixed per kind of output: the interface locale (weekday names, the
// first weekday, numbers in counted texts); the user's locale (times of day, dates, zone
// names) with the machine's zone and clock; and the installed translation tables (every
// text, the English one being the key). Day numbers are the records': 1 Sunday to 7 Saturday.
//
// Pure and cheap to make: `current()` reads the settings afresh, so a change of language or
// zone shows at the next call. Texts taken from records (paths, names, subjects, summaries)
// come back as stored, never marked up. Main thread only (the tables are the application's).
class AutomationPresentation final {
public:
    // Passed by the caller: whether the run's chat, when it has one, is in a phase that wants
    // the user (its `DirectChatPhase::wantsAttention`). A run without a chat passes No.
    enum class ChatWantsAnswer { No, Yes };
    // Passed by the caller: whether the readiness checks hold the run's start back now.
    enum class HeldBack { No, Yes };

    // The interface language's locale (`QLocale()`, set at launch), the system's locale and
    // zone, the system clock.
    [[nodiscard]] static AutomationPresentation current();
    // An invalid zone counts as UTC.
    AutomationPresentation(QLocale interfaceLocale, QLocale userLocale, QTimeZone zone, Clock now = {});

    // Full and short weekday names in the interface locale; "?" outside 1-7.
    [[nodiscard]] QString weekdayName(int day) const;
    [[nodiscard]] QString shortWeekdayName(int day) const;
    // The first weekday of the interface locale, as a day number.
    [[nodiscard]] int firstWeekday() const;
    // Whether `a` comes before `b` in the interface locale's week.
    [[nodiscard]] bool precedesInWeek(int a, int b) const;
    // A stable sort by place in the week: a day held twice stays twice.
    void sortByWeekdayOrder(std::vector<int>& days) const;
    // 1-7 from the first weekday on.
    [[nodiscard]] std::vector<int> weekdayOrder() const;
    // None: empty; one: its full name; several: short names in week order, joined by ", ".
    [[nodiscard]] QString daysText(const std::vector<int>& days) const;

    // A wall-clock time in the user's locale's short form ("9:00 AM", "09:00").
    [[nodiscard]] QString timeText(int hour, int minute) const;
    // Cadence, then " · once you step away" when it waits, then " · " and the zone's short
    // name when the zone keeps other time than the machine's now or changes it on another day.
    [[nodiscard]] QString scheduleText(const AutomationSchedule& schedule) const;
    // "daily", "hourly", "every N h" (rounded down), "every N min".
    [[nodiscard]] QString intervalText(int minutes) const;
    [[nodiscard]] QString triggerText(const AutomationTrigger& trigger) const;

    // The state decides first; the result is read only when finished, the handoff only for
    // changes (none counting as waiting), the chat only while running, `job` and the
    // readiness hold only while preparing and `stoppedByHand` only once failed.
    [[nodiscard]] static AutomationRunStatus runStatus(const AutomationRun& run,
                                                       ChatWantsAnswer chat = ChatWantsAnswer::No,
                                                       HeldBack held = HeldBack::No);
    [[nodiscard]] QString reasonText(const AutomationRun::Reason& reason) const;
    // The first non-empty line of the summary, else the note, trimmed of spaces and tabs;
    // none when nothing is left.
    [[nodiscard]] static std::optional<QString> summaryLine(const AutomationRun& run);

private:
    [[nodiscard]] QString weekdaySymbol(int day, QLocale::FormatType format) const;
    [[nodiscard]] QString counted(const char* key, qint64 n) const;
    [[nodiscard]] std::optional<QString> zoneSuffix(const AutomationSchedule& schedule) const;

    QLocale m_interface;
    QLocale m_user;
    QTimeZone m_zone;
    Clock m_now;
};

} // namespace orvane
