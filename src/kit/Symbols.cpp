#include "kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane::kit {

QColor blendColors(const QColor& from, const QColor& to, qreal fraction)
{
    const qreal f = std::clamp(fraction, 0.0, 1.0);
    const auto mix = [f](float a, float b) { return a + (b - a) * float(f); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                            mix(from.alphaF(), to.alphaF()));
}

namespace {

QPainterPath checkStroke(const QRectF& s, qreal inset)
{
    QPainterPath tick;
    tick.moveTo(s.left() + s.width() * (0.27 + inset), s.top() + s.height() * 0.52);
    tick.lineTo(s.left() + s.width() * 0.44, s.top() + s.height() * (0.68 - inset / 2));
    tick.lineTo(s.left() + s.width() * (0.74 - inset), s.top() + s.height() * (0.34 + inset));
    return tick;
}

} // namespace

void paintSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color)
{
    const qreal side = std::min(box.width(), box.height());
    const QRectF s(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = std::max(1.2, side * 0.11);
    QPen pen(color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (symbol) {
    case Symbol::CheckmarkCircleFill:
    case Symbol::InfoCircleFill: {
        // A filled disc with the mark cut out of it.
        QPainterPath disc;
        disc.addEllipse(s.adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04));
        QPainterPath cut;
        if (symbol == Symbol::CheckmarkCircleFill) {
            QPainterPathStroker stroker;
            stroker.setWidth(side * 0.12);
            stroker.setCapStyle(Qt::RoundCap);
            stroker.setJoinStyle(Qt::RoundJoin);
            cut = stroker.createStroke(checkStroke(s, 0.02));
        } else {
            cut.addEllipse(QPointF(s.center().x(), s.top() + side * 0.3), side * 0.075, side * 0.075);
            cut.addRoundedRect(QRectF(s.center().x() - side * 0.06, s.top() + side * 0.43, side * 0.12, side * 0.34), side * 0.05,
                               side * 0.05);
        }
        painter.fillPath(disc.subtracted(cut), color);
        break;
    }
    case Symbol::ExclamationTriangleFill: {
        QPainterPath triangle;
        triangle.moveTo(s.center().x(), s.top() + side * 0.06);
        triangle.lineTo(s.right() - side * 0.03, s.bottom() - side * 0.1);
        triangle.lineTo(s.left() + side * 0.03, s.bottom() - side * 0.1);
        triangle.closeSubpath();
        QPainterPathStroker rounder;
        rounder.setWidth(side * 0.08);
        rounder.setJoinStyle(Qt::RoundJoin);
        triangle = triangle.united(rounder.createStroke(triangle));
        QPainterPath cut;
        cut.addRoundedRect(QRectF(s.center().x() - side * 0.055, s.top() + side * 0.33, side * 0.11, side * 0.3), side * 0.05,
                           side * 0.05);
        cut.addEllipse(QPointF(s.center().x(), s.top() + side * 0.73), side * 0.065, side * 0.065);
        painter.fillPath(triangle.subtracted(cut), color);
        break;
    }
    case Symbol::XMark:
        painter.setPen(pen);
        painter.drawLine(QPointF(s.left() + side * 0.2, s.top() + side * 0.2), QPointF(s.right() - side * 0.2, s.bottom() - side * 0.2));
        painter.drawLine(QPointF(s.right() - side * 0.2, s.top() + side * 0.2), QPointF(s.left() + side * 0.2, s.bottom() - side * 0.2));
        break;
    case Symbol::Checkmark:
        painter.setPen(pen);
        painter.drawPath(checkStroke(s, -0.1));
        break;
    case Symbol::DocOnDoc: {
        pen.setWidthF(std::max(1.0, side * 0.08));
        painter.setPen(pen);
        const qreal r = side * 0.1;
        painter.drawRoundedRect(QRectF(s.left() + side * 0.32, s.top() + side * 0.08, side * 0.54, side * 0.64), r, r);
        painter.drawRoundedRect(QRectF(s.left() + side * 0.14, s.top() + side * 0.28, side * 0.54, side * 0.64), r, r);
        break;
    }
    }
    painter.restore();
}

} // namespace orvane::kit
