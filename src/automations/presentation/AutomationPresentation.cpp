/*
 * Turns schedules, triggers, runs and reasons into the short texts and status badges the interface
 * shows. An AutomationPresentation holds two locales, a time zone and a clock: names and counts
 * follow the interface locale, while clock times follow the user's. triggerText is the entry for
 * what starts an automation and hands schedules to scheduleText, which builds on the time, weekday
 * and zone helpers. runStatus and summaryLine need none of that state and read only their
 * arguments.
 */
#include "automations/presentation/AutomationPresentation.h"

#include <QRegularExpression>

#include "automations/clock/AutomationClock.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "persistence/TimeWords.h"

#include <QCoreApplication>
#include <QTime>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <utility>

namespace orvane {

namespace {

const QString kDot = QStringLiteral(" · ");

// The records count weekdays from Sunday (1) to Saturday (7), Qt from Monday (1) to Sunday
// (7). Every weekday crosses over here and nowhere else.
std::optional<Qt::DayOfWeek> qtDay(int day)
{
    // Sunday moves from 1 to Qt's 7 and the others step down by one: 2 becomes Monday (1), 7
    // becomes Saturday (6). Anything else has no Qt day, and casting it would make an invalid enum
    // value.
    if (day < 1 || day > 7)
        return std::nullopt;
    return day == 1 ? Qt::Sunday : Qt::DayOfWeek(day - 1);
}

int recordDay(Qt::DayOfWeek day)
{
    // The inverse of qtDay: Monday (1) gives 2, Saturday (6) gives 7.
    return day == Qt::Sunday ? 1 : int(day) + 1;
}

// The last component of a path, as a file manager names the folder: trailing slashes do not
// count, and the root stays "/".
QString lastComponent(const QString& path)
{
    // "/home/u/In//" is cut to "/home/u/In" and gives "In". The bound of 1 keeps the slash of the
    // root, and an empty path stays empty.
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    const QStringView trimmed = QStringView(path).first(end);
    if (trimmed == u"/")
        return trimmed.toString();
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    // Without a slash lastIndexOf gives -1, so the text is taken from 0, that is, whole.
    return trimmed.mid(slash + 1).toString();
}

// Covers the Unicode line and paragraph separators besides the ASCII breaks. A CR LF pair counts
// as two breaks with an empty line between them, which summaryLine skips.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Spaces and tabs only: other white space is part of what the agent wrote.
QString trimSpacesAndTabs(QStringView text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.sliced(from, to - from).toString();
}

AutomationRunStatus status(QString text, const char* symbol, AutomationColor tint, AutomationColor wash)
{
    return {std::move(text), QString::fromLatin1(symbol), tint, wash};
}

} // namespace

AutomationPresentation AutomationPresentation::current()
{
    // The first locale is the application's default, which words and counts follow; the second is
    // the system's, which decides how a time of day is written.
    return AutomationPresentation(QLocale(), QLocale::system(), QTimeZone::systemTimeZone());
}

// An invalid zone is replaced by UTC here, so the methods can use the stored zone without checking
// it again.
AutomationPresentation::AutomationPresentation(QLocale interfaceLocale, QLocale userLocale, QTimeZone zone, Clock now)
    : m_interface(std::move(interfaceLocale))
    , m_user(std::move(userLocale))
    , m_zone(zone.isValid() ? std::move(zone) : QTimeZone::utc())
    , m_now(std::move(now))
{
}

QString AutomationPresentation::weekdaySymbol(int day, QLocale::FormatType format) const
{
    const auto qt = qtDay(day);
    // A stored day outside 1 to 7 shows as a question mark instead of reaching dayName.
    if (!qt)
        return QStringLiteral("?");
    return m_interface.dayName(*qt, format);
}

QString AutomationPresentation::weekdayName(int day) const
{
    return weekdaySymbol(day, QLocale::LongFormat);
}

QString AutomationPresentation::shortWeekdayName(int day) const
{
    return weekdaySymbol(day, QLocale::ShortFormat);
}

int AutomationPresentation::firstWeekday() const
{
    return recordDay(m_interface.firstDayOfWeek());
}

bool AutomationPresentation::precedesInWeek(int a, int b) const
{
    const int first = firstWeekday();
    // A day outside 1-7 still gets a place, so sorting a stored list never misbehaves.
    const auto place = [first](int day) { return ((day - first) % 7 + 7) % 7; };
    // C++ keeps the sign of a remainder, hence the second step. With Monday (2) first, Sunday (1)
    // gives -1, then 6, the last place; Monday gives 0.
    return place(a) < place(b);
}

void AutomationPresentation::sortByWeekdayOrder(std::vector<int>& days) const
{
    // Stable, because days outside the range can share a place with a real one: 8 falls where 1
    // does, and the two then keep their stored order.
    std::stable_sort(days.begin(), days.end(), [this](int a, int b) { return precedesInWeek(a, b); });
}

std::vector<int> AutomationPresentation::weekdayOrder() const
{
    std::vector<int> days{1, 2, 3, 4, 5, 6, 7};
    sortByWeekdayOrder(days);
    return days;
}

QString AutomationPresentation::daysText(const std::vector<int>& days) const
{
    // The caller's list is left as it is; only the copy is put in week order.
    std::vector<int> sorted = days;
    sortByWeekdayOrder(sorted);
    if (sorted.empty())
        return {};
    // A single day is spelled in full, while several use the short names to keep the line compact.
    if (sorted.size() == 1)
        return weekdayName(sorted.front());
    QStringList names;
    for (int day : sorted)
        names << shortWeekdayName(day);
    return names.join(QStringLiteral(", "));
}

QString AutomationPresentation::timeText(int hour, int minute) const
{
    QTime time(hour, minute);
    // A time no clock shows reads as the present moment's, as the calendar would make it.
    if (!time.isValid())
        time = timeNow(m_now).toTimeZone(m_zone).time();
    // A schedule names whole minutes: a locale whose short time keeps the seconds (the C
    // locale's "HH:mm:ss") would add ":00" to every one.
    QString format = m_user.timeFormat(QLocale::ShortFormat);
    // Takes the separator along with the seconds: "HH:mm:ss" becomes "HH:mm", and "h:mm:ss AP"
    // becomes "h:mm AP". A format without seconds passes unchanged.
    static const QRegularExpression seconds(QStringLiteral("[:.]s{1,2}"));
    format.remove(seconds);
    return m_user.toString(time, format);
}

QString AutomationPresentation::counted(const char* key, qint64 n) const
{
    // Qt picks the plural form from an int, so a larger count is clamped for that choice alone;
    // the number shown is still the full one.
    const int plural = int(std::clamp<qint64>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, plural), {m_interface.toString(n)});
}

// Names the schedule's zone only when leaving it out could mislead: its clock differs from this
// machine's now, or will after the next change of offset.
std::optional<QString> AutomationPresentation::zoneSuffix(const AutomationSchedule& schedule) const
{
    // A name the schedule's clock does not know runs on the machine's zone, so it says nothing.
    if (schedule.timeZoneID.isEmpty() || AutomationClock::zoneID(schedule) != schedule.timeZoneID)
        return std::nullopt;
    const QTimeZone zone(schedule.timeZoneID.toUtf8());
    if (!zone.isValid())
        return std::nullopt;
    // One instant serves both zones, so the offsets and the next changes are compared for the same
    // moment.
    const QDateTime now = timeNow(m_now);
    const auto nextChange = [&now](const QTimeZone& z) {
        // An invalid date stands for no further change, either because the zone has no transitions
        // or because none follows.
        return z.hasTransitions() ? z.nextTransition(now).atUtc : QDateTime();
    };
    const QDateTime ours = nextChange(m_zone);
    const QDateTime theirs = nextChange(zone);
    // Equal offsets today are not enough. If both zones are at +02:00 but only one moves to +01:00
    // in autumn, their next changes differ and the suffix stays. Two zones without any coming
    // change count as alike.
    const bool sameChange = (!ours.isValid() && !theirs.isValid()) || (ours.isValid() && ours == theirs);
    if (zone.offsetFromUtc(now) == m_zone.offsetFromUtc(now) && sameChange)
        return std::nullopt;
    QString name = zone.displayName(QTimeZone::GenericTime, QTimeZone::ShortName, m_user);
    // Not every zone has a short name for the locale, so the stored id stands in.
    if (name.isEmpty())
        name = schedule.timeZoneID;
    return name;
}

QString AutomationPresentation::scheduleText(const AutomationSchedule& schedule) const
{
    const QString time = timeText(schedule.hour, schedule.minute);
    // The last branch takes whatever cadence the others leave, which is read as monthly through
    // its day member; a new cadence needs its own branch before it.
    QString text = std::visit(
        [&](const auto& cadence) -> QString {
            using C = std::decay_t<decltype(cadence)>;
            if constexpr (std::is_same_v<C, AutomationSchedule::Hourly>) {
                // The minute is named only for the plain hourly case; a step of 1 or less reads as
                // every hour.
                if (cadence.every > 1)
                    return counted(QT_TRANSLATE_NOOP("orvane", "Every %lld hours"), cadence.every);
                // Two digits are forced so that minute 5 reads ":05", not ":5".
                return uiText("Every hour at :%@", {QString::asprintf("%02d", schedule.minute)});
            } else if constexpr (std::is_same_v<C, AutomationSchedule::Daily>) {
                return uiText("Every day at %@", {time});
            } else if constexpr (std::is_same_v<C, AutomationSchedule::Weekdays>) {
                return uiText("Weekdays at %@", {time});
            } else if constexpr (std::is_same_v<C, AutomationSchedule::Weekly>) {
                return uiText("Every %@ at %@", {daysText(cadence.days), time});
            } else if constexpr (std::is_same_v<C, AutomationSchedule::Biweekly>) {
                return uiText("Every other %@ at %@", {weekdayName(cadence.day), time});
            } else {
                return uiText("Monthly on day %@ at %@", {QString::number(cadence.day), time});
            }
        },
        schedule.cadence);
    // The additions keep a fixed order, the wait first and the zone last, each set off by a dot.
    if (schedule.waitUntilAway)
        text += kDot + uiText("once you step away");
    if (const auto zone = zoneSuffix(schedule))
        text += kDot + *zone;
    return text;
}

QString AutomationPresentation::intervalText(int minutes) const
{
    // The exact matches must come before the general hour branch, which would turn 1440 into
    // "every 24 h" and 60 into "every 1 h". 120 passes both and reads "every 2 h"; 15 reads "every
    // 15 min".
    if (minutes == 1440)
        return uiText("daily");
    if (minutes == 60)
        return uiText("hourly");
    if (minutes > 59)
        return uiText("every %lld h", {m_interface.toString(minutes / 60)});
    return uiText("every %lld min", {m_interface.toString(minutes)});
}

QString AutomationPresentation::triggerText(const AutomationTrigger& trigger) const
{
    // Each accessor gives a null pointer when the trigger is of another kind, so a trigger that is
    // none of the three reaches the manual text at the end.
    if (const auto* schedule = trigger.schedule())
        return scheduleText(*schedule);
    if (const auto* watch = trigger.watch()) {
        const QString interval = intervalText(watch->everyMinutes);
        return std::visit(
            [&](const auto& source) -> QString {
                using S = std::decay_t<decltype(source)>;
                if constexpr (std::is_same_v<S, AutomationWatch::Commits>) {
                    QString where = lastComponent(source.repoPath);
                    // An empty branch is treated like an absent one, so no dot is left hanging
                    // after the folder's name.
                    if (source.branch && !source.branch->isEmpty())
                        where += kDot + *source.branch;
                    return uiText("New commits in %@ · checked %@", {where, interval});
                } else if constexpr (std::is_same_v<S, AutomationWatch::Feed>) {
                    return uiText("New entries in a feed · checked %@", {interval});
                } else if constexpr (std::is_same_v<S, AutomationWatch::HuggingFace>) {
                    return uiText("New models from %@ on Hugging Face · checked %@", {source.author, interval});
                } else {
                    const QUrl url(source.url);
                    // An address without a scheme, such as "example.com/news", parses as a path
                    // and has no host; the stored text is then shown as it is.
                    const QString host = url.isValid() ? url.host() : QString();
                    return uiText("%@ changes · checked %@", {host.isEmpty() ? source.url : host, interval});
                }
            },
            watch->source);
    }
    if (const auto* event = trigger.event()) {
        return std::visit(
            [&](const auto& kind) -> QString {
                using K = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<K, AutomationEvent::Mail>) {
                    // The sender wins: when both a sender and a subject are set, only the sender
                    // is named.
                    if (!kind.from.isEmpty())
                        return uiText("A letter from %@ arrives in Mail", {kind.from});
                    if (!kind.subject.isEmpty())
                        return uiText("A letter about “%@” arrives in Mail", {kind.subject});
                    return uiText("A new letter arrives in Mail");
                } else if constexpr (std::is_same_v<K, AutomationEvent::Folder>) {
                    return uiText("A new file appears in %@", {lastComponent(kind.path)});
                } else {
                    if (!kind.titleContains.isEmpty())
                        return uiText("A meeting called “%@” ends", {kind.titleContains});
                    return uiText("A meeting in your calendar ends");
                }
            },
            event->kind);
    }
    return uiText("Only when you start it");
}

// The state is decided first, and the extra flags count only where they apply: held for a
// preparing run, chat for a running one, the handoff for a finished run with changes. Enum values
// that no case takes end at the neutral badge at the bottom.
AutomationRunStatus AutomationPresentation::runStatus(const AutomationRun& run, ChatWantsAnswer chat, HeldBack held)
{
    using S = AutomationRun::State;
    using R = AutomationRun::Result;
    using H = AutomationRun::Handoff;
    using C = AutomationColor;
    switch (run.state) {
    case S::AwaitingApproval:
        return status(uiText("Asks to start"), "hand.raised", C::Sky, C::SkyWash);
    case S::AwaitingAway:
        return status(uiText("Waiting for you to step away"), "moon.zzz", C::InkSecondary, C::SurfaceMuted);
    case S::Preparing:
        // Nothing is being made while the readiness checks hold it: it waits, and its note
        // says on what.
        if (held == HeldBack::Yes)
            return status(uiText("Waiting to start"), "hand.raised", C::Amber, C::AmberWash);
        // A job run gets the general wording, since no copy is being made for it.
        if (run.job.value_or(false))
            return status(uiText("Getting ready"), "circle.dotted", C::Lime, C::LimeWash);
        return status(uiText("Getting its copy ready"), "square.on.square.dashed", C::Lime, C::LimeWash);
    case S::Running:
        if (chat == ChatWantsAnswer::Yes)
            return status(uiText("Needs your answer"), "questionmark.circle", C::Sky, C::SkyWash);
        return status(uiText("Running"), "circle.dotted", C::Lime, C::LimeWash);
    case S::Finished:
        // A finished run without a recorded result gets a neutral badge rather than a claim of
        // success.
        if (!run.result)
            return status(uiText("Finished"), "checkmark", C::InkTertiary, C::SurfaceMuted);
        switch (*run.result) {
        case R::Changes:
            // A run without a recorded handoff still holds its changes.
            switch (run.handoff.value_or(H::Waiting)) {
            case H::Merged:
                return status(uiText("Merged"), "arrow.triangle.merge", C::Leaf, C::LeafWash);
            case H::Discarded:
                return status(uiText("Discarded"), "trash", C::InkMuted, C::SurfaceMuted);
            case H::Waiting:
                // Leaves only the inner switch; the amber badge just below then covers waiting
                // changes.
                break;
            }
            return status(uiText("Changes wait for you"), "arrow.triangle.branch", C::Amber, C::AmberWash);
        case R::Done:
            return status(uiText("Done"), "checkmark.circle", C::Leaf, C::LeafWash);
        case R::NoChange:
            return status(uiText("Nothing new"), "checkmark", C::InkTertiary, C::SurfaceMuted);
        case R::Report:
            return status(uiText("Report"), "doc.text", C::Leaf, C::LeafWash);
        case R::Unverified:
            return status(uiText("Done, not reviewed"), "checkmark.circle.trianglebadge.exclamationmark", C::Amber,
                          C::AmberWash);
        case R::NeedsYou:
            return status(uiText("Needs you"), "questionmark.circle", C::Sky, C::SkyWash);
        case R::Failed:
            return status(uiText("Failed"), "exclamationmark.triangle", C::Brick, C::BrickWash);
        }
        break;
    case S::Skipped:
        return status(uiText("Skipped"), "forward", C::InkMuted, C::SurfaceMuted);
    case S::Failed:
        // A run stopped by hand is stored as Failed too; this flag alone keeps it from showing as
        // an error.
        if (run.stoppedByHand)
            return status(uiText("Stopped by you"), "stop.circle", C::InkTertiary, C::SurfaceMuted);
        return status(uiText("Failed"), "exclamationmark.triangle", C::Brick, C::BrickWash);
    }
    return status(uiText("Finished"), "checkmark", C::InkTertiary, C::SurfaceMuted);
}

QString AutomationPresentation::reasonText(const AutomationRun::Reason& reason) const
{
    return std::visit(
        [&](const auto& why) -> QString {
            using W = std::decay_t<decltype(why)>;
            if constexpr (std::is_same_v<W, AutomationRun::Reason::Scheduled>) {
                return uiText("on schedule");
            } else if constexpr (std::is_same_v<W, AutomationRun::Reason::CaughtUp>) {
                // Built from the same locale, zone and clock as this object, so the day label and
                // the time agree with the other texts.
                const TimeWords words(m_user, m_zone, m_now);
                const QString due = words.dayLabel(why.due) + QStringLiteral(", ") + words.time(why.due);
                return uiText("caught up · was due %@", {due});
            } else if constexpr (std::is_same_v<W, AutomationRun::Reason::Changed>) {
                return counted(QT_TRANSLATE_NOOP("orvane", "%lld new things"), why.count);
            } else if constexpr (std::is_same_v<W, AutomationRun::Reason::Event>) {
                return counted(QT_TRANSLATE_NOOP("orvane", "%lld events"), why.count);
            } else {
                // Any reason the branches above do not name is read as a start by hand.
                return uiText("started by you");
            }
        },
        reason.value);
}

// Gives the first non-empty line of the summary, or the note in its place, without spaces and tabs
// at its ends. Nothing is returned when that leaves no text, so a caller does not get an empty
// line to show.
std::optional<QString> AutomationPresentation::summaryLine(const AutomationRun& run)
{
    // A view into the run's own text, valid because the run outlives this call; trimming at the
    // end makes the copy that is returned.
    std::optional<QStringView> taken;
    if (run.summary) {
        const QStringView summary(*run.summary);
        qsizetype from = 0;
        while (from < summary.size() && !taken) {
            qsizetype to = from;
            while (to < summary.size() && !isLineBreak(summary.at(to)))
                ++to;
            // Equal ends mean an empty line, which is passed over: for "\n\nDone\nMore" the first
            // two rounds take nothing and the third takes "Done", which ends the loop.
            if (to > from)
                taken = summary.sliced(from, to - from);
            // Steps past the break. After the last line this lands beyond the size, and the loop
            // ends.
            from = to + 1;
        }
    }
    // The note counts only when the summary is absent or holds nothing but line breaks.
    if (!taken && run.note)
        taken = QStringView(*run.note);
    if (!taken)
        return std::nullopt;
    QString line = trimSpacesAndTabs(*taken);
    if (line.isEmpty())
        return std::nullopt;
    return line;
}

} // namespace orvane
