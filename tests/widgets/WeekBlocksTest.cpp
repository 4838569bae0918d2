/*
 * Checks the arithmetic behind the week's charts with figures small enough to work out by hand:
 * scale tops, bar and segment heights, heat shades, meter positions and text heights. The pattern
 * is the same for the charts: a top is found over the days, then values are scaled against it.
 * Missing days, short lists and days beyond the seventh are tried along with ordinary values.
 * Nothing is painted, as text is measured with a null painter.
 */
#include "widgets/WeekBlocks.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

using Counts = std::optional<std::vector<qint64>>;

TEST(WeekBlocks, ColumnsScaleAndBars)
{
    // Seven columns of 22 with six gaps of 4 make a width of 178.
    const QRectF chart(0, 0, 7 * 22 + 6 * 4, 60);
    const struct {
        const char* name;
        DaySeries<double> values;
        double top;
    } tops[] = {
        {"nothing present", {std::nullopt, std::nullopt}, 1},
        {"largest below 1", {0.5, 0.25}, 1},
        {"0.5 and 2", {0.5, 2.0}, 2},
        {"beyond the seventh counts", {1, 1, 1, 1, 1, 1, 1, 9}, 9},
    };
    for (const auto& c : tops)
        EXPECT_DOUBLE_EQ(columnsTop(c.values), c.top) << c.name;

    // The top is 2, so 0.5 gives 0.5 / 2 * 60 = 15, and 0.01 would give 0.3 but is raised to 3.
    // The last argument is today's index, and that bar alone is fully opaque.
    const std::vector<DayBar> bars = columnBars(chart, {0.5, 2.0, 0.0, std::nullopt, 0.01}, 1);
    // Seven bars come back for five values: the days without a value get an empty bar.
    ASSERT_EQ(bars.size(), 7u);
    EXPECT_DOUBLE_EQ(bars[0].rect.height(), 15) << "a quarter of the chart";
    EXPECT_DOUBLE_EQ(bars[1].rect.height(), 60) << "the top fills the chart";
    EXPECT_DOUBLE_EQ(bars[1].opacity, 1.0);
    EXPECT_DOUBLE_EQ(bars[0].opacity, 0.42);
    EXPECT_TRUE(bars[2].empty) << "zero";
    // An empty day keeps a stub of 2.5, lower than the 3 of the smallest real value.
    EXPECT_DOUBLE_EQ(bars[2].rect.height(), 2.5);
    EXPECT_TRUE(bars[3].empty) << "missing";
    EXPECT_DOUBLE_EQ(bars[4].rect.height(), 3) << "at least 3 points";
    EXPECT_TRUE(bars[6].empty) << "beyond the values";
    // Bars stand on the chart's lower edge, and y grows downwards.
    EXPECT_DOUBLE_EQ(bars[1].rect.bottom(), 60);
    EXPECT_LE(bars[1].rect.width(), 22);

    for (const DayBar& b : columnBars(chart, {2.0, 2.0}, 9))
        if (!b.empty)
            EXPECT_DOUBLE_EQ(b.opacity, 0.42) << "no today outside the week";
}

TEST(WeekBlocks, StacksSegmentsFromTheTopDown)
{
    // Without any counts the top is 1, so that a height is never divided by zero.
    EXPECT_DOUBLE_EQ(stacksTop({std::nullopt, Counts({0, 0, 0})}), 1);
    // A day's top is the sum of its counts, 4 + 4 + 2 = 10, and the eighth day takes part in it.
    EXPECT_DOUBLE_EQ(stacksTop({Counts({1, 0, 0}), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, Counts({4, 4, 2})}),
                     10);

    const std::vector<StackSegment> one = stackSegments(Counts({1, 0, 0}), 60, 10);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].index, 0);
    // 1 of 10 at a height of 60 is 6, less 1.5. In the same way 2 of 10 below is 12 less 1.5,
    // which is 10.5.
    EXPECT_DOUBLE_EQ(one[0].height, 4.5);

    const std::vector<StackSegment> all = stackSegments(Counts({5, 3, 2}), 60, 10);
    ASSERT_EQ(all.size(), 3u);
    // The list runs from the last count to the first, so a painter can go through it from the top
    // down.
    EXPECT_EQ(all[0].index, 2) << "waiting on top";
    EXPECT_EQ(all[2].index, 0) << "passed at the bottom";
    EXPECT_DOUBLE_EQ(all[0].height, 10.5);

    EXPECT_DOUBLE_EQ(stackSegments(Counts({0, 0, 1}), 60, 1000).front().height, 2) << "at least 2";
    // A zero count gives no segment at all, so the minimum of 2 applies only to counts above zero.
    EXPECT_TRUE(stackSegments(Counts({0, 0, 0}), 60, 10).empty());
    EXPECT_TRUE(stackSegments(Counts(std::vector<qint64>{}), 60, 10).empty());
    EXPECT_TRUE(stackSegments(std::nullopt, 60, 10).empty());
}

TEST(WeekBlocks, DivergingDrawsTheLowerSideAtTwiceTheScale)
{
    const double h = 100;
    // The upper zone takes 68 of 100 and the lower one 32, less 1. With a top of 8, a count of 4
    // fills the lower zone: 4 / 8 * 2 * 31 = 31, and 2 gives 15.5.
    const double lower = 0.32 * h - 1;
    const struct {
        const char* name;
        Counts day;
        double up, down;
    } cases[] = {
        {"top up", Counts({8, 0}), 0.68 * h, 0},
        {"half the top down fills the zone", Counts({0, 4}), 0, lower},
        {"a quarter down fills half", Counts({0, 2}), 0, lower / 2},
        {"tiny values stay visible", Counts({0, 0}), 0, 0},
        {"one element: no lower bar", Counts(std::vector<qint64>{8}), 0.68 * h, 0},
        {"no elements", Counts(std::vector<qint64>{}), 0, 0},
        {"missing", std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        const auto [up, down] = divergingBars(c.day, h, 8);
        EXPECT_DOUBLE_EQ(up, c.up) << c.name;
        EXPECT_DOUBLE_EQ(down, c.down) << c.name;
    }
    // 1 of 1000 would be a small part of a point on either side, so both are raised to 2, whereas
    // zero stays at 0 in the table above.
    EXPECT_DOUBLE_EQ(divergingBars(Counts({1, 1}), h, 1000).first, 2);
    EXPECT_DOUBLE_EQ(divergingBars(Counts({1, 1}), h, 1000).second, 2);
    EXPECT_DOUBLE_EQ(divergingTop({Counts({3, 8}), std::nullopt}), 8);
}

TEST(WeekBlocks, HeatShadesUseStrictThresholds)
{
    const DaySeries<std::vector<qint64>> heat{std::vector<qint64>{16, 15, 11, 10, 5, 4, 0, 20}, std::nullopt};
    EXPECT_DOUBLE_EQ(heatTop(heat), 20);
    // The shares of 20 are 0.8, 0.75, 0.55, 0.5, 0.25 and 0.2. Those of 0.75 and 0.5 get a weaker
    // shade than 0.8 and 0.55, so a value on the boundary does not reach the stronger step.
    const double expected[] = {1.0, 0.7, 0.7, 0.45, 0.45, 0.22};
    for (std::size_t h = 0; h < 6; ++h) {
        const HeatShade s = heatShade(heat, 0, h, 20);
        EXPECT_EQ(s.role, WeekPalette::Role::Accent) << h;
        EXPECT_DOUBLE_EQ(s.opacity, expected[h]) << h;
    }
    // Zero is a known quiet hour and takes the full track colour. A missing day takes half of it,
    // so the two can be told apart.
    const HeatShade zero = heatShade(heat, 0, 6, 20);
    EXPECT_EQ(zero.role, WeekPalette::Role::Track);
    EXPECT_DOUBLE_EQ(zero.opacity, 1);
    EXPECT_DOUBLE_EQ(heatShade(heat, 0, 23, 20).opacity, 1) << "beyond the row";
    EXPECT_DOUBLE_EQ(heatShade(heat, 1, 0, 20).opacity, 0.5) << "missing day";
    EXPECT_DOUBLE_EQ(heatShade(heat, 5, 0, 20).opacity, 0.5) << "beyond the days";
    // 24 cells and 23 gaps, 240 + 34.5, and 25 more when the flag is set: 299.5.
    EXPECT_DOUBLE_EQ(heatGridWidth(10, 1.5, true), 24 * 10 + 23 * 1.5 + 25);
    EXPECT_DOUBLE_EQ(heatGridWidth(8, 1.5, false), 24 * 8 + 23 * 1.5);
}

TEST(WeekBlocks, MeterFillAndTickStayOnTheBar)
{
    // On a bar 100 wide the fill stays between 2 and 100. The tick lies 1 before the value and is
    // held between 0 and 98, so 50 gives 49 and 250 gives 98.
    const struct {
        qint64 value;
        double fill, tick;
    } cases[] = {
        {0, 2, 0}, {50, 50, 49}, {100, 100, 98}, {250, 100, 98}, {-20, 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(meterFillWidth(100, c.value), c.fill) << c.value;
        EXPECT_DOUBLE_EQ(meterTickOffset(100, c.value), c.tick) << c.value;
    }
}

TEST(WeekBlocks, HeroShrinksToSixtyPercentAtMost)
{
    EXPECT_DOUBLE_EQ(heroScale(u"12"_s, u"h"_s, 34, 500), 1);
    const double k = heroScale(u"1234567890"_s, u"hours"_s, 34, 150);
    // Bounds instead of an exact figure, as text widths depend on the fonts of the machine.
    EXPECT_LT(k, 1);
    EXPECT_GE(k, 0.6);
    EXPECT_DOUBLE_EQ(heroScale(u"12345678901234567890"_s, {}, 34, 40), 0.6);
}

TEST(WeekBlocks, TextKeepsToItsLineLimit)
{
    const QRectF room(0, 0, 120, 1000);
    const WeekLine longLine{u"3 h"_s, u"per message, and a great many more words that will need more than two lines"_s};
    // With a null painter the text is laid out and its height returned. The number is the line
    // limit, and 0 sets none.
    const double one = paintLineText(nullptr, room, WeekLine{std::nullopt, u"short"_s}, 2, false);
    const double two = paintLineText(nullptr, room, longLine, 2, false);
    const double free = paintLineText(nullptr, room, longLine, 0, false);
    EXPECT_GT(one, 0);
    // Two lines need not be exactly twice one, so a fifth of a line is allowed.
    EXPECT_NEAR(two, 2 * one, one * 0.2);
    EXPECT_GT(free, two);
    EXPECT_DOUBLE_EQ(paintFacts(nullptr, room, {}, false), 0);
}

} // namespace
} // namespace orvane::test
