#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace orvane::kit {

// The top-left corner for a popup wanted at `wanted`, moved the least so it stays whole on
// `screen`; one larger than the screen keeps its top-left corner on it.
[[nodiscard]] QPoint keptOnScreen(const QRect& wanted, const QRect& screen);

// As `keptOnScreen`, and moved the least so it also stays inside `window` along each
// direction the window has room for it: a panel opens over its window, not past its edge.
[[nodiscard]] QPoint keptInWindow(const QRect& wanted, const QRect& window, const QRect& screen);

// Where a window of `size` opens by itself: in the middle of `screen`, no larger than it.
[[nodiscard]] QRect centredOnScreen(QSize size, const QRect& screen);

// Moves `popup` (sized already) to `topLeft`, kept whole inside the window of `anchor` where
// it fits there and on the available area of the screen that holds `anchor`, and shows it. A
// toolbar button at the window's edge would otherwise put half its panel off the window.
void showPopupAt(QWidget* popup, QPoint topLeft, const QWidget* anchor);

} // namespace orvane::kit
