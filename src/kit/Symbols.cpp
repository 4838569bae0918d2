/*
 * Draws the kit's icons as vector shapes in one colour, and blends two colours. paintSymbol fits a
 * centred square into the caller's box and places the shapes by fractions of its side, so an icon
 * scales with its box. Solid icons are filled paths with their inner marks subtracted, so the
 * background shows through; line icons are stroked with a pen that has a minimum width. The
 * helpers either return a path for the caller to stroke, fill or cut with, or draw at once and may
 * leave the painter's pen and brush changed, which paintSymbol's save and restore contain.
 */
#include "kit/Symbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace orvane::kit {

// Mixes the four channels, alpha included, linearly and without premultiplying. The fraction is
// clamped first, so one that overshoots, such as 1.1, gives `to`, and the channels stay between
// the two ends. From alpha 0 to alpha 1, a fraction of 0.25 gives alpha 0.25.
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

// The triangle of the warning marks, its corners rounded.
QPainterPath warningTriangle(const QRectF& s, qreal side)
{
    // The path itself has sharp corners. The rounding comes from the callers: the filled mark
    // unites it with its own stroke, the outlined mark uses a round-join pen. `side` comes apart
    // from `s` because the outlined mark passes a box slightly taller than it is wide.
    QPainterPath triangle;
    triangle.moveTo(s.center().x(), s.top() + side * 0.06);
    triangle.lineTo(s.right() - side * 0.03, s.bottom() - side * 0.1);
    triangle.lineTo(s.left() + side * 0.03, s.bottom() - side * 0.1);
    triangle.closeSubpath();
    return triangle;
}

// The bar and dot of an exclamation mark inside the warning triangle.
QPainterPath warningMark(const QRectF& s, qreal side)
{
    // The bar runs from 0.33 to 0.63 of the side and the dot from 0.665 to 0.795, so the two don't
    // touch and the path works both for cutting out and for filling.
    QPainterPath mark;
    mark.addRoundedRect(QRectF(s.center().x() - side * 0.055, s.top() + side * 0.33, side * 0.11, side * 0.3), side * 0.05,
                        side * 0.05);
    mark.addEllipse(QPointF(s.center().x(), s.top() + side * 0.73), side * 0.065, side * 0.065);
    return mark;
}

// A speech bubble with its tail at the lower left, inside `box`.
QPainterPath speechBubble(const QRectF& box)
{
    const qreal r = box.height() * 0.32;
    QPainterPath bubble;
    // The body takes the upper 78 % of the box, while the tail's tip touches the bottom edge. For
    // a box 100 high the body ends at 78 and its corner radius is 32.
    bubble.addRoundedRect(QRectF(box.left(), box.top(), box.width(), box.height() * 0.78), r, r);
    QPainterPath tail;
    tail.moveTo(box.left() + box.width() * 0.2, box.top() + box.height() * 0.7);
    tail.lineTo(box.left() + box.width() * 0.14, box.bottom());
    tail.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.74);
    tail.closeSubpath();
    // The tail's upper corners lie at 0.7 and 0.74 of the height, inside the body, so the union
    // gives one outline. Added as a plain second subpath, the tail would show its upper edge
    // across the bubble when stroked.
    return bubble.united(tail);
}

// The hook and dot of a question mark in `box`, as a path to stroke and a dot to fill.
void questionMark(QPainter& painter, const QRectF& box, const QPen& pen, const QColor& color)
{
    // Two curves make the hook: the first climbs over the top to the right side, the second falls
    // back to the middle at 0.66 of the height. The second starts at the first one's end point, so
    // moving that point reshapes both.
    QPainterPath hook;
    const qreal w = box.width();
    const qreal h = box.height();
    hook.moveTo(box.left() + w * 0.18, box.top() + h * 0.3);
    hook.cubicTo(box.left() + w * 0.18, box.top() - h * 0.02, box.right() - w * 0.1, box.top() - h * 0.02, box.right() - w * 0.12,
                 box.top() + h * 0.3);
    hook.cubicTo(box.right() - w * 0.14, box.top() + h * 0.46, box.center().x(), box.top() + h * 0.48, box.center().x(),
                 box.top() + h * 0.66);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(hook);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // The dot's size follows the pen: its radius is 0.62 of the pen's width and its centre lies
    // half a width above the box's bottom. With a pen 2 wide it is 2.48 across and reaches 0.24
    // below the box, so the callers leave some room there.
    painter.drawEllipse(QPointF(box.center().x(), box.bottom() - pen.widthF() * 0.5), pen.widthF() * 0.62, pen.widthF() * 0.62);
}

// Two bars of a pause mark, `h` high, about the centre `c`.
void pauseBars(QPainter& painter, const QPointF& c, qreal h, const QColor& color)
{
    // Bars and gap both come from this width: the bars cover 0.4 to 1.4 of it on either side of
    // the centre. At a height of 16 it is 5, which gives a gap of 4 and a mark 14 across.
    const qreal w = h / 3.2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(c.x() - w * 1.4, c.y() - h / 2, w, h), w / 3, w / 3);
    painter.drawRoundedRect(QRectF(c.x() + w * 0.4, c.y() - h / 2, w, h), w / 3, w / 3);
}

// A small arrowhead at `tip` pointing along `angle` (degrees, 0 to the right, counter-clockwise).
void arrowHead(QPainter& painter, const QPointF& tip, qreal angle, qreal length)
{
    // `back` is the opposite direction turned by 0.75 radians, about 43 degrees, to either side.
    // The sine is negated because the painter's y axis points down. At angle 0 both strokes run
    // back to the left of the tip, one above and one below it. They use the painter's current pen,
    // so the caller sets it first.
    const qreal a = angle * std::numbers::pi / 180.0;
    for (const qreal spread : {0.75, -0.75}) {
        const qreal back = a + std::numbers::pi + spread;
        painter.drawLine(tip, tip + QPointF(std::cos(back), -std::sin(back)) * length);
    }
}

} // namespace

void paintSymbol(QPainter& painter, Symbol symbol, const QRectF& box, const QColor& color)
{
    // The icon lives in the largest square centred in the box, so it is never stretched: a box of
    // 30 by 20 gives a side of 20 with 5 left free on either hand. Positions in the comments below
    // are fractions of this square, from 0, 0 at its upper left to 1, 1 at its lower right.
    const qreal side = std::min(box.width(), box.height());
    const QRectF s(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    // Pen, brush and antialiasing changed below are undone by the restore after the switch. Each
    // case therefore has to end in break: a return from inside would leave the caller's painter
    // with an unmatched save.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Keeps thin lines visible in small boxes: a side of 20 gives 2.2, while a side of 10 would
    // give 1.1 and gets 1.2. Several cases set a width of their own, again with a lower limit.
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
            // Subtraction works on areas, so the tick is first turned from a line into the outline
            // of its stroke, 0.12 of the side wide with round ends. Subtracted as it is, the open
            // tick would count as the thin triangle between its three points.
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
        QPainterPath triangle = warningTriangle(s, side);
        QPainterPathStroker rounder;
        rounder.setWidth(side * 0.08);
        rounder.setJoinStyle(Qt::RoundJoin);
        // The stroke's path covers only a band along the edges, so it is united with the triangle
        // to get a solid shape. The band adds 0.04 of the side outwards and its round joins round
        // the corners. The mark is cut afterwards, so its size doesn't depend on the band.
        triangle = triangle.united(rounder.createStroke(triangle));
        painter.fillPath(triangle.subtracted(warningMark(s, side)), color);
        break;
    }
    case Symbol::ExclamationOctagonFill: {
        QPainterPath octagon;
        const qreal r = side * 0.47;
        for (int i = 0; i < 8; ++i) {
            // The half step puts the first corner at 22.5 degrees and the others 45 apart, which
            // gives a flat top, bottom and sides. Without it the octagon would stand on a corner.
            const qreal a = (i + 0.5) * M_PI / 4;
            const QPointF corner = s.center() + QPointF(std::cos(a), std::sin(a)) * r;
            if (i == 0)
                octagon.moveTo(corner);
            else
                octagon.lineTo(corner);
        }
        octagon.closeSubpath();
        QPainterPath cut;
        cut.addRoundedRect(QRectF(s.center().x() - side * 0.055, s.top() + side * 0.22, side * 0.11, side * 0.36), side * 0.05,
                           side * 0.05);
        cut.addEllipse(QPointF(s.center().x(), s.top() + side * 0.72), side * 0.065, side * 0.065);
        painter.fillPath(octagon.subtracted(cut), color);
        break;
    }
    case Symbol::Minus:
        painter.setPen(pen);
        painter.drawLine(QPointF(s.left() + side * 0.18, s.center().y()), QPointF(s.right() - side * 0.18, s.center().y()));
        break;
    case Symbol::ArrowsOutward: {
        // Two arrows pointing away from the centre, to the upper left and the lower right.
        painter.setPen(pen);
        const qreal a = side * 0.14, b = side * 0.86, head = side * 0.3;
        painter.drawLine(QPointF(s.left() + a, s.top() + a), QPointF(s.left() + side * 0.42, s.top() + side * 0.42));
        painter.drawLine(QPointF(s.left() + b, s.top() + b), QPointF(s.left() + side * 0.58, s.top() + side * 0.58));
        const QPointF ul(s.left() + a, s.top() + a), lr(s.left() + b, s.top() + b);
        // One polyline through the tip rather than two lines, so the corner gets the pen's round
        // join. The legs run along the axes towards the square's middle: right and down from the
        // upper left tip, left and up from the lower right one.
        painter.drawPolyline(QPolygonF{ul + QPointF(head, 0), ul, ul + QPointF(0, head)});
        painter.drawPolyline(QPolygonF{lr - QPointF(head, 0), lr, lr - QPointF(0, head)});
        break;
    }
    case Symbol::XMark:
        painter.setPen(pen);
        painter.drawLine(QPointF(s.left() + side * 0.2, s.top() + side * 0.2), QPointF(s.right() - side * 0.2, s.bottom() - side * 0.2));
        painter.drawLine(QPointF(s.right() - side * 0.2, s.top() + side * 0.2), QPointF(s.left() + side * 0.2, s.bottom() - side * 0.2));
        break;
    case Symbol::Checkmark:
        painter.setPen(pen);
        // The negative inset enlarges the tick, since no disc surrounds it here: it spans 0.17 to
        // 0.84 across and 0.24 to 0.73 down.
        painter.drawPath(checkStroke(s, -0.1));
        break;
    case Symbol::XMarkOctagon: {
        pen.setWidthF(std::max(1.0, side * 0.09));
        painter.setPen(pen);
        QPolygonF octagon;
        for (int corner = 0; corner < 8; ++corner) {
            const qreal angle = (22.5 + 45.0 * corner) * std::numbers::pi / 180.0;
            octagon << QPointF(s.center().x() + std::cos(angle) * side * 0.42, s.center().y() + std::sin(angle) * side * 0.42);
        }
        painter.drawPolygon(octagon);
        const qreal arm = side * 0.15;
        painter.drawLine(s.center() + QPointF(-arm, -arm), s.center() + QPointF(arm, arm));
        painter.drawLine(s.center() + QPointF(arm, -arm), s.center() + QPointF(-arm, arm));
        break;
    }
    case Symbol::CheckmarkShield:
    case Symbol::ExclamationShield: {
        pen.setWidthF(std::max(1.0, side * 0.09));
        painter.setPen(pen);
        QPainterPath shield;
        shield.moveTo(s.center().x(), s.top() + side * 0.08);
        shield.lineTo(s.right() - side * 0.16, s.top() + side * 0.22);
        // Right side of the shield, down to the point at 0.92. The curve after it is this one
        // mirrored, with its control points in reverse order because it runs back up; change the
        // two together or the shield turns lopsided.
        shield.cubicTo(s.right() - side * 0.16, s.top() + side * 0.6, s.center().x() + side * 0.12, s.bottom() - side * 0.16,
                       s.center().x(), s.bottom() - side * 0.08);
        shield.cubicTo(s.center().x() - side * 0.12, s.bottom() - side * 0.16, s.left() + side * 0.16, s.top() + side * 0.6,
                       s.left() + side * 0.16, s.top() + side * 0.22);
        shield.closeSubpath();
        painter.drawPath(shield);
        if (symbol == Symbol::CheckmarkShield) {
            painter.drawPath(checkStroke(s, 0.05));
        } else {
            painter.drawLine(QPointF(s.center().x(), s.top() + side * 0.3), QPointF(s.center().x(), s.top() + side * 0.55));
            // The dot is filled without a pen, so it keeps its radius of 0.05; with the pen still
            // on it would grow by half the line's width.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            painter.drawEllipse(QPointF(s.center().x(), s.top() + side * 0.68), side * 0.05, side * 0.05);
        }
        break;
    }
    case Symbol::Trash: {
        pen.setWidthF(std::max(1.0, side * 0.09));
        painter.setPen(pen);
        painter.drawLine(QPointF(s.left() + side * 0.14, s.top() + side * 0.24), QPointF(s.right() - side * 0.14, s.top() + side * 0.24));
        painter.drawLine(QPointF(s.left() + side * 0.4, s.top() + side * 0.12), QPointF(s.right() - side * 0.4, s.top() + side * 0.12));
        QPainterPath can;
        // The can stays open at the top, where the lid's line at 0.24 already closes it. Its sides
        // lean in, from 0.52 apart at the top to 0.4 at the bottom.
        can.moveTo(s.left() + side * 0.24, s.top() + side * 0.24);
        can.lineTo(s.left() + side * 0.3, s.bottom() - side * 0.1);
        can.lineTo(s.right() - side * 0.3, s.bottom() - side * 0.1);
        can.lineTo(s.right() - side * 0.24, s.top() + side * 0.24);
        painter.drawPath(can);
        for (qreal x : {0.42, 0.58})
            painter.drawLine(QPointF(s.left() + side * x, s.top() + side * 0.38), QPointF(s.left() + side * x, s.bottom() - side * 0.24));
        break;
    }
    case Symbol::ArrowRight:
        painter.setPen(pen);
        painter.drawLine(QPointF(s.left() + side * 0.14, s.center().y()), QPointF(s.right() - side * 0.16, s.center().y()));
        painter.drawLine(QPointF(s.right() - side * 0.42, s.top() + side * 0.24), QPointF(s.right() - side * 0.16, s.center().y()));
        painter.drawLine(QPointF(s.right() - side * 0.42, s.bottom() - side * 0.24), QPointF(s.right() - side * 0.16, s.center().y()));
        break;
    case Symbol::ArrowUturnBackward: {
        painter.setPen(pen);
        QPainterPath turn;
        turn.moveTo(s.left() + side * 0.2, s.top() + side * 0.34);
        turn.lineTo(s.right() - side * 0.4, s.top() + side * 0.34);
        // The arc's box spans 0.38 to 0.82 across and 0.34 to 0.78 down. The arc starts at the
        // top, 0.6, 0.34, exactly where the line before it ends, and the negative sweep takes it
        // clockwise to the bottom. If the two points differed, arcTo would bridge them with an
        // extra line.
        turn.arcTo(QRectF(s.right() - side * 0.62, s.top() + side * 0.34, side * 0.44, side * 0.44), 90, -180);
        turn.lineTo(s.left() + side * 0.42, s.top() + side * 0.78);
        painter.drawPath(turn);
        painter.drawLine(QPointF(s.left() + side * 0.2, s.top() + side * 0.34), QPointF(s.left() + side * 0.38, s.top() + side * 0.16));
        painter.drawLine(QPointF(s.left() + side * 0.2, s.top() + side * 0.34), QPointF(s.left() + side * 0.38, s.top() + side * 0.52));
        break;
    }
    case Symbol::ArrowUturnForward: {
        // The backward turn, mirrored.
        painter.save();
        // Together with the scale this maps x to left + right - x, a mirror about the square's own
        // vertical axis: with edges at 10 and 30 a point at 14 lands at 26. The translation has to
        // come first, as it is meant in unmirrored coordinates.
        painter.translate(s.left() + s.right(), 0);
        painter.scale(-1, 1);
        // Goes one level deep, since the backward case doesn't call back. `s` is already square,
        // so the inner call finds the same side and centre.
        paintSymbol(painter, Symbol::ArrowUturnBackward, s, color);
        painter.restore();
        break;
    }
    case Symbol::Iphone:
    case Symbol::IphoneRadiowaves:
    case Symbol::IphoneSlash: {
        pen.setWidthF(std::max(1.0, side * 0.08));
        painter.setPen(pen);
        const QRectF body(s.center().x() - side * 0.2, s.top() + side * 0.08, side * 0.4, side * 0.84);
        painter.drawRoundedRect(body, side * 0.08, side * 0.08);
        painter.drawLine(QPointF(body.center().x() - side * 0.06, body.top() + side * 0.1),
                         QPointF(body.center().x() + side * 0.06, body.top() + side * 0.1));
        if (symbol == Symbol::IphoneRadiowaves) {
            for (qreal reach : {0.32, 0.44}) {
                const QRectF arc(s.center().x() - side * reach, s.center().y() - side * reach, side * reach * 2, side * reach * 2);
                // drawArc takes sixteenths of a degree, counted counter-clockwise from the right.
                // This arc covers -40 to 40 degrees and the next one 140 to 220, so the waves open
                // on both sides. Even the smaller radius of 0.32 clears the body, whose half width
                // is 0.2.
                painter.drawArc(arc, -40 * 16, 80 * 16);
                painter.drawArc(arc, 140 * 16, 80 * 16);
            }
        } else if (symbol == Symbol::IphoneSlash) {
            painter.drawLine(QPointF(s.left() + side * 0.14, s.top() + side * 0.12), QPointF(s.right() - side * 0.14, s.bottom() - side * 0.12));
        }
        break;
    }
    case Symbol::AppleLogo: {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        QPainterPath apple;
        apple.addEllipse(QRectF(s.left() + side * 0.16, s.top() + side * 0.3, side * 0.36, side * 0.6));
        apple.addEllipse(QRectF(s.left() + side * 0.48, s.top() + side * 0.3, side * 0.36, side * 0.6));
        // The two lobes overlap between 0.48 and 0.52. With the default odd-even rule that strip
        // would count as outside and stay empty; the winding rule fills it.
        apple.setFillRule(Qt::WindingFill);
        painter.drawPath(apple);
        painter.drawEllipse(QRectF(s.left() + side * 0.5, s.top() + side * 0.06, side * 0.16, side * 0.2));
        break;
    }
    case Symbol::ArrowDownCircle:
    case Symbol::PlayCircle: {
        pen.setWidthF(std::max(1.0, side * 0.08));
        painter.setPen(pen);
        painter.drawEllipse(s.center(), side * 0.42, side * 0.42);
        if (symbol == Symbol::ArrowDownCircle) {
            painter.drawLine(QPointF(s.center().x(), s.top() + side * 0.26), QPointF(s.center().x(), s.bottom() - side * 0.26));
            painter.drawLine(QPointF(s.center().x() - side * 0.16, s.center().y() + side * 0.08), QPointF(s.center().x(), s.bottom() - side * 0.26));
            painter.drawLine(QPointF(s.center().x() + side * 0.16, s.center().y() + side * 0.08), QPointF(s.center().x(), s.bottom() - side * 0.26));
        } else {
            // Set only after the ring is drawn, or the ring would be filled too and swallow the
            // triangle. The triangle reaches 0.1 left and 0.18 right of the centre, which puts its
            // centre of mass almost on the ring's.
            painter.setBrush(color);
            QPainterPath play;
            play.moveTo(s.center().x() - side * 0.1, s.center().y() - side * 0.18);
            play.lineTo(s.center().x() + side * 0.18, s.center().y());
            play.lineTo(s.center().x() - side * 0.1, s.center().y() + side * 0.18);
            play.closeSubpath();
            painter.drawPath(play);
        }
        break;
    }
    case Symbol::PlusSquareOnSquare: {
        pen.setWidthF(std::max(1.0, side * 0.08));
        painter.setPen(pen);
        const qreal r = side * 0.1;
        painter.drawRoundedRect(QRectF(s.left() + side * 0.08, s.top() + side * 0.3, side * 0.6, side * 0.6), r, r);
        painter.drawRoundedRect(QRectF(s.left() + side * 0.32, s.top() + side * 0.08, side * 0.6, side * 0.6), r, r);
        // The plus is centred at 0.62, 0.38, the middle of the upper right square, so the two have
        // to move together.
        painter.drawLine(QPointF(s.left() + side * 0.62, s.top() + side * 0.22), QPointF(s.left() + side * 0.62, s.top() + side * 0.54));
        painter.drawLine(QPointF(s.left() + side * 0.46, s.top() + side * 0.38), QPointF(s.left() + side * 0.78, s.top() + side * 0.38));
        break;
    }
    case Symbol::DocOnDoc: {
        pen.setWidthF(std::max(1.0, side * 0.08));
        painter.setPen(pen);
        const qreal r = side * 0.1;
        painter.drawRoundedRect(QRectF(s.left() + side * 0.32, s.top() + side * 0.08, side * 0.54, side * 0.64), r, r);
        painter.drawRoundedRect(QRectF(s.left() + side * 0.14, s.top() + side * 0.28, side * 0.54, side * 0.64), r, r);
        break;
    }
    case Symbol::MagnifyingGlass: {
        painter.setPen(pen);
        const QRectF lens(s.left() + side * 0.12, s.top() + side * 0.12, side * 0.56, side * 0.56);
        painter.drawEllipse(lens);
        // The lens has its centre at 0.4, 0.4 and a radius of 0.28. The handle starts 0.311 from
        // that centre, just outside the circle but within its stroke, so the two join without the
        // handle showing inside the lens.
        painter.drawLine(QPointF(s.left() + side * 0.62, s.top() + side * 0.62), QPointF(s.right() - side * 0.12, s.bottom() - side * 0.12));
        break;
    }
    case Symbol::SunMax: {
        painter.setPen(pen);
        painter.drawEllipse(s.center(), side * 0.18, side * 0.18);
        for (int i = 0; i < 8; ++i) {
            const qreal a = i * M_PI / 4;
            const QPointF d(std::cos(a), std::sin(a));
            // `d` is a unit vector, so the eight rays have the same length of 0.12. They start at
            // 0.32, clear of the disc's stroke, which ends at 0.235.
            painter.drawLine(s.center() + d * side * 0.32, s.center() + d * side * 0.44);
        }
        break;
    }
    case Symbol::MoonStars: {
        QPainterPath moon;
        moon.addEllipse(QRectF(s.left() + side * 0.08, s.top() + side * 0.2, side * 0.7, side * 0.7));
        QPainterPath bite;
        bite.addEllipse(QRectF(s.left() + side * 0.3, s.top() + side * 0.06, side * 0.62, side * 0.62));
        // Subtracting the second circle, which lies higher and further right, leaves a crescent
        // open to the upper right. The star's centre at 0.78, 0.2 falls into the space so cleared,
        // and its arms of 0.1 don't reach the moon.
        painter.fillPath(moon.subtracted(bite), color);
        painter.setPen(QPen(color, std::max(1.0, side * 0.07), Qt::SolidLine, Qt::RoundCap));
        const QPointF star(s.left() + side * 0.78, s.top() + side * 0.2);
        painter.drawLine(star - QPointF(side * 0.1, 0), star + QPointF(side * 0.1, 0));
        painter.drawLine(star - QPointF(0, side * 0.1), star + QPointF(0, side * 0.1));
        break;
    }
    case Symbol::CircleLeftHalfFilled: {
        pen.setWidthF(std::max(1.0, side * 0.08));
        painter.setPen(pen);
        const QRectF disc = s.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1);
        painter.drawEllipse(disc);
        QPainterPath half;
        half.moveTo(disc.center());
        // Starts at the top and sweeps 180 degrees counter-clockwise, through the left side to the
        // bottom. A negative sweep would fill the right half.
        half.arcTo(disc, 90, 180);
        half.closeSubpath();
        painter.fillPath(half, color);
        break;
    }
    case Symbol::SidebarTrailing: {
        pen.setWidthF(std::max(1.0, side * 0.08));
        painter.setPen(pen);
        const QRectF frame(s.left() + side * 0.08, s.top() + side * 0.18, side * 0.84, side * 0.64);
        painter.drawRoundedRect(frame, side * 0.12, side * 0.12);
        painter.drawLine(QPointF(frame.right() - side * 0.28, frame.top()), QPointF(frame.right() - side * 0.28, frame.bottom()));
        break;
    }
    case Symbol::Plus:
        painter.setPen(pen);
        painter.drawLine(QPointF(s.center().x(), s.top() + side * 0.18), QPointF(s.center().x(), s.bottom() - side * 0.18));
        painter.drawLine(QPointF(s.left() + side * 0.18, s.center().y()), QPointF(s.right() - side * 0.18, s.center().y()));
        break;
    case Symbol::ChevronDown:
    case Symbol::ChevronUp:
    case Symbol::ChevronRight:
    case Symbol::ChevronLeft: {
        painter.setPen(pen);
        QPainterPath chevron;
        chevron.moveTo(s.left() + side * 0.2, s.top() + side * 0.36);
        chevron.lineTo(s.center().x(), s.top() + side * 0.64);
        chevron.lineTo(s.right() - side * 0.2, s.top() + side * 0.36);
        QTransform turn;
        // Calls on a QTransform act on points in reverse order: the centre moves to the origin,
        // then comes the turn, then the move back. Without the two moves the chevron would swing
        // around the painter's origin. Positive angles turn clockwise on screen because y points
        // down, so -90 takes the downward tip to the right.
        turn.translate(s.center().x(), s.center().y());
        turn.rotate(symbol == Symbol::ChevronUp ? 180 : symbol == Symbol::ChevronRight ? -90 : symbol == Symbol::ChevronLeft ? 90 : 0);
        turn.translate(-s.center().x(), -s.center().y());
        painter.drawPath(turn.map(chevron));
        break;
    }
    case Symbol::Sparkles: {
        // A four-pointed star. Its sides use the centre itself as control point and so bend
        // inwards: the middle of a side lies only about 0.35 of `r` from the centre, against 0.71
        // for a straight side.
        const auto sparkle = [&](QPointF c, qreal r) {
            QPainterPath p;
            p.moveTo(c.x(), c.y() - r);
            p.quadTo(c, QPointF(c.x() + r, c.y()));
            p.quadTo(c, QPointF(c.x(), c.y() + r));
            p.quadTo(c, QPointF(c.x() - r, c.y()));
            p.quadTo(c, QPointF(c.x(), c.y() - r));
            painter.fillPath(p, color);
        };
        sparkle(QPointF(s.left() + side * 0.42, s.top() + side * 0.56), side * 0.36);
        sparkle(QPointF(s.left() + side * 0.8, s.top() + side * 0.2), side * 0.16);
        break;
    }
    case Symbol::Gearshape: {
        QPainterPath gear;
        const int teeth = 8;
        for (int i = 0; i < teeth * 2; ++i) {
            // Sixteen steps of 22.5 degrees, alternately at radius 0.46 for a tooth and 0.36 for a
            // gap. A step spans 11.25 degrees to either side of `a`, so the next begins at the
            // angle where the last one ended and the line between them is a radial flank: i = 0
            // covers -11.25 to 11.25, i = 1 covers 11.25 to 33.75.
            const qreal a = i * M_PI / teeth;
            const qreal r = (i % 2 == 0 ? 0.46 : 0.36) * side;
            const qreal a0 = a - M_PI / teeth / 2;
            const qreal a1 = a + M_PI / teeth / 2;
            const QPointF p0 = s.center() + QPointF(std::cos(a0), std::sin(a0)) * r;
            const QPointF p1 = s.center() + QPointF(std::cos(a1), std::sin(a1)) * r;
            if (i == 0)
                gear.moveTo(p0);
            else
                gear.lineTo(p0);
            gear.lineTo(p1);
        }
        gear.closeSubpath();
        QPainterPath hole;
        hole.addEllipse(s.center(), side * 0.14, side * 0.14);
        painter.fillPath(gear.subtracted(hole), color);
        break;
    }
    case Symbol::ArrowDownCircleFill: {
        QPainterPath disc;
        disc.addEllipse(s.adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.04));
        QPainterPath arrow;
        arrow.moveTo(s.center().x(), s.top() + side * 0.24);
        arrow.lineTo(s.center().x(), s.bottom() - side * 0.26);
        // The head is a second subpath that meets the shaft at the tip. The stroker below turns
        // both into one path to cut out of the disc.
        arrow.moveTo(s.left() + side * 0.3, s.top() + side * 0.5);
        arrow.lineTo(s.center().x(), s.bottom() - side * 0.26);
        arrow.lineTo(s.right() - side * 0.3, s.top() + side * 0.5);
        QPainterPathStroker stroker;
        stroker.setWidth(side * 0.11);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        painter.fillPath(disc.subtracted(stroker.createStroke(arrow)), color);
        break;
    }
    case Symbol::ArrowClockwise: {
        painter.setPen(pen);
        const QRectF ring = s.adjusted(side * 0.16, side * 0.16, -side * 0.16, -side * 0.16);
        // Starts at the top and runs clockwise through 300 degrees, which leaves a gap of 60 at
        // the upper left. The arrowhead sits on the starting end and its two strokes reach back to
        // the left.
        painter.drawArc(ring, 90 * 16, -300 * 16);
        const QPointF tip(ring.center().x(), ring.top());
        painter.drawLine(tip, tip + QPointF(-side * 0.16, -side * 0.1));
        painter.drawLine(tip, tip + QPointF(-side * 0.14, side * 0.14));
        break;
    }
    case Symbol::Folder: {
        painter.setPen(pen);
        QPainterPath folder;
        const qreal l = s.left() + side * 0.1, r = s.right() - side * 0.1;
        const qreal t = s.top() + side * 0.2, b = s.bottom() - side * 0.18;
        // Clockwise from the lower left. The tab is the first 0.3 of the top edge, then a slant
        // drops by 0.1 to the rest of it.
        folder.moveTo(l, b);
        folder.lineTo(l, t);
        folder.lineTo(l + side * 0.3, t);
        folder.lineTo(l + side * 0.38, t + side * 0.1);
        folder.lineTo(r, t + side * 0.1);
        folder.lineTo(r, b);
        folder.closeSubpath();
        painter.drawPath(folder);
        painter.drawLine(QPointF(l, t + side * 0.24), QPointF(r, t + side * 0.24));
        break;
    }
    case Symbol::Ellipsis:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (qreal x : {0.2, 0.5, 0.8})
            painter.drawEllipse(QPointF(s.left() + side * x, s.center().y()), side * 0.09, side * 0.09);
        break;
    case Symbol::SquareAndPencil: {
        painter.setPen(pen);
        QPainterPath square;
        // Open at the upper right corner: the path starts at 0.55 on the top edge and ends at 0.45
        // on the right one. The pencil's line runs from 0.42, 0.58 to 0.9, 0.1, through the very
        // point where that corner would be, 0.82, 0.18.
        square.moveTo(s.left() + side * 0.55, s.top() + side * 0.18);
        square.lineTo(s.left() + side * 0.14, s.top() + side * 0.18);
        square.lineTo(s.left() + side * 0.14, s.bottom() - side * 0.12);
        square.lineTo(s.right() - side * 0.18, s.bottom() - side * 0.12);
        square.lineTo(s.right() - side * 0.18, s.top() + side * 0.45);
        painter.drawPath(square);
        painter.drawLine(QPointF(s.left() + side * 0.42, s.bottom() - side * 0.42), QPointF(s.right() - side * 0.1, s.top() + side * 0.1));
        break;
    }
    case Symbol::Pin:
    case Symbol::PinFill: {
        painter.setPen(pen);
        QPainterPath head;
        head.moveTo(s.left() + side * 0.32, s.top() + side * 0.1);
        head.lineTo(s.right() - side * 0.32, s.top() + side * 0.1);
        head.lineTo(s.right() - side * 0.36, s.top() + side * 0.32);
        head.lineTo(s.right() - side * 0.24, s.top() + side * 0.56);
        head.lineTo(s.left() + side * 0.24, s.top() + side * 0.56);
        head.lineTo(s.left() + side * 0.36, s.top() + side * 0.32);
        head.closeSubpath();
        // The two pins share outline and pen; the filled one only adds a brush, so switching
        // between them doesn't shift the shape or change its size.
        if (symbol == Symbol::PinFill)
            painter.setBrush(color);
        painter.drawPath(head);
        painter.drawLine(QPointF(s.center().x(), s.top() + side * 0.56), QPointF(s.center().x(), s.bottom() - side * 0.06));
        break;
    }
    case Symbol::ArchiveBox: {
        painter.setPen(pen);
        painter.drawRect(QRectF(s.left() + side * 0.1, s.top() + side * 0.16, side * 0.8, side * 0.2));
        painter.drawRect(QRectF(s.left() + side * 0.16, s.top() + side * 0.36, side * 0.68, side * 0.48));
        painter.drawLine(QPointF(s.left() + side * 0.4, s.top() + side * 0.52), QPointF(s.right() - side * 0.4, s.top() + side * 0.52));
        break;
    }
    case Symbol::ClockArrows: {
        painter.setPen(pen);
        const QRectF ring = s.adjusted(side * 0.12, side * 0.12, -side * 0.12, -side * 0.12);
        // The arcs cover 100 to 260 degrees on the left and 280 to 440, that is 80, on the right,
        // leaving gaps of 20 degrees at the top and the bottom.
        painter.drawArc(ring, 100 * 16, 160 * 16);
        painter.drawArc(ring, 280 * 16, 160 * 16);
        painter.drawLine(s.center(), QPointF(s.center().x(), s.top() + side * 0.3));
        painter.drawLine(s.center(), QPointF(s.center().x() + side * 0.14, s.center().y() + side * 0.08));
        break;
    }
    case Symbol::Globe: {
        painter.setPen(pen);
        const QRectF ring = s.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1);
        painter.drawEllipse(ring);
        // Only the left and right edges move in, so this narrower ellipse still touches the ring
        // at the top and bottom, like a meridian.
        painter.drawEllipse(ring.adjusted(side * 0.22, 0, -side * 0.22, 0));
        painter.drawLine(QPointF(ring.left(), ring.center().y()), QPointF(ring.right(), ring.center().y()));
        break;
    }
    case Symbol::ConnectedDots: {
        painter.setPen(pen);
        const QPointF a(s.left() + side * 0.22, s.bottom() - side * 0.22), b(s.center().x(), s.top() + side * 0.22),
            c(s.right() - side * 0.22, s.bottom() - side * 0.22);
        painter.drawLine(a, b);
        painter.drawLine(b, c);
        // Set after the lines and with the pen still on, so the dots come out larger than their
        // radius of 0.1, by half the pen, and cover the ends of the lines.
        painter.setBrush(color);
        for (const QPointF& p : {a, b, c})
            painter.drawEllipse(p, side * 0.1, side * 0.1);
        break;
    }
    case Symbol::Bubbles: {
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(s.left() + side * 0.08, s.top() + side * 0.14, side * 0.56, side * 0.42), side * 0.14, side * 0.14);
        painter.drawRoundedRect(QRectF(s.left() + side * 0.36, s.top() + side * 0.44, side * 0.56, side * 0.42), side * 0.14, side * 0.14);
        break;
    }
    case Symbol::CircleDotted: {
        // Dots are spaced in multiples of the pen's width. Circle and pen both grow with the side
        // once the pen is above its lower limit, so larger icons keep about the same number of
        // dots.
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawEllipse(s.adjusted(side * 0.12, side * 0.12, -side * 0.12, -side * 0.12));
        break;
    }
    case Symbol::DocText: {
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(s.left() + side * 0.2, s.top() + side * 0.08, side * 0.6, side * 0.84), side * 0.08, side * 0.08);
        for (qreal y : {0.34, 0.5, 0.66})
            painter.drawLine(QPointF(s.left() + side * 0.34, s.top() + side * y), QPointF(s.right() - side * 0.34, s.top() + side * y));
        break;
    }
    case Symbol::Flag: {
        painter.setPen(pen);
        painter.drawLine(QPointF(s.left() + side * 0.22, s.top() + side * 0.1), QPointF(s.left() + side * 0.22, s.bottom() - side * 0.06));
        QPainterPath cloth;
        // Open on the left, where the pole's line already stands at 0.22. The corner at 0.72, 0.32
        // lies between two at 0.86 and cuts the swallowtail.
        cloth.moveTo(s.left() + side * 0.22, s.top() + side * 0.14);
        cloth.lineTo(s.right() - side * 0.14, s.top() + side * 0.14);
        cloth.lineTo(s.right() - side * 0.28, s.top() + side * 0.32);
        cloth.lineTo(s.right() - side * 0.14, s.top() + side * 0.52);
        cloth.lineTo(s.left() + side * 0.22, s.top() + side * 0.52);
        painter.drawPath(cloth);
        break;
    }
    case Symbol::Bolt: {
        QPainterPath bolt;
        // The last three corners are nearly the first three after half a turn about the middle, so
        // moving one alone unbalances the bolt.
        bolt.moveTo(s.left() + side * 0.58, s.top() + side * 0.04);
        bolt.lineTo(s.left() + side * 0.2, s.top() + side * 0.56);
        bolt.lineTo(s.left() + side * 0.46, s.top() + side * 0.56);
        bolt.lineTo(s.left() + side * 0.4, s.bottom() - side * 0.04);
        bolt.lineTo(s.right() - side * 0.2, s.top() + side * 0.42);
        bolt.lineTo(s.left() + side * 0.54, s.top() + side * 0.42);
        bolt.closeSubpath();
        painter.fillPath(bolt, color);
        break;
    }
    case Symbol::DocTextMagnifyingGlass: {
        pen.setWidthF(std::max(1.0, side * 0.09));
        painter.setPen(pen);
        // The page's lower right corner stays open for the lens.
        QPainterPath page;
        page.moveTo(s.left() + side * 0.52, s.bottom() - side * 0.08);
        page.lineTo(s.left() + side * 0.14, s.bottom() - side * 0.08);
        page.lineTo(s.left() + side * 0.14, s.top() + side * 0.08);
        page.lineTo(s.right() - side * 0.22, s.top() + side * 0.08);
        page.lineTo(s.right() - side * 0.22, s.top() + side * 0.42);
        painter.drawPath(page);
        for (qreal y : {0.28, 0.44})
            painter.drawLine(QPointF(s.left() + side * 0.28, s.top() + side * y), QPointF(s.left() + side * 0.58, s.top() + side * y));
        // The lens spans 0.52 to 0.8 both ways, just past the ends of the page's outline. The
        // handle starts 0.1 right of and below its centre, about 0.141 away, which is on the rim.
        const QPointF lens(s.left() + side * 0.66, s.top() + side * 0.66);
        painter.drawEllipse(lens, side * 0.14, side * 0.14);
        painter.drawLine(lens + QPointF(side * 0.1, side * 0.1), QPointF(s.right() - side * 0.06, s.bottom() - side * 0.06));
        break;
    }
    case Symbol::PersonCropSquare: {
        pen.setWidthF(std::max(1.0, side * 0.09));
        painter.setPen(pen);
        const QRectF frame = s.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1);
        painter.drawRoundedRect(frame, side * 0.16, side * 0.16);
        painter.drawEllipse(QPointF(s.center().x(), s.top() + side * 0.4), side * 0.12, side * 0.12);
        // The shoulders, cut off by the frame's lower edge.
        QPainterPath shoulders;
        shoulders.moveTo(s.left() + side * 0.26, frame.bottom());
        // Begins and ends on the frame's lower edge, so no clipping is needed. The control points
        // at 0.6 pull the curve up to 0.675 at its top, still below the head, which ends at 0.52.
        shoulders.cubicTo(QPointF(s.left() + side * 0.28, s.top() + side * 0.6), QPointF(s.right() - side * 0.28, s.top() + side * 0.6),
                          QPointF(s.right() - side * 0.26, frame.bottom()));
        painter.drawPath(shoulders);
        break;
    }
    case Symbol::WandAndStars: {
        painter.setPen(pen);
        painter.drawLine(QPointF(s.left() + side * 0.1, s.bottom() - side * 0.1), QPointF(s.left() + side * 0.62, s.top() + side * 0.38));
        const auto star = [&](QPointF c, qreal r) {
            QPainterPath p;
            p.moveTo(c.x(), c.y() - r);
            p.quadTo(c, QPointF(c.x() + r, c.y()));
            p.quadTo(c, QPointF(c.x(), c.y() + r));
            p.quadTo(c, QPointF(c.x() - r, c.y()));
            p.quadTo(c, QPointF(c.x(), c.y() - r));
            painter.fillPath(p, color);
        };
        star(QPointF(s.left() + side * 0.74, s.top() + side * 0.24), side * 0.2);
        star(QPointF(s.left() + side * 0.36, s.top() + side * 0.16), side * 0.12);
        star(QPointF(s.right() - side * 0.12, s.top() + side * 0.62), side * 0.1);
        break;
    }
    case Symbol::ArrowTriangleBranch: {
        painter.setPen(pen);
        const QPointF fork(s.center().x(), s.top() + side * 0.5);
        painter.drawLine(QPointF(s.center().x(), s.bottom() - side * 0.08), fork);
        const QPointF left(s.left() + side * 0.2, s.top() + side * 0.14);
        const QPointF right(s.right() - side * 0.2, s.top() + side * 0.14);
        QPainterPath branches;
        // The control points lie straight below the tips, at 0.42, which is what makes the curves
        // vertical there. Both curves meet in the fork, where the stem drawn before them ends as
        // well.
        branches.moveTo(left);
        branches.quadTo(QPointF(left.x(), fork.y() - side * 0.08), fork);
        branches.quadTo(QPointF(right.x(), fork.y() - side * 0.08), right);
        painter.drawPath(branches);
        // Each branch ends heading straight up, so its arrowhead points up.
        for (const QPointF& tip : {left, right}) {
            painter.drawLine(tip, tip + QPointF(-side * 0.12, side * 0.12));
            painter.drawLine(tip, tip + QPointF(side * 0.12, side * 0.12));
        }
        break;
    }
    case Symbol::TrayAndArrowUp: {
        painter.setPen(pen);
        QPainterPath tray;
        // Open at the top for the arrow, whose shaft ends at 0.66: below the tray's rim at 0.56
        // and above its floor at 0.9.
        tray.moveTo(s.left() + side * 0.1, s.top() + side * 0.56);
        tray.lineTo(s.left() + side * 0.1, s.bottom() - side * 0.1);
        tray.lineTo(s.right() - side * 0.1, s.bottom() - side * 0.1);
        tray.lineTo(s.right() - side * 0.1, s.top() + side * 0.56);
        painter.drawPath(tray);
        const QPointF tip(s.center().x(), s.top() + side * 0.08);
        painter.drawLine(tip, QPointF(s.center().x(), s.top() + side * 0.66));
        painter.drawLine(tip, tip + QPointF(-side * 0.18, side * 0.18));
        painter.drawLine(tip, tip + QPointF(side * 0.18, side * 0.18));
        break;
    }
    case Symbol::Clock: {
        painter.setPen(pen);
        painter.drawEllipse(s.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1));
        painter.drawLine(s.center(), QPointF(s.center().x(), s.top() + side * 0.26));
        painter.drawLine(s.center(), QPointF(s.center().x() + side * 0.17, s.center().y() + side * 0.1));
        break;
    }
    case Symbol::Circle:
        painter.setPen(QPen(color, std::max(1.0, side * 0.1)));
        painter.drawEllipse(s.adjusted(side * 0.1, side * 0.1, -side * 0.1, -side * 0.1));
        break;
    case Symbol::CircleFill:
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawEllipse(s.center(), side * 0.36, side * 0.36);
        break;
    case Symbol::PauseFill:
        pauseBars(painter, s.center(), side * 0.72, color);
        break;
    case Symbol::PauseCircle:
        painter.setPen(QPen(color, std::max(1.0, side * 0.09)));
        painter.drawEllipse(s.adjusted(side * 0.07, side * 0.07, -side * 0.07, -side * 0.07));
        // pauseBars switches the pen off and sets the brush, so it has to come after the ring. A
        // height of 0.4 makes the two bars 0.35 across together, well inside the ring.
        pauseBars(painter, s.center(), side * 0.4, color);
        break;
    case Symbol::SquareGrid2x2: {
        pen.setWidthF(std::max(1.0, side * 0.09));
        painter.setPen(pen);
        const qreal cell = side * 0.34;
        const qreal r = side * 0.08;
        // Cells of 0.34 at 0.1 and 0.56 leave margins of 0.1 on the four sides and a gap of 0.12
        // in the middle.
        for (const qreal x : {0.1, 0.56})
            for (const qreal y : {0.1, 0.56})
                painter.drawRoundedRect(QRectF(s.left() + side * x, s.top() + side * y, cell, cell), r, r);
        break;
    }
    case Symbol::Questionmark:
        pen.setWidthF(std::max(1.2, side * 0.14));
        questionMark(painter, QRectF(s.left() + side * 0.22, s.top() + side * 0.06, side * 0.56, side * 0.86), pen, color);
        break;
    case Symbol::QuoteOpening: {
        // Two filled commas turned over: a round head below, a tail sweeping up and to the right.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        for (const qreal x : {0.16, 0.56}) {
            const QPointF head(s.left() + side * (x + 0.14), s.top() + side * 0.62);
            const qreal r = side * 0.14;
            QPainterPath mark;
            mark.addEllipse(head, r, r);
            QPainterPath tail;
            // The tail leaves the head at its leftmost point, rises to the upper right, ends in a
            // short upright edge 0.1 high and curves back to the top of the head.
            tail.moveTo(head.x() - r, head.y());
            tail.cubicTo(head.x() - r, head.y() - side * 0.3, head.x(), head.y() - side * 0.42, head.x() + r * 1.3,
                         head.y() - side * 0.44);
            tail.lineTo(head.x() + r * 1.3, head.y() - side * 0.34);
            tail.cubicTo(head.x() + r * 0.2, head.y() - side * 0.3, head.x(), head.y() - side * 0.2, head.x() + r * 0.2, head.y() - r);
            tail.closeSubpath();
            // A union, because head and tail overlap and the default odd-even rule could leave the
            // shared part empty if both sat in one path.
            painter.drawPath(mark.united(tail));
        }
        break;
    }
    case Symbol::CheckmarkSealFill: {
        // A disc with a scalloped edge, the tick cut out of it.
        QPainterPath seal;
        constexpr int kPoints = 24;
        for (int i = 0; i < kPoints; ++i) {
            const qreal a = i * 2 * std::numbers::pi / kPoints;
            // Even points lie at 0.48 and odd ones at 0.41, 15 degrees apart, which gives twelve
            // bumps. kPoints has to stay even, or two outer points would meet where the outline
            // closes.
            const qreal r = side * (i % 2 == 0 ? 0.48 : 0.41);
            const QPointF p = s.center() + QPointF(std::cos(a), std::sin(a)) * r;
            if (i == 0)
                seal.moveTo(p);
            else
                seal.lineTo(p);
        }
        seal.closeSubpath();
        QPainterPathStroker stroker;
        stroker.setWidth(side * 0.11);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        painter.fillPath(seal.subtracted(stroker.createStroke(checkStroke(s, 0.04))), color);
        break;
    }
    case Symbol::ExclamationTriangle: {
        pen.setWidthF(std::max(1.0, side * 0.09));
        painter.setPen(pen);
        // The outline gets a box and a side shrunk to 0.92, which leaves room for its stroke,
        // while the mark keeps the full size. The triangle's top lands at about 0.095 and its base
        // at 0.888.
        painter.drawPath(warningTriangle(s.adjusted(side * 0.04, side * 0.04, -side * 0.04, -side * 0.02), side * 0.92));
        painter.fillPath(warningMark(s, side), color);
        break;
    }
    case Symbol::PlayFill: {
        QPainterPath play;
        play.moveTo(s.left() + side * 0.26, s.top() + side * 0.12);
        play.lineTo(s.right() - side * 0.14, s.center().y());
        play.lineTo(s.left() + side * 0.26, s.bottom() - side * 0.12);
        play.closeSubpath();
        QPainterPathStroker rounder;
        rounder.setWidth(side * 0.1);
        rounder.setJoinStyle(Qt::RoundJoin);
        // Uniting the triangle with its own stroke grows it by 0.05 and rounds the corners, as for
        // the filled warning triangle.
        painter.fillPath(play.united(rounder.createStroke(play)), color);
        break;
    }
    case Symbol::TextBubble: {
        pen.setWidthF(std::max(1.0, side * 0.09));
        painter.setPen(pen);
        painter.drawPath(speechBubble(QRectF(s.left() + side * 0.08, s.top() + side * 0.12, side * 0.84, side * 0.78)));
        // The lines at 0.34 and 0.5 are centred on the bubble's body, which runs from 0.12 to
        // about 0.73, and not on the box, whose lower part holds only the tail.
        for (const qreal y : {0.34, 0.5})
            painter.drawLine(QPointF(s.left() + side * 0.3, s.top() + side * y), QPointF(s.right() - side * 0.3, s.top() + side * y));
        break;
    }
    case Symbol::QuestionmarkBubble: {
        pen.setWidthF(std::max(1.0, side * 0.09));
        painter.setPen(pen);
        painter.drawPath(speechBubble(QRectF(s.left() + side * 0.06, s.top() + side * 0.08, side * 0.88, side * 0.84)));
        QPen mark = pen;
        mark.setWidthF(std::max(1.0, side * 0.08));
        questionMark(painter, QRectF(s.center().x() - side * 0.12, s.top() + side * 0.2, side * 0.24, side * 0.38), mark, color);
        break;
    }
    case Symbol::ListBulletRectangle: {
        pen.setWidthF(std::max(1.0, side * 0.09));
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(s.left() + side * 0.06, s.top() + side * 0.16, side * 0.88, side * 0.68), side * 0.12, side * 0.12);
        for (const qreal y : {0.36, 0.5, 0.64}) {
            // A point drawn with a round-cap pen comes out as a disc as wide as the line, so the
            // bullets need no shape of their own.
            painter.drawPoint(QPointF(s.left() + side * 0.26, s.top() + side * y));
            painter.drawLine(QPointF(s.left() + side * 0.4, s.top() + side * y), QPointF(s.right() - side * 0.22, s.top() + side * y));
        }
        break;
    }
    case Symbol::ArrowUpForwardSquare: {
        pen.setWidthF(std::max(1.0, side * 0.09));
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(s.left() + side * 0.1, s.top() + side * 0.1, side * 0.8, side * 0.8), side * 0.16, side * 0.16);
        const QPointF tip(s.left() + side * 0.66, s.top() + side * 0.34);
        painter.drawLine(QPointF(s.left() + side * 0.34, s.top() + side * 0.66), tip);
        // The head's legs run along the axes, left and down from the tip, so they lie evenly on
        // both sides of the 45 degree shaft.
        painter.drawLine(tip, tip + QPointF(-side * 0.22, 0));
        painter.drawLine(tip, tip + QPointF(0, side * 0.22));
        break;
    }
    case Symbol::ArrowTurnDownRight: {
        painter.setPen(pen);
        QPainterPath turn;
        turn.moveTo(s.left() + side * 0.22, s.top() + side * 0.12);
        turn.lineTo(s.left() + side * 0.22, s.top() + side * 0.46);
        // Rounds the corner: the control point at 0.22, 0.66 is where the two straight parts would
        // meet, and the curve leaves one 0.2 before it and joins the other 0.2 after it, so there
        // is no kink.
        turn.quadTo(s.left() + side * 0.22, s.top() + side * 0.66, s.left() + side * 0.42, s.top() + side * 0.66);
        turn.lineTo(s.right() - side * 0.14, s.top() + side * 0.66);
        painter.drawPath(turn);
        arrowHead(painter, QPointF(s.right() - side * 0.14, s.top() + side * 0.66), 0, side * 0.24);
        break;
    }
    case Symbol::ArrowTriangleMerge: {
        // Two ways from below meeting and going on up as one.
        painter.setPen(pen);
        const QPointF meet(s.center().x(), s.top() + side * 0.44);
        const QPointF tip(s.center().x(), s.top() + side * 0.1);
        painter.drawLine(meet, tip);
        // At angle 90 the head points up, so both its strokes end below the tip, about 0.146 of
        // the side lower and 0.136 to either hand.
        arrowHead(painter, tip, 90, side * 0.2);
        QPainterPath left;
        left.moveTo(s.left() + side * 0.2, s.bottom() - side * 0.1);
        left.quadTo(s.left() + side * 0.2, meet.y() + side * 0.1, meet.x(), meet.y());
        painter.drawPath(left);
        painter.drawLine(QPointF(s.right() - side * 0.2, s.bottom() - side * 0.1), QPointF(s.right() - side * 0.2, meet.y() + side * 0.22));
        break;
    }
    case Symbol::ArrowUp: {
        // Slightly heavier than the common line of 0.11. The head's strokes go 0.32 sideways and
        // down, so the arrow is 0.64 wide before the round caps.
        pen.setWidthF(std::max(1.0, side * 0.12));
        painter.setPen(pen);
        const QPointF tip(s.center().x(), s.top() + side * 0.12);
        painter.drawLine(tip, QPointF(s.center().x(), s.bottom() - side * 0.1));
        painter.drawLine(tip, tip + QPointF(-side * 0.32, side * 0.32));
        painter.drawLine(tip, tip + QPointF(side * 0.32, side * 0.32));
        break;
    }
    }
    painter.restore();
}

} // namespace orvane::kit
