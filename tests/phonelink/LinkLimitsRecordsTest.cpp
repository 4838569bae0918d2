/*
 * Checks the records that carry usage limits and live lines to the phone. The helpers build usage
 * readings at fixed offsets from one frozen instant, and LimitsDTO turns them into engines with
 * windows, labels, pressure and pace. A single reading goes through LimitsDTO::engine, while
 * LimitsDTO::of takes a whole CapacitySnapshot and picks the engines to list. The last tests send
 * the records to JSON and back, so that member names, left-out members and refusals stay fixed.
 */
#include "model/snapshot/CapacitySnapshot.h"
#include "persistence/TimeWords.h"
#include "phonelink/LimitsDTO.h"
#include "phonelink/LinkEnvelope.h"
#include "phonelink/LiveDTO.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QLocale>
#include <QTimeZone>

using namespace orvane;
using orvane::test::u;

namespace {

// Readings and resets are set as offsets in seconds from this instant, and it is also passed as
// the current time, so results don't depend on the machine's clock.
const QDateTime kLimitsNow = QDateTime::fromMSecsSinceEpoch(1767052800000, Qt::UTC);

// One instance is built on the first call and shared by reference. Locale, time zone and clock are
// all pinned, so no wording can change with the settings of the machine that runs the tests.
const TimeWords& limitsWords()
{
    static const TimeWords words(QLocale(QLocale::English, QLocale::UnitedStates), QTimeZone::utc(),
                                 [] { return kLimitsNow; });
    return words;
}

// A positive offset puts the reset ahead of kLimitsNow and a negative one puts it in the past:
// 9000 is 150 minutes ahead, -60 is a minute ago. Without an offset resetsAt stays unset, which
// stands for a reset time that isn't known.
UsageWindow limitsWindow(double percent, std::optional<qint64> resetInSeconds)
{
    UsageWindow w;
    w.usedPercent = percent;
    if (resetInSeconds)
        w.resetsAt = kLimitsNow.addSecs(*resetInSeconds);
    return w;
}

// The snapshot is marked present, as LimitsDTO::of would otherwise leave its engine out.
// readSecondsAgo counts backwards, so 10 means read ten seconds before kLimitsNow. Without it
// updatedAt stays unset, as for a reading that was never taken.
UsageSnapshot limitsUsage(UsageWindow fiveHour, std::optional<UsageWindow> sevenDay, std::optional<qint64> readSecondsAgo)
{
    UsageSnapshot s;
    s.present = true;
    s.fiveHour = fiveHour;
    s.sevenDay = sevenDay;
    if (readSecondsAgo)
        s.updatedAt = kLimitsNow.addSecs(-*readSecondsAgo);
    return s;
}

} // namespace

// Pressure turns with the figure shown: 89.4 shows as 89 and is tight, 89.5 shows as 90 and is
// nearlyOut. Pace also works on the rounded figure. With 50 elapsed, 47 to 53 is even, so 46.5 is
// even because it rounds to 47, though it lies 3.5 points away. Use above 100 is capped, so 120
// shows as 100.
TEST(LinkLimitsRecords, WindowPercentPressureAndPace)
{
    // A five-hour window 150 minutes before its reset is half gone: elapsed 50.
    const struct {
        double percent;
        std::optional<qint64> reset;
        qint64 used;
        const char* pressure;
        std::optional<qint64> elapsed;
        const char* paceKey; // nullptr: no pace
    } cases[] = {
        {74.5, 9000, 75, "tight", 50, "ahead"},
        {89.4, 9000, 89, "tight", 50, "ahead"},
        {89.5, 9000, 90, "nearlyOut", 50, "ahead"},
        {120, 9000, 100, "nearlyOut", 50, "ahead"},
        {54, 9000, 54, "comfortable", 50, "ahead"},
        {53, 9000, 53, "comfortable", 50, "even"},
        {46.5, 9000, 47, "comfortable", 50, "even"},
        {46, 9000, 46, "comfortable", 50, "behind"},
        {0, 9000, 0, "comfortable", 50, "behind"},
        {30, std::nullopt, 30, "comfortable", std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        const EngineLimitsDTO e = LimitsDTO::engine(u("Claude"), limitsUsage(limitsWindow(c.percent, c.reset), {}, 10),
                                                    kLimitsNow, limitsWords());
        // Stops the test before windows[0] is read, because indexing an empty list is undefined.
        ASSERT_EQ(e.windows.size(), 1) << c.percent;
        const LimitWindowDTO& w = e.windows[0];
        EXPECT_EQ(w.label, u("Session"));
        EXPECT_EQ(w.used, c.used) << c.percent;
        EXPECT_EQ(w.usedLabel, QString::number(c.used) + u("% used"));
        EXPECT_EQ(w.pressure, u(c.pressure)) << c.percent;
        EXPECT_EQ(w.elapsed, c.elapsed) << c.percent;
        // Without a reset there is no elapsed share to compare with, so the 30 percent row expects
        // no pace. The condition also keeps the null paceKey from reaching u().
        EXPECT_EQ(w.paceKey, c.paceKey ? std::optional(u(c.paceKey)) : std::nullopt) << c.percent;
        EXPECT_EQ(w.pace.has_value(), c.paceKey != nullptr);
        EXPECT_EQ(w.resets.has_value(), c.reset.has_value());
        // With a single window the engine's own figure and pressure are those of that window. The
        // next test covers two.
        EXPECT_EQ(e.used, c.used);
        EXPECT_EQ(e.pressure, u(c.pressure));
    }
}

// The engine takes its figure from the fullest window that still shows. With 20 and 80 it reports
// 80 and tight. With 20 and an expired 95 it reports 20 and comfortable, as the old weekly figure
// says nothing about the week now running.
TEST(LinkLimitsRecords, WhichWindowsShowAndCount)
{
    // A weekly window that reset a minute ago neither shows nor counts.
    const EngineLimitsDTO reset = LimitsDTO::engine(
        u("Codex"), limitsUsage(limitsWindow(20, 3600), limitsWindow(95, -60), 10), kLimitsNow, limitsWords());
    ASSERT_EQ(reset.windows.size(), 1);
    EXPECT_EQ(reset.used, 20);
    EXPECT_EQ(reset.pressure, u("comfortable"));

    const EngineLimitsDTO both = LimitsDTO::engine(
        u("Codex"), limitsUsage(limitsWindow(20, 3600), limitsWindow(80, 86400), 10), kLimitsNow, limitsWords());
    ASSERT_EQ(both.windows.size(), 2);
    EXPECT_EQ(both.windows[1].label, u("Weekly"));
    EXPECT_EQ(both.used, 80);
    EXPECT_EQ(both.pressure, u("tight"));
    EXPECT_FALSE(both.note);

    // Nothing to show: no windows, the note, no used figure.
    const EngineLimitsDTO empty =
        LimitsDTO::engine(u("Claude"), limitsUsage(limitsWindow(0, std::nullopt), {}, 10), kLimitsNow, limitsWords());
    // A use of 0 without a reset counts as nothing known. Either one alone is enough to show the
    // window: the first test has 0 with a reset and 30 without one, and both give a window.
    EXPECT_TRUE(empty.windows.isEmpty());
    EXPECT_EQ(empty.note, u("Not known yet — it fills in when something runs"));
    // The objects are compared whole, so an unknown used figure has to be left out and not written
    // as 0 or null. Member order plays no part.
    EXPECT_EQ(empty.toJson(), QJsonDocument::fromJson(R"({"name":"Claude","pressure":"comfortable","windows":[],
        "note":"Not known yet — it fills in when something runs","stale":false})").object());
}

// Claude's share as the engine works it out from token counts (the engine's own test holds its
// file to the fixture): the phone's limits mark it "≈", as the desktop's do; a measured share
// has no mark.
TEST(LinkLimitsRecords, AnEstimatedShareIsMarkedAsTheDesktopMarksIt)
{
    // The fixture is found through ORVANE_SOURCE_DIR, so the variable has to be set when the test
    // runs outside its usual runner.
    const auto claude = UsageSnapshot::decode(
        orvane::test::readFile(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u("/tests/fixtures/engine/usage-claude.json")));
    ASSERT_TRUE(claude);
    // Guards the meaning of the test: if the fixture held a measured share, the mark expected
    // below would have no cause.
    ASSERT_TRUE(claude->fiveHour.estimated);
    CapacitySnapshot capacity;
    capacity.claude = *claude;
    // Set by hand so that LimitsDTO::of lists Claude whatever decode leaves in this flag.
    capacity.claude.present = true;
    capacity.codex = limitsUsage(limitsWindow(40, 9000), {}, 10);
    const auto limits = LimitsDTO::of(capacity, kLimitsNow, limitsWords());
    ASSERT_TRUE(limits);
    ASSERT_EQ(limits->engines.size(), 2);
    ASSERT_EQ(limits->engines[0].windows.size(), 1);
    // The mark belongs to the label alone. The used figure stays a plain 25, so the phone can
    // still compute with it.
    EXPECT_EQ(limits->engines[0].windows[0].usedLabel, u("≈ 25% used"));
    EXPECT_EQ(limits->engines[0].windows[0].used, 25);
    ASSERT_EQ(limits->engines[1].windows.size(), 1);
    EXPECT_EQ(limits->engines[1].windows[0].usedLabel, u("40% used"));
}

// The limit is exclusive: 1800 seconds is still fresh and 1801 is stale. The age is given only for
// a stale reading whose time is known, so a reading never taken is stale but has no age to tell.
// In failure messages -1 stands for that row.
TEST(LinkLimitsRecords, StaleAfterHalfAnHour)
{
    const struct {
        std::optional<qint64> readAgo;
        bool stale;
        bool readAgoText;
    } cases[] = {{1800, false, false}, {1801, true, true}, {std::nullopt, true, false}, {0, false, false}};
    for (const auto& c : cases) {
        const EngineLimitsDTO e = LimitsDTO::engine(u("Claude"), limitsUsage(limitsWindow(10, 60), {}, c.readAgo),
                                                    kLimitsNow, limitsWords());
        EXPECT_EQ(e.stale, c.stale) << c.readAgo.value_or(-1);
        EXPECT_EQ(e.readAgo.has_value(), c.readAgoText) << c.readAgo.value_or(-1);
    }
}

// With no engine present the result is no record at all, not a record with an empty list, so
// callers have to test the optional before they use it.
TEST(LinkLimitsRecords, EnginesOnlyWhenTheirSnapshotIsPresent)
{
    CapacitySnapshot capacity;
    EXPECT_FALSE(LimitsDTO::of(capacity, kLimitsNow, limitsWords()));
    capacity.codex = limitsUsage(limitsWindow(10, 60), {}, 10);
    auto codexOnly = LimitsDTO::of(capacity, kLimitsNow, limitsWords());
    ASSERT_TRUE(codexOnly);
    EXPECT_EQ(codexOnly->title, u("Limits"));
    ASSERT_EQ(codexOnly->engines.size(), 1);
    EXPECT_EQ(codexOnly->engines[0].name, u("Codex"));
    capacity.claude = limitsUsage(limitsWindow(10, 60), {}, 10);
    const auto both = LimitsDTO::of(capacity, kLimitsNow, limitsWords());
    ASSERT_TRUE(both);
    // Claude comes first although Codex was filled in first, so the order of engines is fixed and
    // doesn't follow the order of arrival.
    EXPECT_EQ(both->engines[0].name, u("Claude"));
    // fromJson gives an optional, so a refused document would compare unequal here as well as a
    // changed one.
    EXPECT_EQ(LimitsDTO::fromJson(both->toJson()), both);
}

TEST(LinkLimitsRecords, LiveLinesCodingAndEquality)
{
    const LiveLineDTO running{u("chat:0A"), u("P1"), u("0A"), u("Fix it"), u("Orvane"), 1767052800000, {}, {}};
    // Members are written in alphabetical order without spaces, which makes a comparison of the
    // text reliable. The empty outcome and label are left out.
    EXPECT_EQ(LinkEnvelope::encode(running.toJson()).toStdString(),
              R"({"chatID":"0A","id":"chat:0A","product":"Orvane","productID":"P1","sinceMs":1767052800000,"title":"Fix it"})");
    LiveLineDTO ended = running;
    ended.outcome = u("done");
    ended.label = u("Report ready");
    const LiveDTO live{{running}, {ended}, false};
    EXPECT_EQ(LiveDTO::fromJson(live.toJson()), live);
    // Empty lists and a false flag are still written, unlike the empty optional members of a line.
    EXPECT_EQ(LinkEnvelope::encode(LiveDTO{}.toJson()).toStdString(), R"({"ended":[],"over":false,"running":[]})");
    EXPECT_NE(ended, running);
    // The product is absent, and toJson writes that member even for a line with nothing optional
    // set, so the whole line is refused.
    EXPECT_FALSE(LiveLineDTO::fromJson(QJsonDocument::fromJson(R"({"id":"x","productID":"p","title":"t"})").object()));
    // A missing over flag is an error and is not read as false.
    EXPECT_FALSE(LiveDTO::fromJson(QJsonDocument::fromJson(R"({"running":[],"ended":[]})").object()));
}
