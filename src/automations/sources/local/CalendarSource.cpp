/*
 * Reads iCalendar files into plain events and picks the meetings that ended since the last look. A
 * look goes from checkMeetings to the source's events, which parses the .ics files of the folder
 * through readIcs; that one unfolds the lines, splits them and turns dates and durations into
 * values. The source filters only roughly, and checkMeetings makes the exact choice by end time,
 * all-day flag and title. No events are kept between looks: the folder is asked for and its files
 * are read again each time.
 */
#include "automations/sources/local/CalendarSource.h"

#include "model/common/UiText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>

namespace orvane::watches {

namespace {

constexpr qint64 kMeetingLagSeconds = 120;
constexpr qint64 kRangeWideningSeconds = 86'400;
// A calendar file larger than this is no calendar a person keeps.
constexpr qint64 kIcsFileLimit = 16 * 1024 * 1024;

// RFC 5545 text values: "\\", "\;", "\," and "\n" escapes.
QString icsText(const QString& raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        // Pairs are read from left to right, so two backslashes followed by n give one backslash
        // and the letter n, not a line break. A lone backslash at the very end is kept as it is.
        if (c == u'\\' && i + 1 < raw.size()) {
            const QChar next = raw[++i];
            out += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
        } else {
            out += c;
        }
    }
    return out;
}

struct IcsLine {
    QString name;
    QHash<QString, QString> params;
    QString value;
};

IcsLine splitIcsLine(const QString& line)
{
    IcsLine out;
    // The value starts at the first colon outside a quoted parameter value.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'"')
            quoted = !quoted;
        else if (line[i] == u':' && !quoted) {
            colon = i;
            break;
        }
    }
    // `SUMMARY;LANGUAGE=en:Demo: part 2` gives the name SUMMARY, the parameter LANGUAGE with "en"
    // and the value "Demo: part 2". A line without a colon is all head and has an empty value.
    // Names and parameter keys are put in upper case because later comparisons are exact.
    const QString head = colon < 0 ? line : line.left(colon);
    out.value = colon < 0 ? QString() : line.mid(colon + 1);
    const QStringList parts = head.split(u';');
    out.name = parts.value(0).toUpper();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const qsizetype eq = parts[i].indexOf(u'=');
        if (eq > 0)
            out.params.insert(parts[i].left(eq).toUpper(), parts[i].mid(eq + 1).remove(u'"'));
    }
    return out;
}

// DATE-TIME in UTC ("Z"), with a TZID, or floating (this machine's time); DATE is all day.
std::optional<QDateTime> icsDate(const IcsLine& line, bool* allDay)
{
    const QString value = line.value.trimmed();
    // A bare eight-character date counts as all day even without VALUE=DATE; otherwise the
    // date-time format below would reject it.
    const bool dateOnly = line.params.value(QStringLiteral("VALUE")).compare(u"DATE", Qt::CaseInsensitive) == 0
        || (value.size() == 8 && !value.contains(u'T'));
    if (allDay)
        *allDay = dateOnly;
    if (dateOnly) {
        const QDate day = QDate::fromString(value, QStringLiteral("yyyyMMdd"));
        return day.isValid() ? std::optional(day.startOfDay()) : std::nullopt;
    }
    const bool utc = value.endsWith(u'Z', Qt::CaseInsensitive);
    const QDateTime local = QDateTime::fromString(utc ? value.chopped(1) : value, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!local.isValid())
        return std::nullopt;
    if (utc)
        return QDateTime(local.date(), local.time(), QTimeZone::utc());
    const QString zone = line.params.value(QStringLiteral("TZID"));
    if (!zone.isEmpty()) {
        const QTimeZone tz(zone.toUtf8());
        // A zone that Qt does not know falls through to this machine's time, so the event keeps a
        // date instead of losing it.
        if (tz.isValid())
            return QDateTime(local.date(), local.time(), tz);
    }
    return QDateTime(local.date(), local.time());
}

// "PT1H30M", "P1D", "-PT5M": enough of RFC 5545's durations for an event's length.
std::optional<qint64> icsDurationSeconds(const QString& text)
{
    static const QRegularExpression form(
        QStringLiteral("^([+-]?)P(?:(\\d+)W)?(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)S)?)?$"));
    const auto m = form.match(text.trimmed().toUpper());
    if (!m.hasMatch())
        return std::nullopt;
    // Parts that are absent capture as empty text, which toLongLong turns into 0. "PT1H30M" is
    // 3600 + 1800 = 5400 and "-PT5M" is -300.
    const qint64 seconds = m.captured(2).toLongLong() * 604'800 + m.captured(3).toLongLong() * 86'400
        + m.captured(4).toLongLong() * 3600 + m.captured(5).toLongLong() * 60 + m.captured(6).toLongLong();
    return m.captured(1) == u"-" ? -seconds : seconds;
}

} // namespace

std::vector<CalendarEvent> readIcs(const QByteArray& text, const QString& fallbackCalendar)
{
    // Lines are unfolded first: a line starting with a space or tab continues the last one.
    QStringList lines;
    for (QString raw : QString::fromUtf8(text).split(u'\n')) {
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        // Exactly one blank is dropped, since only the first belongs to the fold; further blanks
        // are part of the text.
        if ((raw.startsWith(u' ') || raw.startsWith(u'\t')) && !lines.isEmpty())
            lines.last() += raw.mid(1);
        else
            lines.append(raw);
    }
    std::vector<CalendarEvent> events;
    QString calendarName;
    std::optional<CalendarEvent> open;
    std::optional<qint64> duration;
    int nested = 0; // alarms and other parts inside an event
    for (const QString& raw : std::as_const(lines)) {
        const IcsLine line = splitIcsLine(raw);
        if (line.name == u"BEGIN") {
            if (line.value.trimmed().compare(u"VEVENT", Qt::CaseInsensitive) == 0 && !open) {
                open = CalendarEvent{};
                duration.reset();
            } else if (open) {
                // Counted so that the END of an alarm closes the alarm and not the event. While
                // the count is above zero the property lines are skipped, or an alarm's own
                // DURATION would replace the event's.
                ++nested;
            }
            continue;
        }
        if (line.name == u"END") {
            if (open && nested > 0) {
                --nested;
            } else if (open && line.value.trimmed().compare(u"VEVENT", Qt::CaseInsensitive) == 0) {
                // DURATION may stand before DTSTART, so the end is worked out only once the event
                // is complete, and an explicit DTEND wins. A start at 10:00 with PT45M ends at
                // 10:45. An event whose END never comes is not stored.
                if (!open->end && open->start && duration)
                    open->end = open->start->addSecs(*duration);
                events.push_back(std::move(*open));
                open.reset();
            }
            continue;
        }
        if (!open) {
            if (line.name == u"X-WR-CALNAME")
                calendarName = icsText(line.value).trimmed();
            continue;
        }
        if (nested > 0)
            continue;
        if (line.name == u"UID") {
            open->uid = line.value.trimmed();
        } else if (line.name == u"SUMMARY") {
            open->title = icsText(line.value);
        } else if (line.name == u"DTSTART") {
            bool allDay = false;
            open->start = icsDate(line, &allDay);
            open->allDay = allDay;
        } else if (line.name == u"DTEND") {
            open->end = icsDate(line, nullptr);
        } else if (line.name == u"DURATION") {
            duration = icsDurationSeconds(line.value);
        }
    }
    // Applied after the loop so that the name also reaches events that stand before the
    // X-WR-CALNAME line. With both names empty, `calendar` stays unset.
    const QString calendar = calendarName.isEmpty() ? fallbackCalendar : calendarName;
    for (CalendarEvent& event : events) {
        if (!calendar.isEmpty())
            event.calendar = calendar;
    }
    return events;
}

IcsFolderCalendar::IcsFolderCalendar(QString folder)
    : m_folder([folder = std::move(folder)] { return folder; })
{
}

IcsFolderCalendar::IcsFolderCalendar(std::function<QString()> folder)
    : m_folder(std::move(folder))
{
}

bool IcsFolderCalendar::configured() const { return m_folder && !m_folder().isEmpty(); }

std::vector<CalendarEvent> IcsFolderCalendar::events(const QDateTime& from, const QDateTime& to) const
{
    std::vector<CalendarEvent> all;
    // Asked once per call, so all files of one look come from the same folder even if the choice
    // changes meanwhile.
    const QString folder = m_folder ? m_folder() : QString();
    if (folder.isEmpty())
        return all;
    const QDir dir(folder);
    for (const QFileInfo& info :
         dir.entryInfoList({QStringLiteral("*.ics"), QStringLiteral("*.ICS")}, QDir::Files | QDir::Readable,
                           QDir::Name)) {
        if (info.size() > kIcsFileLimit)
            continue;
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // The file's base name stands in for a missing calendar name: work.ics gives "work".
        for (CalendarEvent& event : readIcs(file.readAll(), info.completeBaseName())) {
            // The caller decides by the end; this only spares it the events far outside.
            if (event.end && (*event.end < from || *event.end > to))
                continue;
            all.push_back(std::move(event));
        }
    }
    return all;
}

QString meetingKey(const CalendarEvent& event)
{
    // UTC keeps the key the same whichever zone the start was written in. A meeting moved to
    // another start gets a new key.
    const QString start = event.start ? event.start->toUTC().toString(Qt::ISODate) : QString();
    return QStringLiteral("event:") + event.uid + u'|' + start;
}

WatchCheck checkMeetings(const CalendarSource* source, const QString& titleContains,
                         const std::optional<QDateTime>& lastLook, const QDateTime& now)
{
    WatchCheck check;
    if (!source || !source->configured()) {
        check.error = uiText("Orvane has no calendar to read: no folder of .ics files is set for it.");
        check.fix = WatchFix::CalendarPrivacy;
        return check;
    }
    // Both ends of the window move back by 120 seconds: a look at 10:05 after one at 10:00 covers
    // ends after 9:58 up to and including 10:03. If 10:05 is then the next `lastLook`, that window
    // begins right after 10:03, so the two neither overlap nor leave a gap. Without a last look
    // both ends are equal and the answer is empty, as it is when the clock was set back before the
    // last look.
    const QDateTime upper = now.addSecs(-kMeetingLagSeconds);
    const QDateTime lower = lastLook ? lastLook->addSecs(-kMeetingLagSeconds) : upper;
    if (upper <= lower)
        return check;
    const QString needle = titleContains.trimmed().toLower();
    // The source is asked from one day earlier than needed; the exact window is applied to each
    // event's end below.
    for (const CalendarEvent& event : source->events(lower.addSecs(-kRangeWideningSeconds), upper)) {
        if (event.allDay || !event.end)
            continue;
        if (!(*event.end > lower && *event.end <= upper))
            continue;
        if (!needle.isEmpty() && !event.title.toLower().contains(needle))
            continue;
        WatchItem item;
        item.id = meetingKey(event);
        item.title = event.title;
        item.detail = event.calendar;
        item.at = *event.end;
        check.items.push_back(std::move(item));
    }
    return check;
}

} // namespace orvane::watches
