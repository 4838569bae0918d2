#include "kit/IndicatorStyle.h"

#include "kit/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace orvane::kit {

IndicatorStyle::IndicatorStyle(QStyle* base)
    : QProxyStyle(base)
{
}

void IndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if ((element != PE_IndicatorCheckBox && element != PE_IndicatorItemViewItemCheck) || !option || !painter) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const bool on = option->state & State_On;
    const bool partly = option->state & State_NoChange;
    const bool enabled = option->state & State_Enabled;
    const bool hovered = enabled && (option->state & State_MouseOver);
    const QRectF box = QRectF(option->rect).adjusted(1.5, 1.5, -1.5, -1.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setOpacity(painter->opacity() * (enabled ? 1.0 : 0.4));
    const bool filled = on || partly;
    painter->setPen(QPen(filled ? colors::accent().now() : (hovered ? colors::textSecondary() : colors::textFaint()).now(), 1));
    painter->setBrush(filled ? colors::accent().now() : colors::panel().now());
    painter->drawRoundedRect(box, 3, 3);
    if (filled) {
        QPen mark(colors::onAccent().now(), 1.6);
        mark.setCapStyle(Qt::RoundCap);
        mark.setJoinStyle(Qt::RoundJoin);
        painter->setPen(mark);
        painter->setBrush(Qt::NoBrush);
        const QRectF in = box.adjusted(box.width() * 0.22, box.height() * 0.22, -box.width() * 0.22, -box.height() * 0.22);
        if (partly && !on) {
            painter->drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
        } else {
            QPainterPath tick;
            tick.moveTo(in.left(), in.top() + in.height() * 0.55);
            tick.lineTo(in.left() + in.width() * 0.38, in.bottom());
            tick.lineTo(in.right(), in.top());
            painter->drawPath(tick);
        }
    }
    painter->restore();
}

} // namespace orvane::kit
