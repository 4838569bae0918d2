#include "chat/find/TailFollow.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

using Frame = TailFollow::Frame;
using ByHand = TailFollow::ByHand;

// Content 2000 high in a 500 high, 700 wide viewport: the bottom is at offset 1500.
Frame at(double offset, double height = 2000, double width = 700) { return {offset, height, 500, width}; }

struct Step {
    Frame next;
    ByHand byHand;
    bool expected;
};

struct Case {
    const char* name;
    TailFollow start;
    Frame first;
    std::vector<Step> steps;
};

// Lists a case by its name; by default its bytes, addresses included, would name the test.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TailFollowCases : public ::testing::TestWithParam<Case> {};

TEST_P(TailFollowCases, Decides)
{
    const Case& c = GetParam();
    TailFollow follow = c.start;
    Frame previous = c.first;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        EXPECT_EQ(follow.update(previous, c.steps[i].next, c.steps[i].byHand), c.steps[i].expected)
            << c.name << ", reading " << i;
        previous = c.steps[i].next;
    }
}

std::vector<Step> reflowSteps()
{
    // A 0.6 width change with the offset up by 50 in that reading and each of the next 11:
    // still following; the 12th reading after the change un-follows.
    std::vector<Step> steps;
    double offset = 1000;
    steps.push_back({at(offset -= 50, 2000, 700.6), ByHand::No, true});
    for (int i = 0; i < 11; ++i)
        steps.push_back({at(offset -= 50, 2000, 700.6), ByHand::No, true});
    steps.push_back({at(offset -= 50, 2000, 700.6), ByHand::No, false});
    return steps;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Table, TailFollowCases,
    ::testing::Values(
        Case{"40 from the bottom follows", TailFollow{false, false, false, 0}, at(1000), {{at(1460), ByHand::No, true}}},
        Case{"40.5 from the bottom does not by itself", TailFollow{false, false, false, 0}, at(1000),
             {{at(1459.5), ByHand::No, false}}},
        Case{"past the end follows even scrolling up", TailFollow{false, false, false, 0}, at(1600),
             {{at(1550), ByHand::Yes, true}}},
        Case{"not a number follows", TailFollow{false, false, false, 0}, at(1000), {{at(kNaN), ByHand::No, true}}},
        Case{"width change blocks for 11 readings", TailFollow{}, at(1000), reflowSteps()},
        Case{"width change of exactly 0.5 is none", TailFollow{}, at(1000), {{at(950, 2000, 700.5), ByHand::No, false}}},
        Case{"by hand overrides re-flow", TailFollow{true, false, false, 5}, at(1000), {{at(800, 2000, 720), ByHand::Yes, false}}},
        Case{"shrinking content keeps following", TailFollow{}, at(1000), {{at(950, 1990), ByHand::No, true}}},
        Case{"up by exactly 1 keeps following", TailFollow{}, at(1000), {{at(999), ByHand::No, true}}},
        Case{"up by more than 1 un-follows", TailFollow{}, at(1000), {{at(998.9), ByHand::No, false}}},
        Case{"reading after a height change waits", TailFollow{}, at(1000),
             {{at(1000, 2100), ByHand::No, true}, {at(970, 2100), ByHand::No, true}}},
        Case{"reading after a height change that grew again un-follows", TailFollow{}, at(1000),
             {{at(1000, 2100), ByHand::No, true}, {at(970, 2200), ByHand::No, false}}},
        Case{"height change now alone un-follows", TailFollow{}, at(1000), {{at(970, 2100), ByHand::No, false}}}));

TEST(TailFollow, PinnedAnswersFalseAndChangesNothing)
{
    TailFollow follow{true, true, true, 7};
    const TailFollow before = follow;
    EXPECT_FALSE(follow.update(at(1000), at(1500, 2100, 900), ByHand::Yes));
    EXPECT_FALSE(follow.update(at(1000), at(kNaN), ByHand::No));
    EXPECT_EQ(follow, before);
}

TEST(TailFollow, StartsFollowingAndComparesEveryField)
{
    EXPECT_EQ(TailFollow{}, (TailFollow{true, false, false, 0}));
    EXPECT_NE(TailFollow{}, (TailFollow{true, false, false, 1}));
    EXPECT_NE(at(1), at(1, 2000, 701));
}

} // namespace
} // namespace orvane
