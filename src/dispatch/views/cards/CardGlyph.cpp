#include "dispatch/views/cards/CardGlyph.h"

#include "dispatch/views/cards/CardLook.h"
#include "kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane {

CardGlyph::CardGlyph(const QString& name, kit::ThemeColor color, int size, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_color(std::move(color))
    , m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CardGlyph::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.now();
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (const auto symbol = cardlook::kitSymbol(m_name)) {
        kit::paintSymbol(p, *symbol, box, color);
        return;
    }
    const QPointF c = box.center();
    const qreal r = box.width() / 2;
    if (m_name == QStringLiteral("circle")) {
        p.setPen(QPen(color, 1.2));
        p.drawEllipse(c, r - 0.6, r - 0.6);
    } else if (m_name == QStringLiteral("circle.fill")) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(c, r * 0.7, r * 0.7);
    } else if (m_name == QStringLiteral("pause.fill") || m_name == QStringLiteral("pause.circle")) {
        const bool ring = m_name == QStringLiteral("pause.circle");
        if (ring) {
            p.setPen(QPen(color, 1.2));
            p.drawEllipse(c, r - 0.6, r - 0.6);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const qreal h = ring ? r : r * 1.5;
        const qreal w = h / 3.5;
        p.drawRoundedRect(QRectF(c.x() - w * 1.4, c.y() - h / 2, w, h), w / 3, w / 3);
        p.drawRoundedRect(QRectF(c.x() + w * 0.4, c.y() - h / 2, w, h), w / 3, w / 3);
    } else if (m_name == QStringLiteral("square.grid.2x2")) {
        p.setPen(QPen(color, 1.1));
        const qreal s = r * 0.8;
        for (const QPointF& o : {QPointF(-1, -1), QPointF(0.15, -1), QPointF(-1, 0.15), QPointF(0.15, 0.15)})
            p.drawRoundedRect(QRectF(c.x() + o.x() * s, c.y() + o.y() * s, s * 0.85, s * 0.85), 1.2, 1.2);
    } else {
        // "questionmark", "quote.opening" and anything else: the mark as a letter.
        const QString letter = m_name == QStringLiteral("quote.opening") ? QStringLiteral("\u201C") : QStringLiteral("?");
        QFont font = kit::fonts::themeFont(box.height() * (letter == QStringLiteral("?") ? 1.1 : 1.5), QFont::Bold);
        p.setFont(font);
        p.setPen(color);
        p.drawText(rect(), Qt::AlignCenter, letter);
    }
}

} // namespace orvane
