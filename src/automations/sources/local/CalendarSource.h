#pragma once

#include <functional>

#include "model/run/WatchState.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace orvane::watches {

// One calendar entry, as a source holds it.
struct CalendarEvent {
    QString uid;
    QString title;
    std::optional<QString> calendar;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    bool allDay = false;
};

// Where meeting watches read the calendar. Main thread unless an implementation says more.
class CalendarSource {
public:
    virtual ~CalendarSource() = default;
    // Whether the user gave the application a calendar to read: the only access there is.
    [[nodiscard]] virtual bool configured() const = 0;
    // The events that may end within [from, to]; may hold more, never fewer. May block on
    // the disk: call it off the main thread.
    [[nodiscard]] virtual std::vector<CalendarEvent> events(const QDateTime& from, const QDateTime& to) const = 0;
};

// The calendar as .ics files in one folder (for example an export, or a folder a calendar
// program keeps in sync). Recurring events count by their first occurrence only.
class IcsFolderCalendar final : public CalendarSource {
public:
    // An empty folder means no calendar is configured.
    explicit IcsFolderCalendar(QString folder);
    // The folder asked at every look, so a folder chosen later counts from the next one;
    // `folder` is called off the main thread.
    explicit IcsFolderCalendar(std::function<QString()> folder);
    [[nodiscard]] bool configured() const override;
    [[nodiscard]] std::vector<CalendarEvent> events(const QDateTime& from, const QDateTime& to) const override;

private:
    std::function<QString()> m_folder;
};

// The events of one iCalendar text; `fallbackCalendar` names them when it has no name.
[[nodiscard]] std::vector<CalendarEvent> readIcs(const QByteArray& text, const QString& fallbackCalendar);

// The timed meetings that ended within (lastLook − 120 s, now − 120 s] and whose title
// holds the filter (trimmed, any case; empty matches all). No last look: nothing.
// Reads the source: call it off the main thread.
[[nodiscard]] WatchCheck checkMeetings(const CalendarSource* source, const QString& titleContains,
                                       const std::optional<QDateTime>& lastLook, const QDateTime& now);

// "event:" + uid + "|" + the start in ISO 8601 UTC (empty without a start).
[[nodiscard]] QString meetingKey(const CalendarEvent& event);

} // namespace orvane::watches
