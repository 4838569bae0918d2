#pragma once

#include "kit/Cards.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QString>

#include <optional>

class QAbstractScrollArea;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace orvane {

struct GuaranteeLine;
struct IssueLine;

// The pieces the step, connection and checks inspectors are made of.
namespace inspectorparts {

// A plain text that wraps over as many lines as it needs.
[[nodiscard]] QLabel* wrappingText(const QString& text, qreal pixels, const kit::ThemeColor& color, QWidget* parent);
// A symbol before a wrapping text, both in one colour, aligned to the top.
[[nodiscard]] QWidget* markedText(kit::Symbol symbol, const kit::ThemeColor& color, const QString& text, qreal pixels,
                                  QWidget* parent);
// A finding: the octagon in red for an error, the triangle in amber for anything else.
[[nodiscard]] QWidget* issueText(const IssueLine& issue, const kit::ThemeColor& textColor, QWidget* parent);
[[nodiscard]] QWidget* guaranteeText(const GuaranteeLine& guarantee, QWidget* parent);
// A column without margins; its layout is the widget's.
[[nodiscard]] QWidget* column(int spacing, QWidget* parent);
[[nodiscard]] QVBoxLayout* columnOf(QWidget* column);
// The border of a box that has none.
[[nodiscard]] const kit::ThemeColor& noBorder();
// A text view on a rounded fill of radius 7, padded 6, without a frame or fill of its own.
[[nodiscard]] kit::Card* textBox(QAbstractScrollArea* view, const kit::ThemeColor& fill, const kit::ThemeColor& border,
                                 QWidget* parent);
// Takes a rebuilt part off the screen at once and deletes it once the event that caused the
// rebuild is over: that may be a click on one of its own buttons.
void retire(QWidget* part);
// The symbol of a module category, as the palette and the step cards show it.
[[nodiscard]] std::optional<kit::Symbol> categorySymbol(const QString& category);

} // namespace inspectorparts

} // namespace orvane
