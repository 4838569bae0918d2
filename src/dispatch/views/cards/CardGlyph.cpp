/*
 * Looks its symbol up by name at each paint and draws it in the theme colour of that moment.
 */
#include "dispatch/views/cards/CardGlyph.h"

#include "dispatch/views/cards/CardLook.h"
#include "kit/Symbols.h"

#include <QPainter>

namespace orvane {

CardGlyph::CardGlyph(const QString& name, kit::ThemeColor color, int size, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_color(std::move(color))
    , m_size(size)
{
    setFixedSize(size, size);
    // Clicks pass through to the widget beneath, so a mark never swallows them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardGlyph::paintEvent(QPaintEvent*)
{
    const auto symbol = cardlook::kitSymbol(m_name);
    if (!symbol)
        return;
    QPainter p(this);
    kit::paintSymbol(p, *symbol, QRectF(rect()).adjusted(1, 1, -1, -1), m_color.now());
}

} // namespace orvane
