#include "kit/PopupPlacement.h"

#include <gtest/gtest.h>

namespace orvane::kit {
namespace {

TEST(PopupPlacement, APopupIsMovedTheLeastThatKeepsItWholeOnTheScreen)
{
    const QRect screen(0, 0, 1400, 900);
    struct Case {
        const char* what;
        QRect wanted;
        QPoint expected;
    };
    const Case cases[] = {
        {"fits where wanted", QRect(100, 50, 300, 400), QPoint(100, 50)},
        {"past the right edge", QRect(1250, 50, 300, 400), QPoint(1100, 50)},
        {"past the left edge", QRect(-40, 50, 300, 400), QPoint(0, 50)},
        {"past the bottom", QRect(100, 700, 300, 400), QPoint(100, 500)},
        {"above the top", QRect(100, -30, 300, 400), QPoint(100, 0)},
        {"wider than the screen", QRect(200, 50, 1600, 400), QPoint(0, 50)},
        {"taller than the screen", QRect(100, 300, 300, 1000), QPoint(100, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keptOnScreen(c.wanted, screen), c.expected) << c.what;
    // A second screen to the right keeps its own edges.
    EXPECT_EQ(keptOnScreen(QRect(2700, 10, 300, 200), QRect(1400, 0, 1400, 900)), QPoint(2500, 10));
    // No screen known: where it was wanted.
    EXPECT_EQ(keptOnScreen(QRect(2700, 10, 300, 200), QRect()), QPoint(2700, 10));
}

} // namespace
} // namespace orvane::kit
