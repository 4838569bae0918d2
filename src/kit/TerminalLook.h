#pragma once

#include <QFont>

class QAbstractScrollArea;
class QWidget;

namespace orvane::kit::terminal {

// The dark terminal look of the task diagnostics' panes and of every diff shown, in light and dark
// appearance alike: the field with its faint border and round corners, and the monospaced text.
constexpr int kTerminalRadius = 10;
constexpr int kTerminalPadding = 10;

// Paints the field over the whole widget; call from its paint event.
void paintTerminalField(QWidget& widget);
[[nodiscard]] QFont terminalFont();
// A text view drawn on the field: no frame or fill of its own, the padding inside its document.
void onTerminalField(QAbstractScrollArea& view);

} // namespace orvane::kit::terminal
