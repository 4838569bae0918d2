#pragma once

#include "kit/Theme.h"

#include <QFont>

class QLabel;
class QString;
class QWidget;

namespace orvane::kit {

// A label that shows its text as given (never as rich text), in the theme's font and one of its
// colours, recoloured when the scheme changes.
[[nodiscard]] QLabel* plainLabel(const QString& text, qreal pixels, QFont::Weight weight, const ThemeColor& color,
                                 QWidget* parent);

} // namespace orvane::kit
