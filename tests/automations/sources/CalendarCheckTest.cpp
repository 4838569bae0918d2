/*
 * Runs checkMeetings over a folder of .ics files and checks which events it reports between two
 * looks. The events come from two literals; the Calendar fixture writes them to a temporary folder
 * and hands them over through IcsFolderCalendar, so parsing, time zones, the window and the title
 * filter are tested together. The looks are at kNow and 300 seconds later, and the expected titles
 * follow from how the end times in the literals lie around them, so neither can be moved alone.
 */
#include "automations/sources/local/CalendarSource.h"

#include "WatchTestSupport.h"

using namespace orvane;
using namespace orvane::test;
using namespace orvane::watches;

namespace {

// Looks are at 10:00 and 10:05 (UTC): the window is (09:58, 10:03].
const QByteArray kWork = "BEGIN:VCALENDAR\r\n"
                         "X-WR-CALNAME:Work\r\n"
                         "BEGIN:VEVENT\r\nUID:standup\r\nSUMMARY:Team Standup\r\n"
                         "DTSTART:20250301T094500Z\r\nDTEND:20250301T100000Z\r\nEND:VEVENT\r\n"
                         "BEGIN:VEVENT\r\nUID:edge-low\r\nSUMMARY:Ends on the lower edge\r\n"
                         "DTSTART:20250301T093000Z\r\nDTEND:20250301T095800Z\r\nEND:VEVENT\r\n"
                         "BEGIN:VEVENT\r\nUID:edge-high\r\nSUMMARY:Ends on the upper\r\n  edge\r\n"
                         "DTSTART:20250301T093000Z\r\nDTEND:20250301T100300Z\r\n"
                         "BEGIN:VALARM\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT\r\n"
                         "BEGIN:VEVENT\r\nUID:late\r\nSUMMARY:Just ended\r\n"
                         "DTSTART:20250301T100000Z\r\nDTEND:20250301T100400Z\r\nEND:VEVENT\r\n"
                         "BEGIN:VEVENT\r\nUID:allday\r\nSUMMARY:Holiday\r\n"
                         "DTSTART;VALUE=DATE:20250301\r\nDTEND;VALUE=DATE:20250302\r\nEND:VEVENT\r\n"
                         "BEGIN:VEVENT\r\nUID:noend\r\nSUMMARY:Open\r\nDTSTART:20250301T095900Z\r\nEND:VEVENT\r\n"
                         "END:VCALENDAR\r\n";

// Differs from kWork in form: bare LF line ends, no calendar name, an escaped comma, and a zoned
// start with a duration instead of an end. 11:50 in Kyiv is 09:50 UTC on that date, and ten
// minutes more give 10:00, inside the window. The second event has the same UID and an empty
// title, and ends at 10:01.
const QByteArray kOther = "BEGIN:VCALENDAR\n"
                          "BEGIN:VEVENT\nUID:twice\nSUMMARY:Review\\, weekly\n"
                          "DTSTART;TZID=Europe/Kyiv:20250301T115000\nDURATION:PT10M\nEND:VEVENT\n"
                          "BEGIN:VEVENT\nUID:twice\nSUMMARY:\nDTSTART:20250301T095500Z\nDTEND:20250301T100100Z\n"
                          "END:VEVENT\nEND:VCALENDAR\n";

struct Calendar {
    // folder has to stay declared before source: members are built in declaration order, and
    // source is built from folder.
    Calendar()
        : folder(makeTempDir(u("calendar")))
        , source(folder)
    {
        writeFile(folder + u("/work.ics"), kWork);
        writeFile(folder + u("/personal.ics"), kOther);
        // The same events under another extension: if this file were read, both would be there to
        // report a second time, but the tests expect one of each.
        writeFile(folder + u("/notes.txt"), kOther);
    }
    [[nodiscard]] QStringList titles(const QString& filter) const
    {
        QStringList out;
        for (const WatchItem& item : checkMeetings(&source, filter, kNow, kNow.addSecs(300)).items)
            out.append(item.title);
        out.sort();
        return out;
    }
    QString folder;
    IcsFolderCalendar source;
};

TEST(CalendarCheck, MeetingsThatEndedInTheLaggedWindow)
{
    const Calendar c;
    // standup ends at 10:00 and edge-high at 10:03, both inside; late ends at 10:04, one minute
    // too far. Unfolding the long summary drops the line break and one space, and the second space
    // keeps the words apart. Sorting puts the empty title first.
    EXPECT_EQ(c.titles({}), (QStringList{u(""), u("Ends on the upper edge"), u("Review, weekly"), u("Team Standup")}))
        << "the lower edge belongs to the last window; all-day, endless and not yet counted events are left";
    // The filter is trimmed and ignores case before it is looked for in the title.
    EXPECT_EQ(c.titles(u("  STANDUP ")), QStringList{u("Team Standup")});
    EXPECT_EQ(c.titles(u("nothing")), QStringList{});

    const WatchCheck check = checkMeetings(&c.source, u("standup"), kNow, kNow.addSecs(300));
    ASSERT_EQ(check.items.size(), 1u);
    // The id joins the UID with the start in UTC, so a repeated or moved meeting with the same UID
    // counts as another item. The item's date is the end of the meeting, not its start.
    EXPECT_EQ(check.items[0].id, u("event:standup|2025-03-01T09:45:00Z"));
    EXPECT_EQ(check.items[0].detail, u("Work"));
    EXPECT_EQ(check.items[0].at, utc("2025-03-01T10:00:00Z"));
    EXPECT_EQ(check.error, std::nullopt);

    // The same UID with other starts: two meetings.
    QStringList ids;
    for (const WatchItem& item : checkMeetings(&c.source, {}, kNow, kNow.addSecs(300)).items) {
        if (item.id.startsWith(u("event:twice")))
            ids.append(item.id);
    }
    EXPECT_EQ(ids.size(), 2);
    EXPECT_NE(ids.value(0), ids.value(1));
}

TEST(CalendarCheck, TheFirstLookAndAMissingCalendar)
{
    const Calendar c;
    EXPECT_TRUE(checkMeetings(&c.source, {}, std::nullopt, kNow.addSecs(300)).items.empty()) << "an empty window";
    const IcsFolderCalendar none{QString()};
    const WatchCheck missing = checkMeetings(&none, {}, kNow, kNow.addSecs(300));
    EXPECT_TRUE(missing.items.empty());
    EXPECT_TRUE(missing.error.has_value());
    EXPECT_EQ(missing.fix, WatchFix::CalendarPrivacy);

    // A folder chosen later counts from the next look.
    QString chosen;
    // The folder is asked for again at each use, so one source object goes from not configured to
    // configured. The lambda holds a reference, so chosen has to outlive later.
    const IcsFolderCalendar later([&chosen] { return chosen; });
    EXPECT_FALSE(later.configured());
    EXPECT_EQ(checkMeetings(&later, u("standup"), kNow, kNow.addSecs(300)).fix, WatchFix::CalendarPrivacy);
    chosen = c.folder;
    EXPECT_TRUE(later.configured());
    EXPECT_EQ(checkMeetings(&later, u("standup"), kNow, kNow.addSecs(300)).items.size(), 1u);
}

} // namespace
