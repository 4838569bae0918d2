/*
 * Checks the wording of automation schedules, triggers, runs and reasons against tables of inputs
 * and expected text. A test builds a presentation through words(), which fixes the interface
 * language, the user's locale, the machine's zone and the clock, so results don't depend on the
 * computer that runs them. Without an installed translation table the English source text comes
 * back; a Language value installs a real table for the length of its scope. Translators are shared
 * by the whole application, so two Language values should not overlap. The last two tests skip the
 * presentation object and read the compiled tables directly.
 */
#include "automations/presentation/AutomationPresentation.h"

#include "automations/presentation/PresentationPrinters.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>

#include <memory>

namespace orvane {
namespace {

using namespace Qt::StringLiterals;
using C = AutomationColor;

// 00:30 on Sunday 2 March in Kyiv, still the evening of Saturday 1 March in New York.
const QDateTime kNearMidnight = test::utc("2025-03-01T22:30:00Z");

// The two locales are separate on purpose: the interface one supplies names and numbers, the user
// one supplies times of day. The default zone matches the default of schedule(), so a plain
// schedule shows no zone suffix.
AutomationPresentation words(const char* interface, const char* user = "en_US", const char* zone = "Europe/Kyiv",
                             QDateTime now = kNearMidnight)
{
    // The clock is a lambda holding its own copy of the moment, so the presentation may outlive
    // this call and still sees the same time on repeated reads.
    return AutomationPresentation(QLocale(QString::fromLatin1(interface)), QLocale(QString::fromLatin1(user)),
                                  QTimeZone(QByteArray(zone)), [now] { return now; });
}

// One interface language's table, installed while the value lives.
class Language {
public:
    // Needs a running QCoreApplication, since translators are installed on it. A failed load
    // installs nothing; callers assert loaded() first, or the later comparisons would fail against
    // untranslated English with no hint of the cause.
    explicit Language(const char* code)
    {
        m_ok = m_translator.load(u":/i18n/automation_presentation_%1.qm"_s.arg(QString::fromLatin1(code)));
        if (m_ok)
            QCoreApplication::installTranslator(&m_translator);
    }
    // Runs before m_translator is destroyed, so the application never searches a dead translator.
    // When the load failed there is nothing to remove and the call does nothing.
    ~Language() { QCoreApplication::removeTranslator(&m_translator); }
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;
    [[nodiscard]] bool loaded() const { return m_ok; }

private:
    // The application keeps a pointer to this object, not a copy, so it must stay at one address
    // while installed.
    QTranslator m_translator;
    bool m_ok = false;
};

// The cadence is the part that varies most; the defaults describe nine in the morning in Kyiv with
// no waiting. The zone is stored as plain text and is not checked here, which lets tests pass
// names that are no zone.
AutomationSchedule schedule(AutomationSchedule::Cadence cadence, int hour = 9, int minute = 0,
                            const char* zone = "Europe/Kyiv", bool away = false)
{
    AutomationSchedule s;
    s.cadence = std::move(cadence);
    s.hour = hour;
    s.minute = minute;
    s.timeZoneID = QString::fromLatin1(zone);
    s.waitUntilAway = away;
    return s;
}

// Days run from 1 for Sunday to 7 for Saturday, unlike Qt's own numbering, where Monday is 1 and
// Sunday is 7. Numbers outside the range, here 0, 8 and -1, give a question mark in both the full
// and the short form.
TEST(AutomationPresentation, WeekdayNamesFollowTheInterfaceLanguageAndNumberFromSunday)
{
    const struct {
        const char* interface;
        int day;
        const char* full;
        const char* shortName;
    } cases[] = {
        {"en", 1, "Sunday", "Sun"},     {"en", 2, "Monday", "Mon"},         {"en", 7, "Saturday", "Sat"},
        {"uk", 1, "неділя", "нд"},      {"uk", 2, "понеділок", "пн"},       {"ru", 7, "суббота", "сб"},
        {"ru", 2, "понедельник", "пн"}, {"en", 0, "?", "?"},                {"uk", 8, "?", "?"},
        {"ru", -1, "?", "?"},
    };
    for (const auto& c : cases) {
        // Names the failing row, because the expectations below share one source line for the
        // whole table.
        SCOPED_TRACE(std::string(c.interface) + " " + std::to_string(c.day));
        // The user's own locale plays no part in the names.
        const auto presentation = words(c.interface, "uk_UA");
        EXPECT_EQ(presentation.weekdayName(c.day), QString::fromUtf8(c.full));
        EXPECT_EQ(presentation.shortWeekdayName(c.day), QString::fromUtf8(c.shortName));
    }
}

// Two things hang on the interface language here: the order of the seven days and the order of
// names inside daysText().
TEST(AutomationPresentation, TheWeekStartsOnTheInterfaceLanguagesFirstDay)
{
    // The user locale is set to the opposite convention in the first two lines, so an order taken
    // from the wrong locale would show up at once.
    EXPECT_EQ(words("en", "uk_UA").weekdayOrder(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(words("uk", "en_US").weekdayOrder(), (std::vector<int>{2, 3, 4, 5, 6, 7, 1}));
    EXPECT_EQ(words("ru").weekdayOrder(), (std::vector<int>{2, 3, 4, 5, 6, 7, 1}));

    // One day is spelled in full and two or more use short names, counted before any merging: {4,
    // 4} stays two entries and reads "Wed, Wed". The order is the language's week, not the number:
    // {1, 7} is "Sun, Sat" in English, but in Ukrainian Sunday comes last, so Saturday leads. An
    // empty list gives empty text.
    const struct {
        const char* interface;
        std::vector<int> days;
        const char* text;
    } cases[] = {
        {"en", {}, ""},
        {"uk", {6, 2}, "пн, пт"},
        {"en", {6, 2}, "Mon, Fri"},
        {"en", {4}, "Wednesday"},
        {"en", {1, 7}, "Sun, Sat"},
        {"uk", {1, 7}, "сб, нд"},
        {"en", {4, 4}, "Wed, Wed"},
        // 9 is no day; it takes the place of Monday and keeps its order among equals.
        {"en", {9, 3}, "?, Tue"},
        {"en", {3, 9}, "?, Tue"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(words(c.interface).daysText(c.days), QString::fromUtf8(c.text)) << c.interface << " " << c.text;
}

TEST(AutomationPresentation, TimesOfDayFollowTheUsersLocale)
{
    // The interface language is Ukrainian, yet the clock is the American twelve-hour one: only the
    // second locale counts for times.
    EXPECT_EQ(words("uk", "en_US").timeText(9, 0), u"9:00 AM"_s);
    EXPECT_EQ(words("en", "en_US").timeText(21, 5), u"9:05 PM"_s);
    EXPECT_EQ(words("en", "uk_UA").timeText(9, 0), u"09:00"_s);
    EXPECT_EQ(words("en", "uk_UA").timeText(0, 0), u"00:00"_s);
    // No clock shows 25:00: the present moment in the machine's zone stands in.
    EXPECT_EQ(words("en", "uk_UA").timeText(25, 0), u"00:30"_s);
    // Minute 60 is as impossible as hour 25. The fixed moment, 22:30 UTC, is 17:30 in New York,
    // five hours behind in early March.
    EXPECT_EQ(words("en", "uk_UA", "America/New_York").timeText(9, 60), u"17:30"_s);
    // A machine without a locale (C) shows no seconds on a schedule's minute.
    EXPECT_EQ(words("en", "C").timeText(6, 30), u"06:30"_s);
    // Checks that a whole schedule text goes through the same time format as timeText(), including
    // the C locale's case.
    EXPECT_EQ(words("en", "C").scheduleText([] {
        AutomationSchedule s;
        s.cadence = AutomationSchedule::Daily{};
        s.hour = 6;
        s.minute = 30;
        s.timeZoneID = QStringLiteral("Europe/Kyiv");
        return s;
    }()), u"Every day at 06:30"_s);
}

TEST(AutomationPresentation, ScheduleTexts)
{
    using S = AutomationSchedule;
    // Hourly{0} reads the same as Hourly{1}, and from two hours up the minute is no longer shown.
    // Weekly days are sorted, so {6, 2, 4} reads Mon, Wed, Fri. Day 9 ranks level with Monday, so
    // {2, 9} keeps its given order and reads "Mon, ?". The biweekly starting date does not appear
    // in the text. Suffixes have a fixed order: waiting until away first, then the zone.
    const struct {
        AutomationSchedule schedule;
        const char* user;
        const char* text;
    } cases[] = {
        {schedule(S::Hourly{1}, 9, 5), "en_US", "Every hour at :05"},
        {schedule(S::Hourly{0}, 9, 5), "en_US", "Every hour at :05"},
        {schedule(S::Hourly{3}, 9, 5), "en_US", "Every 3 hours"},
        {schedule(S::Daily{}), "en_US", "Every day at 9:00 AM"},
        {schedule(S::Daily{}), "uk_UA", "Every day at 09:00"},
        {schedule(S::Weekdays{}, 8, 30), "en_US", "Weekdays at 8:30 AM"},
        {schedule(S::Weekly{{6, 2, 4}}), "en_US", "Every Mon, Wed, Fri at 9:00 AM"},
        {schedule(S::Weekly{{4}}), "en_US", "Every Wednesday at 9:00 AM"},
        {schedule(S::Weekly{{2, 9}}), "en_US", "Every Mon, ? at 9:00 AM"},
        {schedule(S::Weekly{{5, 5}}), "en_US", "Every Thu, Thu at 9:00 AM"},
        {schedule(S::Biweekly{3, test::utc("2025-01-07T07:00:00Z")}, 16, 0), "en_US", "Every other Tuesday at 4:00 PM"},
        {schedule(S::Biweekly{8, {}}), "en_US", "Every other ? at 9:00 AM"},
        {schedule(S::Monthly{15}, 7, 0), "uk_UA", "Monthly on day 15 at 07:00"},
        {schedule(S::Daily{}, 9, 0, "Europe/Kyiv", true), "en_US", "Every day at 9:00 AM · once you step away"},
        // Another offset now: the zone's short name in the user's locale.
        {schedule(S::Daily{}, 9, 0, "America/New_York"), "en_US", "Every day at 9:00 AM · EST"},
        {schedule(S::Daily{}, 9, 0, "America/New_York"), "uk_UA", "Every day at 09:00 · GMT-5"},
        {schedule(S::Daily{}, 9, 0, "Asia/Kolkata"), "en_US", "Every day at 9:00 AM · GMT+5:30"},
        {schedule(S::Daily{}, 9, 0, "Asia/Calcutta"), "en_US", "Every day at 9:00 AM · GMT+5:30"},
        {schedule(S::Daily{}, 9, 0, "US/Eastern"), "en_US", "Every day at 9:00 AM · EST"},
        {schedule(S::Daily{}, 9, 0, "America/New_York", true), "en_US",
         "Every day at 9:00 AM · once you step away · EST"},
        {schedule(S::Hourly{2}, 0, 0, "Asia/Kolkata", true), "en_US", "Every 2 hours · once you step away · GMT+5:30"},
        // The same time as the machine's, changing on the same day: nothing to say.
        {schedule(S::Daily{}, 9, 0, "Europe/Bucharest"), "en_US", "Every day at 9:00 AM"},
        {schedule(S::Daily{}, 9, 0, "Europe/Kiev"), "en_US", "Every day at 9:00 AM"},
        // A name that is no zone runs on the machine's, so it says nothing either.
        {schedule(S::Daily{}, 9, 0, "Bogus/Zone"), "en_US", "Every day at 9:00 AM"},
        {schedule(S::Daily{}, 9, 0, ""), "en_US", "Every day at 9:00 AM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The same row is checked twice, since a schedule wrapped in a trigger must read exactly
        // like the schedule alone.
        EXPECT_EQ(words("en", c.user).scheduleText(c.schedule), QString::fromUtf8(c.text));
        EXPECT_EQ(words("en", c.user).triggerText(AutomationTrigger(c.schedule)), QString::fromUtf8(c.text));
    }
}

// Comparing zone names would be too strict and comparing present offsets too loose. Two zones
// count as alike when they have the same offset now and their next clock change agrees.
TEST(AutomationPresentation, AZoneIsNamedWhenItsOffsetOrItsNextChangeDiffers)
{
    // Only the zone varies, so a difference between two texts in this test can come from nothing
    // else.
    const auto daily = [](const char* zone) { return schedule(AutomationSchedule::Daily{}, 9, 0, zone); };
    // In July Istanbul and Kyiv are both three hours ahead, but only Kyiv falls back in October.
    const auto summer = words("en", "en_US", "Europe/Kyiv", test::utc("2025-07-01T12:00:00Z"));
    // Nine o'clock is the same instant in both cities on this July day, but from late October Kyiv
    // is at two hours and Istanbul still at three, so the zone has to be named already.
    EXPECT_EQ(summer.scheduleText(daily("Europe/Istanbul")), u"Every day at 9:00 AM · GMT+3"_s);
    // Bucharest has Kyiv's offset in July and falls back at the same moment, so it stays unnamed.
    EXPECT_EQ(summer.scheduleText(daily("Europe/Bucharest")), u"Every day at 9:00 AM"_s);

    // Seen from New York, Kyiv is the foreign one.
    EXPECT_EQ(words("en", "en_US", "America/New_York").scheduleText(daily("Europe/Kyiv")),
              u"Every day at 9:00 AM · GMT+2"_s);
    // The machine's own zone is never foreign to itself, whatever zone that is; Kyiv has no
    // special standing outside the defaults of these helpers.
    EXPECT_EQ(words("en", "en_US", "America/New_York").scheduleText(daily("America/New_York")),
              u"Every day at 9:00 AM"_s);
    // A machine zone that is no zone counts as UTC, and an unknown schedule zone still says nothing.
    EXPECT_EQ(words("en", "en_US", "Bogus/Zone").scheduleText(daily("Bogus/Other")), u"Every day at 9:00 AM"_s);
    // Both sides are at offset zero with no clock change ahead, so UTC is not named on a machine
    // that has fallen back to it.
    EXPECT_EQ(words("en", "en_US", "Bogus/Zone").scheduleText(daily("UTC")), u"Every day at 9:00 AM"_s);
    // The fallback still compares properly: Kolkata is five and a half hours from UTC, so it is
    // named.
    EXPECT_EQ(words("en", "en_US", "Bogus/Zone").scheduleText(daily("Asia/Kolkata")),
              u"Every day at 9:00 AM · GMT+5:30"_s);
}

// Exactly 60 and exactly 1440 minutes have words of their own. Below an hour the minutes are
// shown, and from there on the division drops the remainder.
TEST(AutomationPresentation, IntervalsRoundDownToWholeHours)
{
    // 119 / 60 gives 1, so it reads "every 1 h" and not "hourly", which is kept for exactly 60.
    // 2880 is two days but still reads as 48 hours. 86400 / 60 is 1440, written with the English
    // comma even though the user locale is Ukrainian.
    const struct {
        int minutes;
        const char* text;
    } cases[] = {
        {1440, "daily"},         {60, "hourly"},         {120, "every 2 h"},      {90, "every 1 h"},
        {119, "every 1 h"},      {61, "every 1 h"},      {2880, "every 48 h"},    {86400, "every 1,440 h"},
        {45, "every 45 min"},    {59, "every 59 min"},   {1, "every 1 min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(words("en", "uk_UA").intervalText(c.minutes), QString::fromUtf8(c.text)) << c.minutes;
}

// Returns the trigger type rather than the watch, so that watches, events and an empty trigger can
// sit in one table column.
AutomationTrigger watch(AutomationWatch::Source source, int minutes)
{
    return AutomationWatch{std::move(source), minutes};
}

// The counterpart of watch() for events, which have no checking interval and so never get the
// "checked" suffix.
AutomationTrigger event(AutomationEvent::Kind kind)
{
    return AutomationEvent{std::move(kind)};
}

TEST(AutomationPresentation, TriggerTexts)
{
    using W = AutomationWatch;
    using E = AutomationEvent;
    const struct {
        AutomationTrigger trigger;
        const char* text;
    } cases[] = {
        {watch(W::Commits{u"/home/me/src/orvane"_s, {}}, 60), "New commits in orvane · checked hourly"},
        {watch(W::Commits{u"/home/me/src/orvane/"_s, u"release/2.0"_s}, 60),
         "New commits in orvane · release/2.0 · checked hourly"},
        {watch(W::Commits{u"/home/me/src/orvane"_s, u""_s}, 15), "New commits in orvane · checked every 15 min"},
        {watch(W::Commits{u""_s, {}}, 60), "New commits in  · checked hourly"},
        {watch(W::Feed{u"https://github.com/qt/qtbase/releases.atom"_s}, 360),
         "New entries in a feed · checked every 6 h"},
        {watch(W::HuggingFace{u"meta-llama"_s, u"llama"_s}, 1440),
         "New models from meta-llama on Hugging Face · checked daily"},
        {watch(W::WebPage{u"https://Example.com/news?page=2"_s}, 90), "example.com changes · checked every 1 h"},
        // No host: the address as it was typed.
        {watch(W::WebPage{u"example.com/news"_s}, 45), "example.com/news changes · checked every 45 min"},
        {watch(W::WebPage{u"file:///srv/page.html"_s}, 45), "file:///srv/page.html changes · checked every 45 min"},
        {event(E::Mail{u"bob@example.com"_s, u"Invoice"_s}), "A letter from bob@example.com arrives in Mail"},
        {event(E::Mail{u""_s, u"Invoice"_s}), "A letter about “Invoice” arrives in Mail"},
        {event(E::Mail{}), "A new letter arrives in Mail"},
        {event(E::Folder{u"/home/me/Drop box/"_s}), "A new file appears in Drop box"},
        {event(E::Folder{u"/"_s}), "A new file appears in /"},
        {event(E::MeetingEnded{u"Standup"_s}), "A meeting called “Standup” ends"},
        {event(E::MeetingEnded{}), "A meeting in your calendar ends"},
        {AutomationTrigger(), "Only when you start it"},
        // What the user or an agent typed comes back as typed, markup and placeholders too.
        {event(E::Mail{u"<b>Bob</b> & Co %@"_s, u""_s}), "A letter from <b>Bob</b> & Co %@ arrives in Mail"},
        {event(E::MeetingEnded{u"R&D <i>sync</i>"_s}), "A meeting called “R&D <i>sync</i>” ends"},
        {watch(W::HuggingFace{u"a&b <b>"_s, {}}, 60), "New models from a&b <b> on Hugging Face · checked hourly"},
        {watch(W::Commits{u"/src/R&D <b>x"_s, u"%1 & <b>"_s}, 60), "New commits in R&D <b>x · %1 & <b> · checked hourly"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(words("en").triggerText(c.trigger), QString::fromUtf8(c.text));
}

// Sets just the three fields that most rows need and leaves the others at their defaults; the test
// below changes job and stoppedByHand through with().
AutomationRun run(AutomationRun::State state, std::optional<AutomationRun::Result> result = {},
                  std::optional<AutomationRun::Handoff> handoff = {})
{
    AutomationRun r;
    r.state = state;
    r.result = result;
    r.handoff = handoff;
    return r;
}

TEST(AutomationPresentation, TheRunsStateDecidesFirst)
{
    using S = AutomationRun::State;
    using R = AutomationRun::Result;
    using H = AutomationRun::Handoff;
    using Chat = AutomationPresentation::ChatWantsAnswer;
    // Takes the run by value, changes that copy and returns it, so a row can be written as one
    // expression.
    const auto with = [](AutomationRun r, auto change) {
        change(r);
        return r;
    };
    // A Preparing run reads "Getting ready" only when job is true; a run whose job was never set
    // reads the same as one with false.
    const auto job = [](bool value) { return [value](AutomationRun& r) { r.job = value; }; };
    const auto byHand = [](AutomationRun& r) { r.stoppedByHand = true; };
    // Many rows carry fields that must be ignored. An open chat question matters only while
    // Running. The result counts only once Finished, and the handoff only when that result is
    // Changes, so Done with Merged still reads "Done". With Changes, a missing handoff reads as
    // waiting. stoppedByHand turns only the Failed state into "Stopped by you"; Finished and
    // Skipped runs keep their own words.
    const struct {
        AutomationRun run;
        Chat chat;
        AutomationRunStatus status;
    } cases[] = {
        {run(S::AwaitingApproval), Chat::Yes, {u"Asks to start"_s, u"hand.raised"_s, C::Sky, C::SkyWash}},
        {run(S::AwaitingAway, R::Failed), Chat::No,
         {u"Waiting for you to step away"_s, u"moon.zzz"_s, C::InkSecondary, C::SurfaceMuted}},
        {with(run(S::Preparing), job(true)), Chat::No, {u"Getting ready"_s, u"circle.dotted"_s, C::Lime, C::LimeWash}},
        {with(run(S::Preparing), job(false)), Chat::Yes,
         {u"Getting its copy ready"_s, u"square.on.square.dashed"_s, C::Lime, C::LimeWash}},
        {run(S::Preparing), Chat::No, {u"Getting its copy ready"_s, u"square.on.square.dashed"_s, C::Lime, C::LimeWash}},
        {run(S::Running), Chat::Yes, {u"Needs your answer"_s, u"questionmark.circle"_s, C::Sky, C::SkyWash}},
        {with(run(S::Running, R::Changes, H::Merged), job(true)), Chat::No,
         {u"Running"_s, u"circle.dotted"_s, C::Lime, C::LimeWash}},
        {run(S::Finished, R::Changes, H::Merged), Chat::No,
         {u"Merged"_s, u"arrow.triangle.merge"_s, C::Leaf, C::LeafWash}},
        {run(S::Finished, R::Changes, H::Discarded), Chat::No, {u"Discarded"_s, u"trash"_s, C::InkMuted, C::SurfaceMuted}},
        {run(S::Finished, R::Changes, H::Waiting), Chat::No,
         {u"Changes wait for you"_s, u"arrow.triangle.branch"_s, C::Amber, C::AmberWash}},
        {run(S::Finished, R::Changes), Chat::Yes,
         {u"Changes wait for you"_s, u"arrow.triangle.branch"_s, C::Amber, C::AmberWash}},
        {with(run(S::Finished, R::Done, H::Merged), byHand), Chat::Yes,
         {u"Done"_s, u"checkmark.circle"_s, C::Leaf, C::LeafWash}},
        {run(S::Finished, R::NoChange), Chat::No, {u"Nothing new"_s, u"checkmark"_s, C::InkTertiary, C::SurfaceMuted}},
        {run(S::Finished, R::Report), Chat::No, {u"Report"_s, u"doc.text"_s, C::Leaf, C::LeafWash}},
        {run(S::Finished, R::Unverified), Chat::No,
         {u"Done, not reviewed"_s, u"checkmark.circle.trianglebadge.exclamationmark"_s, C::Amber, C::AmberWash}},
        {run(S::Finished, R::NeedsYou), Chat::No, {u"Needs you"_s, u"questionmark.circle"_s, C::Sky, C::SkyWash}},
        {run(S::Finished, R::Failed), Chat::No, {u"Failed"_s, u"exclamationmark.triangle"_s, C::Brick, C::BrickWash}},
        {run(S::Finished), Chat::Yes, {u"Finished"_s, u"checkmark"_s, C::InkTertiary, C::SurfaceMuted}},
        {with(run(S::Skipped, R::Changes, H::Waiting), byHand), Chat::No,
         {u"Skipped"_s, u"forward"_s, C::InkMuted, C::SurfaceMuted}},
        {with(run(S::Failed, R::Done), byHand), Chat::No,
         {u"Stopped by you"_s, u"stop.circle"_s, C::InkTertiary, C::SurfaceMuted}},
        {run(S::Failed, R::Done), Chat::Yes, {u"Failed"_s, u"exclamationmark.triangle"_s, C::Brick, C::BrickWash}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(enumRaw(c.run.state).toStdString() + " " + c.status.text.toStdString());
        // Compares text, icon and both colours together, so a right label with a wrong tint fails
        // as well.
        EXPECT_EQ(AutomationPresentation::runStatus(c.run, c.chat), c.status);
    }
}

TEST(AutomationPresentation, ReasonsAreWordedInTheMachinesZoneAroundMidnight)
{
    using Why = AutomationRun::Reason;
    // 23:50 on Saturday in Kyiv, which is already Sunday there; 16:50 the same Saturday in New York.
    const QDateTime due = test::utc("2025-03-01T21:50:00Z");
    // The fixed clock stands at 00:30 on Sunday in Kyiv, so a moment only forty minutes earlier is
    // already Yesterday. The space before PM is the narrow no-break one, written as an escape
    // because it looks like a plain space on screen.
    EXPECT_EQ(words("en", "en_US").reasonText(Why{Why::CaughtUp{due}}), u"caught up · was due Yesterday, 11:50\u202FPM"_s);
    EXPECT_EQ(words("en", "uk_UA").reasonText(Why{Why::CaughtUp{due}}), u"caught up · was due Yesterday, 23:50"_s);
    // The same two instants seen from New York are 16:50 and 17:30 on one Saturday, which makes it
    // Today.
    EXPECT_EQ(words("en", "en_US", "America/New_York").reasonText(Why{Why::CaughtUp{due}}),
              u"caught up · was due Today, 4:50\u202FPM"_s);
    // Carries the same due time as the lines above, but an on-time run does not mention it.
    EXPECT_EQ(words("en").reasonText(Why{Why::Scheduled{due}}), u"on schedule"_s);
    EXPECT_EQ(words("en").reasonText(Why{Why::Manual{}}), u"started by you"_s);
    EXPECT_EQ(words("en").reasonText(Why{Why::Changed{3}}), u"3 new things"_s);
    EXPECT_EQ(words("en").reasonText(Why{Why::Event{2}}), u"2 events"_s);
}

TEST(AutomationPresentation, CountedTextsTakeTheLanguagesPluralFormsAndNumbers)
{
    using Why = AutomationRun::Reason;
    {
        // The singular lives only in the table, because the source keys are written in the plural.
        // Hence this block loads English although the interface is English already.
        Language english("en");
        ASSERT_TRUE(english.loaded());
        EXPECT_EQ(words("en").reasonText(Why{Why::Changed{1}}), u"1 new thing"_s);
        EXPECT_EQ(words("en").reasonText(Why{Why::Changed{1200}}), u"1,200 new things"_s);
        EXPECT_EQ(words("en").reasonText(Why{Why::Event{1}}), u"1 event"_s);
        // Zero takes the plural form in English.
        EXPECT_EQ(words("en").reasonText(Why{Why::Event{0}}), u"0 events"_s);
    }
    {
        // The block above has ended, so the English translator is gone before this one is
        // installed.
        Language ukrainian("uk");
        ASSERT_TRUE(ukrainian.loaded());
        // The user locale is American to show that the grouping of 1200 comes from the interface
        // language, as a no-break space and not a comma.
        const auto uk = words("uk", "en_US");
        // Ukrainian picks its form by the last digits: 1 and 21 share one, 3 takes the second, 5
        // and 1200 take the third. Testing 21 catches a rule that singles out only the number 1.
        const struct {
            int n;
            const char* things;
            const char* hours;
        } cases[] = {
            {1, "1 нова знахідка", ""},
            {3, "3 нові знахідки", "Кожні 3 год"},
            {5, "5 нових знахідок", "Кожні 5 год"},
            {21, "21 нова знахідка", "Кожні 21 год"},
            {1200, "1\u00a0200 нових знахідок", "Кожні 1\u00a0200 год"},
        };
        for (const auto& c : cases) {
            EXPECT_EQ(uk.reasonText(Why{Why::Changed{c.n}}), QString::fromUtf8(c.things));
            // One hour uses the different "Every hour" wording with a minute, so the first row has
            // no text to compare here.
            if (c.n > 1) {
                EXPECT_EQ(uk.scheduleText(schedule(AutomationSchedule::Hourly{c.n})), QString::fromUtf8(c.hours));
            }
        }
        EXPECT_EQ(uk.reasonText(Why{Why::Event{2}}), u"2 події"_s);
    }
    {
        // Russian has the same three classes of number; 3 and 5 touch two of them.
        Language russian("ru");
        ASSERT_TRUE(russian.loaded());
        EXPECT_EQ(words("ru").scheduleText(schedule(AutomationSchedule::Hourly{3})), u"Каждые 3 ч"_s);
        EXPECT_EQ(words("ru").reasonText(Why{Why::Event{5}}), u"5 событий"_s);
    }
}

// Names and numbers from the interface language, the time from the user's locale, the text
// from the table.
TEST(AutomationPresentation, EachPartFollowsItsOwnLocale)
{
    Language ukrainian("uk");
    ASSERT_TRUE(ukrainian.loaded());
    const auto weekly = schedule(AutomationSchedule::Weekly{{6, 2}});
    // The sentence and the day names are Ukrainian while the time is American. The next line
    // changes nothing but the user locale, and only the time changes with it.
    EXPECT_EQ(words("uk", "en_US").scheduleText(weekly), u"Щотижня (пн, пт) о 9:00 AM"_s);
    EXPECT_EQ(words("uk", "uk_UA").scheduleText(weekly), u"Щотижня (пн, пт) о 09:00"_s);
    EXPECT_EQ(words("uk", "uk_UA").intervalText(86400), u"кожні 1\u00a0440 год"_s);
    EXPECT_EQ(words("uk", "uk_UA").triggerText(watch(AutomationWatch::Feed{}, 15)),
              u"Нові записи в стрічці · перевірка кожні 15 хв"_s);
    // Both suffixes come from the table in the same order as in English. New York reads GMT-5 here
    // because the zone's short name follows the user's locale.
    EXPECT_EQ(words("uk", "uk_UA")
                  .scheduleText(schedule(AutomationSchedule::Daily{}, 9, 0, "America/New_York", true)),
              u"Щодня о 09:00 · коли ви відійдете · GMT-5"_s);
    // runStatus() is static and receives no locale, so the installed table alone decides its
    // language.
    EXPECT_EQ(AutomationPresentation::runStatus(run(AutomationRun::State::Failed)).text, u"Не вдалося"_s);
}

TEST(AutomationPresentation, TheSummaryLineIsTheFirstLineThatHoldsSomething)
{
    // The rest of the run stays at its defaults, since only the summary and the note take part.
    const auto line = [](std::optional<QString> summary, std::optional<QString> note) {
        AutomationRun r;
        r.summary = std::move(summary);
        r.note = std::move(note);
        return AutomationPresentation::summaryLine(r);
    };
    // The search skips line breaks, takes characters up to the next break, then trims. Breaks
    // include U+0085, U+2028, U+2029, vertical tab and form feed, not just CR and LF. The note is
    // used only when the summary is missing or holds nothing but breaks. In the third row the
    // escape \f is followed by the word "found", so its doubled f is no slip.
    const struct {
        std::optional<QString> summary;
        std::optional<QString> note;
        std::optional<QString> line;
    } cases[] = {
        {u"\n\n   Fixed the build  \nand more"_s, u"note"_s, u"Fixed the build"_s},
        {u"first\u2028second"_s, {}, u"first"_s},
        {u"\r\n\u0085\u2029\v\ffound\u000bnext"_s, {}, u"found"_s},
        // The first line that holds anything holds only spaces: nothing, even with a note.
        {u"\r\n \t \nnext"_s, u"a note"_s, std::nullopt},
        // Line breaks alone count as no summary.
        {u"\n\r\u0085\u2028\u2029\v\f"_s, u"\t the note \t"_s, u"the note"_s},
        {u""_s, u"note"_s, u"note"_s},
        {{}, u"  trimmed note\t"_s, u"trimmed note"_s},
        {{}, u" \t "_s, std::nullopt},
        {{}, {}, std::nullopt},
        // Only spaces and tabs are trimmed.
        {u"\u00a0kept\u00a0"_s, {}, u"\u00a0kept\u00a0"_s},
        {u"<b>Fixed</b> & tested\nmore"_s, {}, u"<b>Fixed</b> & tested"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(line(c.summary, c.note), c.line) << c.summary.value_or(u"(none)"_s).toStdString();
}

// These texts hold a number and have plural forms, so they are looked up with a count below.
const char* const kCounted[] = {"Every %lld hours", "%lld new things", "%lld events"};

TEST(AutomationPresentation, EveryTextHasUkrainianAndRussian)
{
    const QStringList keys = test::uiTextKeys(u"src/automations/presentation"_s);
    // Guards the scan itself: an empty key list would let the check for untranslated keys pass
    // without comparing anything.
    ASSERT_GE(keys.size(), 40);
    for (const char* language : {"uk", "ru"}) {
        const QString table = u":/i18n/automation_presentation_%1.qm"_s.arg(QString::fromLatin1(language));
        // Joins the missing keys into one string, so a failure lists them by name instead of
        // giving a number.
        EXPECT_EQ(test::untranslatedKeys(table, keys).join(u'\n').toStdString(), "") << language;
        QTranslator translator;
        ASSERT_TRUE(translator.load(table));
        // 1, 3 and 5 fall into the three plural classes of Ukrainian and Russian, so a table
        // lacking one form is caught.
        for (const char* key : kCounted)
            for (int n : {1, 3, 5})
                EXPECT_FALSE(translator.translate("orvane", key, nullptr, n).isEmpty()) << language << " " << key << n;
    }
    // English is asked for the singular alone, as the keys already read as its plural.
    QTranslator english;
    ASSERT_TRUE(english.load(u":/i18n/automation_presentation_en.qm"_s));
    for (const char* key : kCounted)
        EXPECT_FALSE(english.translate("orvane", key, nullptr, 1).isEmpty()) << key;
}

// Other areas share a few keys; whichever table the application asks first, the text reads
// alike everywhere. The request door words triggers through here, so its table holds none.
TEST(AutomationPresentation, OtherTablesWordSharedKeysAlike)
{
    // The counted texts are added by hand so that they are sure to be compared along with the
    // scanned ones.
    QStringList keys = test::uiTextKeys(u"src/automations/presentation"_s);
    for (const char* key : kCounted)
        keys << QString::fromLatin1(key);
    for (const char* language : {"uk", "ru"}) {
        const QString suffix = u"_%1.qm"_s.arg(QString::fromLatin1(language));
        QTranslator ours;
        ASSERT_TRUE(ours.load(u":/i18n/automation_presentation"_s + suffix));
        // Counts real comparisons. Without it the test would pass silently if no other table
        // shared a key.
        int shared = 0;
        const QDir tables(u":/i18n"_s);
        // The tables are listed from the resources at run time, so a newly added area is compared
        // without touching this test.
        for (const QString& name : tables.entryList({u"*"_s + suffix}, QDir::Files)) {
            if (name.startsWith(u"automation_presentation"_s))
                continue;
            QTranslator other;
            ASSERT_TRUE(other.load(tables.filePath(name)));
            for (const QString& key : keys) {
                const QByteArray source = key.toUtf8();
                // -1 is Qt's value for a lookup without a number; 3 and 5 pick two different
                // plural forms.
                for (int n : {-1, 3, 5}) {
                    // An empty answer means the other table does not hold this key, so there is
                    // nothing to compare.
                    const QString theirs = other.translate("orvane", source.constData(), nullptr, n);
                    if (theirs.isEmpty())
                        continue;
                    ++shared;
                    EXPECT_EQ(ours.translate("orvane", source.constData(), nullptr, n), theirs)
                        << name.toStdString() << " " << source.constData();
                }
            }
        }
        EXPECT_GT(shared, 0) << language;
        QTranslator door;
        ASSERT_TRUE(door.load(u":/i18n/core"_s + suffix));
        // Here a hit is the failure: a key found in the core table would be a second copy of a
        // text that belongs to the presentation.
        for (const QString& key : keys) {
            const QByteArray source = key.toUtf8();
            for (int n : {-1, 3})
                EXPECT_TRUE(door.translate("orvane", source.constData(), nullptr, n).isEmpty()) << source.constData();
        }
    }
}

} // namespace
} // namespace orvane
