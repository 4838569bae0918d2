#include "kit/SoftShadow.h"

#include <QPainter>

namespace orvane::kit {

void paintSoftShadow(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal blur, QPointF offset)
{
    if (color.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int layers = std::max(1, int(blur));
    // Each layer adds a share of the colour; the inner layers overlap, so the shadow is
    // densest at the edge and fades to nothing at the blur's reach.
    const qreal share = color.alphaF() * 2.0 / (layers + 1);
    for (int i = layers; i >= 1; --i) {
        const qreal spread = blur * (qreal(i) / layers) - blur / 2;
        QColor c = color;
        c.setAlphaF(float(share * (1.0 - qreal(i - 1) / layers)));
        painter.setBrush(c);
        const QRectF r = rect.translated(offset).adjusted(-spread, -spread, spread, spread);
        const qreal rr = std::max(0.0, radius + spread);
        if (r.width() > 0 && r.height() > 0)
            painter.drawRoundedRect(r, rr, rr);
    }
    painter.restore();
}

QMarginsF shadowReach(qreal blur, QPointF offset)
{
    const qreal reach = blur / 2;
    return {std::max(0.0, reach - offset.x()), std::max(0.0, reach - offset.y()), std::max(0.0, reach + offset.x()),
            std::max(0.0, reach + offset.y())};
}

} // namespace orvane::kit
