#include "model/snapshot/CapacitySnapshot.h"
#include "model/snapshot/LimitPace.h"
#include "model/snapshot/UsageSnapshot.h"
#include "model/snapshot/UsageWindow.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace orvane;

namespace {

using test::kNow;

UsageWindow window(double used, std::optional<qint64> resetInSeconds)
{
    UsageWindow w;
    w.usedPercent = used;
    if (resetInSeconds)
        w.resetsAt = kNow.addSecs(*resetInSeconds);
    return w;
}

} // namespace

TEST(UsageSnapshot, DecodesTheUsageFile)
{
    const auto s = UsageSnapshot::decode(
        R"({"ts":1740823200.5,"plan":"max","five_hour":{"used_percentage":137.4,"resets_at":1740830000},
            "seven_day":{"used_percentage":12,"resets_at":0},"other":[1]})");
    ASSERT_TRUE(s.has_value());
    EXPECT_TRUE(s->present);
    EXPECT_EQ(s->plan, QStringLiteral("max"));
    EXPECT_EQ(s->updatedAt->toMSecsSinceEpoch(), 1740823200500);
    EXPECT_DOUBLE_EQ(s->fiveHour.usedPercent, 137.4);
    EXPECT_EQ(s->fiveHour.resetsAt->toSecsSinceEpoch(), 1740830000);
    ASSERT_TRUE(s->sevenDay);
    EXPECT_FALSE(s->sevenDay->resetsAt); // 0 or less: no reset time

    const auto empty = UsageSnapshot::decode("{}");
    ASSERT_TRUE(empty.has_value());
    UsageSnapshot expected = UsageSnapshot::absent();
    expected.present = true;
    EXPECT_EQ(*empty, expected);
    EXPECT_EQ(*UsageSnapshot::decode(R"({"five_hour":null,"seven_day":null,"ts":null,"plan":null})"), expected);
    EXPECT_EQ(*UsageSnapshot::decode(R"({"ts":-5,"five_hour":{"used_percentage":null}})"), expected);
    EXPECT_EQ(*UsageSnapshot::decode(R"({"ts":0})"), expected);
}

TEST(UsageSnapshot, AWrongTypeMakesTheFileUndecodable)
{
    for (const char* text : {R"({"ts":"1740823200"})", R"({"plan":3})", R"({"five_hour":12})",
                             R"({"seven_day":{"used_percentage":"12"}})", R"({"five_hour":{"resets_at":true}})",
                             R"([])", R"(12)", "", "not json", R"({"ts":1e400})"})
        EXPECT_FALSE(UsageSnapshot::decode(QByteArray(text))) << text;
}

TEST(UsageSnapshot, HugeTimesAreNoTime)
{
    // Beyond any date a calendar can show: read as no time instead of overflowing.
    const auto s = UsageSnapshot::decode(R"({"ts":1e300,"five_hour":{"used_percentage":1e300,"resets_at":1e18}})");
    ASSERT_TRUE(s.has_value());
    EXPECT_FALSE(s->updatedAt);
    EXPECT_FALSE(s->fiveHour.resetsAt);
    EXPECT_EQ(s->fiveHour.currentPercent(kNow), 100);
}

TEST(UsageWindow, CurrentPercent)
{
    struct Case {
        double used;
        std::optional<qint64> reset;
        std::optional<int> percent;
    } cases[] = {
        {137.4, 600, 100},
        {12.5, 600, 13},
        {12.49, 600, 12},
        {-3, 600, 0},
        {0, 600, 0},
        {0, std::nullopt, std::nullopt},
        {-1, std::nullopt, std::nullopt},
        {40, std::nullopt, 40},  // no reset time: the figure holds
        {40, 0, std::nullopt},   // resets now
        {40, -1, std::nullopt},  // already reset
        {-0.5, 600, 0},          // rounds away from zero to -1, then clamps
        {99.5, 600, 100},
        {std::numeric_limits<double>::quiet_NaN(), 600, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window(c.used, c.reset).currentPercent(kNow), c.percent) << c.used << " " << c.reset.value_or(-99);
}

TEST(UsageSnapshot, PeakPercent)
{
    UsageSnapshot s;
    s.fiveHour = window(80, -10);
    s.sevenDay = window(40, 3600);
    EXPECT_EQ(s.peakPercent(kNow), 40);
    s.fiveHour = window(55, 10);
    EXPECT_EQ(s.peakPercent(kNow), 55);
    s.sevenDay = window(0, std::nullopt);
    EXPECT_EQ(s.peakPercent(kNow), 55);
    s.fiveHour = window(0, std::nullopt);
    EXPECT_EQ(s.peakPercent(kNow), std::nullopt);
    EXPECT_EQ(UsageSnapshot::absent().peakPercent(kNow), std::nullopt);
}

// A share the engine worked out says so per window; a reached limit's 100 % or Codex's own
// figure does not, and a peak is an estimate only when no measured window reaches it.
TEST(UsageSnapshot, AnEstimatedShareIsReadAndItsPeakKnown)
{
    const auto s = UsageSnapshot::decode(R"({"five_hour":{"used_percentage":30,"resets_at":1740830000,"estimated":true},
                                             "seven_day":{"used_percentage":60,"resets_at":1741000000}})");
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->fiveHour.estimated);
    EXPECT_FALSE(s->sevenDay->estimated);
    EXPECT_FALSE(s->peakEstimated(kNow));
    UsageSnapshot both = *s;
    both.sevenDay->estimated = true;
    EXPECT_TRUE(both.peakEstimated(kNow));
    UsageSnapshot tie = *s;
    tie.fiveHour.usedPercent = 60;
    EXPECT_FALSE(tie.peakEstimated(kNow));
    EXPECT_FALSE(UsageSnapshot::absent().peakEstimated(kNow));
    EXPECT_FALSE(UsageSnapshot::decode(R"({"five_hour":{"used_percentage":30,"estimated":"yes"}})"));
}

TEST(LimitPace, ForWindow)
{
    // A 100-minute window makes each elapsed percent 60 seconds.
    struct Case {
        double used;
        qint64 resetIn;
        double minutes;
        std::optional<int> elapsed;
        const char* key;
    } cases[] = {
        {50, 54 * 60, 100, 46, "ahead"},
        {50, 53 * 60, 100, 47, "even"},
        {50, 47 * 60, 100, 53, "even"},
        {50, 46 * 60, 100, 54, "behind"},
        {50, 200 * 60, 100, 0, "ahead"},   // further away than the window's length
        {50, 1, 300, 100, "behind"},       // one second away
        {50, 0, 300, std::nullopt, ""},    // resets now
        {0, 600, 0, std::nullopt, ""},     // no length
        {0, 600, -5, std::nullopt, ""},
        {0, 600, std::numeric_limits<double>::infinity(), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        const auto pace = LimitPace::forWindow(window(c.used, c.resetIn), c.minutes, kNow);
        ASSERT_EQ(pace.has_value(), c.elapsed.has_value()) << c.resetIn << " " << c.minutes;
        if (pace) {
            EXPECT_EQ(pace->elapsed, *c.elapsed) << c.resetIn;
            EXPECT_EQ(pace->key, QString::fromLatin1(c.key)) << c.resetIn;
        }
    }
    // No current percentage, no pace; no reset time, no pace.
    EXPECT_FALSE(LimitPace::forWindow(window(0, std::nullopt), kFiveHourWindowMinutes, kNow));
    EXPECT_FALSE(LimitPace::forWindow(window(30, std::nullopt), kFiveHourWindowMinutes, kNow));
    // A five-hour window halfway through at 50 percent is even.
    EXPECT_EQ(LimitPace::forWindow(window(50, 150 * 60), kFiveHourWindowMinutes, kNow),
              (LimitPace{50, QStringLiteral("even")}));
}

TEST(LimitPace, Words)
{
    EXPECT_EQ((LimitPace{10, QStringLiteral("ahead")}.words()), QStringLiteral("ahead of an even pace"));
    EXPECT_EQ((LimitPace{10, QStringLiteral("behind")}.words()), QStringLiteral("with room to spare"));
    EXPECT_EQ((LimitPace{10, QStringLiteral("even")}.words()), QStringLiteral("on an even pace"));
    EXPECT_EQ((LimitPace{10, QStringLiteral("Ahead")}.words()), QStringLiteral("on an even pace"));
}

TEST(CapacitySnapshot, StartsAbsentAndComparesBothAgents)
{
    CapacitySnapshot a;
    EXPECT_FALSE(a.claude.present || a.codex.present);
    CapacitySnapshot b = a;
    b.codex.plan = QStringLiteral("pro");
    EXPECT_NE(a, b);
}
