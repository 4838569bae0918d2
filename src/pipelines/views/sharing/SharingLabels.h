#pragma once

#include "kit/PlainLabel.h"
#include "kit/Theme.h"

#include "kit/Symbols.h"

#include <QLabel>
#include <QPainter>

namespace orvane::sharing {

// A plain, wrapping text of the sheets in the theme's font and one of its colours.
[[nodiscard]] inline QLabel* textLabel(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color,
                                       QWidget* parent)
{
    QLabel* label = kit::plainLabel(text, pixels, weight, color, parent);
    label->setWordWrap(true);
    return label;
}

// One of the kit's symbols, square, in a theme colour.
class SymbolMark final : public QWidget {
public:
    SymbolMark(kit::Symbol symbol, int size, kit::ThemeColor color, QWidget* parent)
        : QWidget(parent), m_symbol(symbol), m_color(std::move(color))
    {
        setFixedSize(size, size);
    }
    [[nodiscard]] kit::Symbol symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        kit::paintSymbol(painter, m_symbol, QRectF(rect()), m_color.now());
    }

private:
    kit::Symbol m_symbol;
    kit::ThemeColor m_color;
};

} // namespace orvane::sharing
