#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace orvane::kit {

// The top-left corner for a popup wanted at `wanted`, moved the least so it stays whole on
// `screen`; one larger than the screen keeps its top-left corner on it.
[[nodiscard]] QPoint keptOnScreen(const QRect& wanted, const QRect& screen);

// Moves `popup` (sized already) to `topLeft`, kept whole on the available area of the screen
// that holds `anchor`, and shows it. A toolbar button at the window's edge would otherwise put
// half its panel off the screen.
void showPopupAt(QWidget* popup, QPoint topLeft, const QWidget* anchor);

} // namespace orvane::kit
