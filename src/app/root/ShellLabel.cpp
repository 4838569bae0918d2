/*
 * Starts the label with eliding off, then applies the theme font and colour.
 */
#include "app/root/ShellLabel.h"

namespace orvane::app {

ShellLabel::ShellLabel(qreal pixels, QFont::Weight weight, kit::ThemeColor color, QWidget* parent)
    : kit::ElidedLabel(Qt::ElideNone, parent)
{
    setFont(kit::fonts::themeFont(pixels, weight));
    setColor(std::move(color));
}

} // namespace orvane::app
