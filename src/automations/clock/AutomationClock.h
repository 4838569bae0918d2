#pragma once

#include "model/run/Automation.h"
#include "model/run/AutomationTrigger.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// The schedule arithmetic of scheduled automations, on the Gregorian calendar of the
// schedule's own time zone (the host's when its identifier names no zone). A wall time that a
// daylight-saving jump skips fires at the next existing time; a repeated one fires once, at
// the first. Pure: every call may come from any thread.
class AutomationClock final {
public:
    // What a schedule owes since it was last evaluated.
    struct Owed {
        // The occurrence to run now: the latest of the last 7 days.
        std::optional<QDateTime> due;
        // Other occurrences since then within the last 31 days, ascending, at most 60.
        std::vector<QDateTime> skipped;
        // The instant up to which the schedule has now been evaluated.
        QDateTime through;
        bool operator==(const Owed&) const = default;
    };

    static constexpr qint64 kDueWindowSeconds = 604800;
    static constexpr qint64 kSkippedWindowSeconds = 2678400;
    static constexpr int kDueLookLimit = 1000;
    static constexpr int kSkippedLookLimit = 2000;
    static constexpr int kSkippedKept = 60;
    static constexpr int kDaysWalked = 400;
    // An evaluation date further ahead than this (a clock set forward, then back) is not
    // believed: the schedule is evaluated from now.
    static constexpr qint64 kFutureToleranceSeconds = 300;

    // The firing instants on the calendar day of the schedule's zone that holds `day`,
    // ascending.
    [[nodiscard]] static std::vector<QDateTime> times(const AutomationSchedule& schedule, const QDateTime& day);
    // Every firing instant t with after < t (and t <= through when given), at most `limit`;
    // an open search looks at most 400 days ahead.
    [[nodiscard]] static std::vector<QDateTime> occurrences(const AutomationSchedule& schedule, const QDateTime& after,
                                                            const std::optional<QDateTime>& through, int limit);
    // `since` is the automation's evaluatedThrough, else its creation. A `since` more than
    // a few minutes ahead of `now` is logged and taken as `now`.
    [[nodiscard]] static Owed owed(const AutomationSchedule& schedule, const QDateTime& since, const QDateTime& now);
    // "slot:" and the occurrence's wall time in the schedule's zone ("slot:2025-03-02T09:30"):
    // the occurrence key of a scheduled run, the same on every evaluation.
    [[nodiscard]] static QString slotID(const QDateTime& occurrence, const AutomationSchedule& schedule);

    // The request door's when-text; nothing outside the grammar.
    [[nodiscard]] static std::optional<AutomationTrigger> parseWhen(const QString& text, const QString& timeZoneID);
    [[nodiscard]] static std::optional<std::pair<int, int>> parseTime(const QString& text);

    // The next `limit` runs of an enabled scheduled automation, from its evaluation date or
    // now, whichever is later; none for any other automation.
    [[nodiscard]] static std::vector<QDateTime> nextOccurrence(const Automation& automation, int limit,
                                                               const QDateTime& now);
    // Whether an enabled scheduled automation runs at or before `date`.
    [[nodiscard]] static bool scheduleFiresBy(const Automation& automation, const QDateTime& date, const QDateTime& now);

    // The zone a schedule runs in: its own identifier when ICU knows it, else the host's.
    [[nodiscard]] static QString zoneID(const AutomationSchedule& schedule);
};

} // namespace orvane
