/*
 * Checks three pure placement functions with tables of rectangles: one moves a popup back onto its
 * screen, one holds a panel inside its window and then the screen, one centres a new window and
 * trims it to fit. Each table row is a label, the inputs and the expected result, and the label is
 * printed when the row fails. An empty QRect stands for a screen or window that isn't known, and
 * that limit is then not applied.
 */
#include "kit/PopupPlacement.h"

#include <gtest/gtest.h>

namespace orvane::kit {
namespace {

// Far edges are origin plus size: a 300 wide popup on a 1400 wide screen can start at 1100 at
// most. A popup larger than the screen can't satisfy both edges, so the left or top one wins: 1400
// - 1600 gives -200, which is raised to 0.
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

TEST(PopupPlacement, APanelStaysInsideItsWindowWhereTheWindowHasRoomForIt)
{
    const QRect screen(0, 0, 1600, 1000);
    // This window ends at x = 1530 and y = 930, inside the screen, so a 340 by 420 panel is held
    // to 1190 and 510 by the window, not by the screen's 1260 and 580.
    const QRect window(40, 30, 1490, 900);
    struct Case {
        const char* what;
        QRect wanted;
        QRect window;
        QPoint expected;
    };
    const Case cases[] = {
        {"inside the window", QRect(600, 80, 340, 420), window, QPoint(600, 80)},
        // A toolbar button at the window's right edge: the panel under it, centred on it.
        {"past the window's right edge", QRect(1393, 80, 340, 420), window, QPoint(1190, 80)},
        {"past the window's left edge", QRect(10, 80, 340, 420), window, QPoint(40, 80)},
        {"past the window's bottom", QRect(600, 700, 340, 420), window, QPoint(600, 510)},
        {"above the window's top", QRect(600, 0, 340, 420), window, QPoint(600, 30)},
        // Wider than the window: only the screen keeps it.
        {"wider than the window", QRect(1400, 80, 340, 420), QRect(1300, 30, 200, 60), QPoint(1260, 80)},
        {"taller than the window", QRect(1320, 40, 150, 420), QRect(1300, 30, 200, 60), QPoint(1320, 40)},
        // The screen wins over a window that stands partly off it.
        {"a window past the screen", QRect(1500, 80, 340, 420), QRect(1200, 30, 900, 900), QPoint(1260, 80)},
        {"no window known", QRect(1393, 80, 340, 420), QRect(), QPoint(1260, 80)},
    };
    for (const Case& c : cases) {
        const QPoint placed = keptInWindow(c.wanted, c.window, screen);
        EXPECT_EQ(placed, c.expected) << c.what;
        // Holds for rows whose panel fits the screen; a row with a larger panel would fail here
        // even when placed as expected.
        EXPECT_TRUE(screen.contains(QRect(placed, c.wanted.size()))) << c.what;
    }
}

TEST(PopupPlacement, AWindowOpensInTheMiddleOfTheScreenAndWholeOnIt)
{
    // The top edge at 24 shows whether the origin is added: 24 + (976 - 560) / 2 = 232.
    const QRect screen(0, 24, 1600, 976);
    struct Case {
        const char* what;
        QSize size;
        QRect screen;
        QRect expected;
    };
    const Case cases[] = {
        {"smaller than the screen", QSize(480, 560), screen, QRect(560, 232, 480, 560)},
        {"taller than the screen", QSize(480, 1400), screen, QRect(560, 24, 480, 976)},
        {"larger than the screen", QSize(2000, 1400), screen, QRect(0, 24, 1600, 976)},
        {"on a second screen", QSize(400, 300), QRect(1600, 0, 1200, 800), QRect(2000, 250, 400, 300)},
        {"no screen known", QSize(400, 300), QRect(), QRect(0, 0, 400, 300)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centredOnScreen(c.size, c.screen), c.expected) << c.what;
        // A default QRect is not valid and contains nothing, so the row without a screen is left
        // out.
        if (c.screen.isValid())
            EXPECT_TRUE(c.screen.contains(centredOnScreen(c.size, c.screen))) << c.what;
    }
}

} // namespace
} // namespace orvane::kit
