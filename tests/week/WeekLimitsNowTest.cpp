/*
 * Checks the usage meters, the face of the current runs and the whole snapshot that the presenter
 * builds from them. The tests put usage windows and runs straight into a presenter whose clock
 * stands at Wednesday noon, then read limitsFace(), nowFace() or snapshot(), so remaining and
 * elapsed times are fixed numbers. window() and usage() shape the capacity input that the limits
 * are worked out from.
 */
#include "WeekPresenterFixture.h"

namespace orvane::test::weeklimits {

using namespace Qt::StringLiterals;
using namespace weekfaces;

// Minutes count from Wednesday noon: a negative number puts the reset in the past, and no number
// leaves resetsAt unset.
UsageWindow window(double used, std::optional<qint64> resetsInMinutes = std::nullopt)
{
    UsageWindow w;
    w.usedPercent = used;
    if (resetsInMinutes)
        w.resetsAt = wednesdayNoon().addSecs(*resetsInMinutes * 60);
    return w;
}

UsageSnapshot usage(UsageWindow session, std::optional<UsageWindow> weekly)
{
    UsageSnapshot u;
    u.present = true;
    u.fiveHour = session;
    u.sevenDay = weekly;
    return u;
}

TEST(WeekLimitsFace, NoKnownUsageSaysSoInEveryField)
{
    WeekPresenter p = presenterIn("en");
    const auto empty = p.limitsFace();
    EXPECT_TRUE(empty.meters.empty());
    EXPECT_EQ(empty.line, QString());
    EXPECT_EQ(empty.empty, u"Not known yet — it fills in when something runs"_s);
    EXPECT_EQ(empty.spoken, u"Not known yet — it fills in when something runs"_s);
    // Windows left out: nothing used and no reset, or a reset already passed.
    p.capacity.claude = usage(window(0), window(40, -5));
    EXPECT_TRUE(p.limitsFace().meters.empty());

    p.capacity.claude = usage(window(20, 60), std::nullopt);
    // A session window alone is enough for a meter, but line and spoken speak of weekly windows
    // and stay blank.
    const auto sessionOnly = p.limitsFace();
    ASSERT_EQ(sessionOnly.meters.size(), 1u);
    EXPECT_FALSE(sessionOnly.empty);
    EXPECT_EQ(sessionOnly.line, QString());
    EXPECT_EQ(sessionOnly.spoken, QString());
}

TEST(WeekLimitsFace, MetersRoundHoldAndPaceTheirWindows)
{
    // used is rounded and held to 100, and severity goes with the shown number: 74.5 shows 75 and
    // is warn, 89.5 shows 90 and is bad. elapsed is the share of the session gone, so 162 minutes
    // left gives 138 / 300 = 46 percent. Pace compares the two: 50 used is ahead of 46 gone and
    // behind 54, while a gap of 3 points, as with 47 and 53, is still even. Without a reset there
    // is neither elapsed nor pace.
    struct Case {
        double used;
        std::optional<qint64> resetsIn;
        qint64 shownUsed;
        const char* severity;
        std::optional<qint64> elapsed;
        const char* pace;
    };
    // A session of 300 minutes: 150 minutes left is half gone.
    const std::vector<Case> cases{
        {74.4, 150, 74, "ok", 50, "ahead"},
        {74.5, 150, 75, "warn", 50, "ahead"},
        {89.5, 150, 90, "bad", 50, "ahead"},
        {120, 150, 100, "bad", 50, "ahead"},
        {0, 150, 0, "ok", 50, "behind"},
        {50, 162, 50, "ok", 46, "ahead"},
        {50, 159, 50, "ok", 47, "even"},
        {50, 141, 50, "ok", 53, "even"},
        {50, 138, 50, "ok", 54, "behind"},
        {50, std::nullopt, 50, "ok", std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        WeekPresenter p = presenterIn("en");
        p.capacity.claude = usage(window(c.used, c.resetsIn), std::nullopt);
        const auto face = p.limitsFace();
        ASSERT_EQ(face.meters.size(), 1u) << c.used;
        const WeekMeter& m = face.meters[0];
        EXPECT_EQ(m.used, c.shownUsed) << c.used;
        EXPECT_EQ(m.usedText, QString::number(c.shownUsed) + u'%');
        EXPECT_EQ(m.severity, QString::fromLatin1(c.severity)) << c.used;
        EXPECT_EQ(m.elapsed, c.elapsed) << c.used << " " << c.resetsIn.value_or(-1);
        EXPECT_EQ(m.paceKey.has_value(), c.pace != nullptr);
        if (c.pace)
            EXPECT_EQ(*m.paceKey, QString::fromLatin1(c.pace)) << c.used << " " << *c.resetsIn;
        EXPECT_EQ(m.resets.has_value(), c.resetsIn.has_value());
        EXPECT_EQ(m.label, u"Claude · session"_s);
        EXPECT_FALSE(m.weekly);
    }
}

TEST(WeekLimitsFace, TheLineFollowsClaudesWeekElseTheFirstWeek)
{
    WeekPresenter p = presenterIn("en");
    p.capacity.claude = usage(window(30, 100), std::nullopt);
    // 5040 minutes is half a week, so 80 percent used is ahead of 50 percent gone. Claude has only
    // a session here, which leaves Codex's week, the third meter, to fill the line.
    p.capacity.codex = usage(window(10, 100), window(80, 5040));
    const auto face = p.limitsFace();
    ASSERT_EQ(face.meters.size(), 3u);
    EXPECT_EQ(face.meters[2].label, u"Codex · weekly"_s);
    ASSERT_TRUE(face.meters[2].pace);
    EXPECT_EQ(face.line, u"Codex: "_s + *face.meters[2].pace);
    EXPECT_EQ(face.spoken, u"Codex 80%, "_s + *face.meters[2].pace);
    EXPECT_EQ(face.meters[2].paceKey, u"ahead"_s);

    p.capacity.claude = usage(window(30, 100), window(20, std::nullopt));
    const auto both = p.limitsFace();
    // Claude's week has no reset time: no pace, so no line, though Codex has one.
    EXPECT_EQ(both.line, QString());
    // Codex's window has not changed, so the pace text of the first face still applies. Claude's
    // part ends at its percentage because it has no pace to add.
    EXPECT_EQ(both.spoken, u"Claude 20%; Codex 80%, "_s + *face.meters[2].pace);
}

TEST(WeekNowFace, CountsTheWorkingAndTheWaitingAndTimesTheWorking)
{
    const WeekTable table("en");
    WeekPresenter p = presenterIn("en");
    const QDateTime now = p.now;
    // The last field marks a run that waits for the user. Ten seconds already show as 1m, and two
    // full hours drop the minutes. A waiting run shows words instead of a time and has no sinceMs.
    // A run without a start has a blank time but still counts as working, which makes the count 4
    // of 5.
    p.running = {{u"Fix the login"_s, now.addSecs(-10), false},
                 {u"Review the docs"_s, now.addSecs(-(2 * 3600 + 5 * 60)), false},
                 {u"Tidy the build"_s, now.addSecs(-2 * 3600), false},
                 {u"The landing page"_s, now.addSecs(-600), true},
                 {u"A run without a start"_s, std::nullopt, false}};
    const auto face = p.nowFace();
    ASSERT_EQ(face.runs.size(), 5u);
    EXPECT_EQ(face.runs[0].time, u"1m"_s);
    EXPECT_EQ(face.runs[1].time, u"2h 5m"_s);
    EXPECT_EQ(face.runs[2].time, u"2h"_s);
    EXPECT_EQ(face.runs[3].time, u"waits for you"_s);
    EXPECT_FALSE(face.runs[3].sinceMs);
    EXPECT_EQ(face.runs[4].time, QString());
    EXPECT_EQ(face.runs[0].sinceMs, now.addSecs(-10).toMSecsSinceEpoch());
    EXPECT_EQ(face.count, u"4"_s);
    EXPECT_EQ(face.unit, u"agents"_s);
    EXPECT_EQ(face.waiting, u"1 run waits for you"_s);
    EXPECT_EQ(face.spoken,
              u"4 agents: Fix the login, Review the docs, Tidy the build, A run without a start. 1 run waits for you"_s);

    p.running = {{u"The landing page"_s, now.addSecs(-600), true}};
    const auto waitingOnly = p.nowFace();
    EXPECT_EQ(waitingOnly.count, u"0"_s);
    EXPECT_EQ(waitingOnly.spoken, u"Nobody is working right now. 1 run waits for you"_s);
    p.running.clear();
    EXPECT_FALSE(p.nowFace().waiting);
    EXPECT_EQ(p.nowFace().empty, u"Nobody is working right now"_s);
}

TEST(WeekSnapshotOfThePresenter, IsWholeInUkrainianAndWrittenEvenWhileOff)
{
    const WeekTable table("uk");
    WeekPresenter p = presenterIn("uk");
    // Off only sets the flag and leaves the rest in place: days, limits and runs are still filled
    // in.
    p.off = true;
    p.capacity.claude = usage(window(30, 100), window(20, 5040));
    p.running = {{u"Виправити вхід"_s, p.now.addSecs(-600), false}};
    const WeekSnapshot s = p.snapshot();
    EXPECT_TRUE(s.off);
    EXPECT_EQ(s.v, 1);
    EXPECT_EQ(s.generatedMs, p.now.toMSecsSinceEpoch());
    // The ISO week of 21 to 27 December 2026. Days count from Monday as 0, so Wednesday is 2.
    EXPECT_EQ(s.week, u"2026-W52"_s);
    EXPECT_EQ(s.today, 2);
    EXPECT_EQ(s.days.size(), 7u);
    EXPECT_EQ(s.words.off, u"Тижнева статистика вимкнена"_s);
    EXPECT_EQ(s.limits.meters[0].label, u"Claude · сесія"_s);
    EXPECT_EQ(s.now.unit, u"агент"_s);
    EXPECT_EQ(s.now.title, u"Зараз"_s);
    // The file's form of it reads back to the same snapshot.
    ASSERT_TRUE(s.encoded());
    EXPECT_EQ(WeekSnapshot::decode(*s.encoded()), s);
    // The same inputs give the same snapshot.
    EXPECT_EQ(p.snapshot(), s);
}

} // namespace orvane::test::weeklimits
