/*
 * Draws the skill views' marks, either a kit symbol or a line glyph built here, and offers them as
 * a plain widget and as a button. Both widgets work out a centred square and pass it to
 * paintSkillMark, which picks the painter by the variant's type. Glyph shapes are fractions of the
 * square's side, so they scale with it. Theme colours are resolved at paint time, not when the
 * widget is built.
 */
#include "products/views/skills/SkillGlyphs.h"

#include "kit/Motion.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvane {

namespace {

// A question mark drawn in `box`: a hook and a dot.
void questionMark(QPainter& painter, const QRectF& box, qreal side)
{
    // Slightly finer than the outline pen in paintGlyph, whose round caps it keeps. The painter is
    // left with this pen, so the caller draws the mark last and restores the painter afterwards.
    QPen pen = painter.pen();
    pen.setWidthF(std::max(1.0, side * 0.09));
    painter.setPen(pen);
    const QRectF hook(box.left(), box.top(), box.width(), box.height() * 0.5);
    // Angles are in sixteenths of a degree, zero at three o'clock and negative spans clockwise:
    // from 180 over the top and right side to -90, the bottom, where the stem takes over.
    painter.drawArc(hook, 180 * 16, -270 * 16);
    const QPointF bottomOfHook(hook.center().x(), hook.bottom());
    painter.drawLine(bottomOfHook, QPointF(hook.center().x(), box.top() + box.height() * 0.72));
    painter.drawPoint(QPointF(hook.center().x(), box.bottom()));
}

void paintGlyph(QPainter& painter, SkillGlyph glyph, const QRectF& box, const QColor& color)
{
    const qreal side = std::min(box.width(), box.height());
    // The largest square centred in the box: an 18 by 15 box gives a side of 15, inset 1.5 left
    // and right.
    const QRectF s(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The floor keeps small glyphs visible: a side of 10 would give 1.1 and gets 1.2, a side of 20
    // gives 2.2.
    QPen pen(color, std::max(1.2, side * 0.11), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case SkillGlyph::ShippingBox: {
        const QRectF body(s.left() + side * 0.12, s.top() + side * 0.3, side * 0.76, side * 0.56);
        painter.drawRect(body);
        painter.drawLine(QPointF(body.left(), body.top()), QPointF(body.left() + side * 0.12, s.top() + side * 0.14));
        painter.drawLine(QPointF(body.left() + side * 0.12, s.top() + side * 0.14),
                         QPointF(body.right() - side * 0.12, s.top() + side * 0.14));
        painter.drawLine(QPointF(body.right() - side * 0.12, s.top() + side * 0.14), QPointF(body.right(), body.top()));
        painter.drawLine(QPointF(s.center().x(), s.top() + side * 0.14), QPointF(s.center().x(), body.top() + side * 0.18));
        break;
    }
    case SkillGlyph::Trash: {
        painter.drawLine(QPointF(s.left() + side * 0.12, s.top() + side * 0.24), QPointF(s.right() - side * 0.12, s.top() + side * 0.24));
        painter.drawLine(QPointF(s.left() + side * 0.38, s.top() + side * 0.1), QPointF(s.right() - side * 0.38, s.top() + side * 0.1));
        QPainterPath bin;
        // Left open at the top, where the lid line at the same height of 0.24 closes the shape.
        bin.moveTo(s.left() + side * 0.22, s.top() + side * 0.24);
        bin.lineTo(s.left() + side * 0.28, s.bottom() - side * 0.08);
        bin.lineTo(s.right() - side * 0.28, s.bottom() - side * 0.08);
        bin.lineTo(s.right() - side * 0.22, s.top() + side * 0.24);
        painter.drawPath(bin);
        break;
    }
    case SkillGlyph::ArrowsCirclePath: {
        const QRectF ring = s.adjusted(side * 0.14, side * 0.14, -side * 0.14, -side * 0.14);
        // Two arcs, 20 to 160 and 200 to 340 degrees, leave gaps of 40 degrees at left and right.
        painter.drawArc(ring, 20 * 16, 140 * 16);
        painter.drawArc(ring, 200 * 16, 140 * 16);
        // Arrow heads at the end of each arc, turning clockwise.
        const QPointF a(ring.center().x() - ring.width() / 2 * 0.94, ring.center().y() - ring.height() / 2 * 0.34);
        // The factors 0.94 and 0.34 are the cosine and sine of 20 degrees, which puts the tips at
        // 160 and 340 degrees on the ring; change them together with the arc angles.
        painter.drawLine(a, a + QPointF(-side * 0.02, -side * 0.18));
        painter.drawLine(a, a + QPointF(side * 0.16, -side * 0.06));
        const QPointF b(ring.center().x() + ring.width() / 2 * 0.94, ring.center().y() + ring.height() / 2 * 0.34);
        painter.drawLine(b, b + QPointF(side * 0.02, side * 0.18));
        painter.drawLine(b, b + QPointF(-side * 0.16, side * 0.06));
        break;
    }
    case SkillGlyph::SquareGrid: {
        // Cells run from 0.12 to 0.42 and 0.58 to 0.88, so the outer margins are equal and the gap
        // between cells is 0.16.
        const qreal cell = side * 0.3;
        for (qreal x : {0.12, 0.58})
            for (qreal y : {0.12, 0.58})
                painter.drawRoundedRect(QRectF(s.left() + side * x, s.top() + side * y, cell, cell), side * 0.05, side * 0.05);
        break;
    }
    case SkillGlyph::QuestionCircle:
    case SkillGlyph::CheckCircle: {
        const QRectF ring = s.adjusted(side * 0.08, side * 0.08, -side * 0.08, -side * 0.08);
        painter.drawEllipse(ring);
        if (glyph == SkillGlyph::CheckCircle) {
            QPainterPath tick;
            tick.moveTo(s.left() + side * 0.3, s.top() + side * 0.52);
            tick.lineTo(s.left() + side * 0.45, s.top() + side * 0.66);
            tick.lineTo(s.left() + side * 0.7, s.top() + side * 0.36);
            painter.drawPath(tick);
        } else {
            questionMark(painter, QRectF(s.left() + side * 0.3, s.top() + side * 0.24, side * 0.4, side * 0.52), side);
        }
        break;
    }
    case SkillGlyph::QuestionFolder: {
        QPainterPath folder;
        folder.moveTo(s.left() + side * 0.06, s.top() + side * 0.2);
        folder.lineTo(s.left() + side * 0.38, s.top() + side * 0.2);
        folder.lineTo(s.left() + side * 0.46, s.top() + side * 0.3);
        folder.lineTo(s.right() - side * 0.06, s.top() + side * 0.3);
        folder.lineTo(s.right() - side * 0.06, s.bottom() - side * 0.14);
        folder.lineTo(s.left() + side * 0.06, s.bottom() - side * 0.14);
        folder.closeSubpath();
        painter.drawPath(folder);
        questionMark(painter, QRectF(s.left() + side * 0.36, s.top() + side * 0.38, side * 0.28, side * 0.38), side);
        break;
    }
    }
    painter.restore();
}

} // namespace

void paintSkillMark(QPainter& painter, const SkillMarkSymbol& symbol, const QRectF& box, const QColor& color)
{
    if (const auto* kitSymbol = std::get_if<kit::Symbol>(&symbol))
        kit::paintSymbol(painter, *kitSymbol, box, color);
    else
        paintGlyph(painter, std::get<SkillGlyph>(symbol), box, color);
}

SkillMark::SkillMark(SkillMarkSymbol symbol, QSize box, int glyph, kit::ThemeColor color, qreal opacity, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_glyph(glyph)
    , m_color(std::move(color))
    , m_opacity(opacity)
{
    setFixedSize(box);
}

QColor SkillMark::color() const
{
    // Opacity multiplies the alpha the theme colour already has, so 0.5 at opacity 0.5 gives 0.25.
    QColor c = m_color.now();
    c.setAlphaF(c.alphaF() * float(m_opacity));
    return c;
}

void SkillMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Half pixels are kept: an 11 glyph in an 18 by 15 box starts at 3.5, 2.
    const QRectF glyph((width() - m_glyph) / 2.0, (height() - m_glyph) / 2.0, m_glyph, m_glyph);
    paintSkillMark(painter, m_symbol, glyph, color());
}

SkillIconButton::SkillIconButton(SkillMarkSymbol symbol, int size, int glyph, kit::ThemeColor tint, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_glyph(glyph)
    , m_tint(std::move(tint))
    , m_feedback(new kit::ButtonFeedback(this))
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
}

void SkillIconButton::setSymbol(SkillMarkSymbol symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SkillIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    const qreal hover = m_feedback->hover();
    // At a press value of 1 the button shrinks to 0.92; with motion turned off it keeps its full
    // size.
    const qreal scale = kit::Motion::shared().enabled() ? 1.0 - 0.08 * m_feedback->press() : 1.0;
    const QPointF centre = QRectF(rect()).center();
    // Moves the origin to the centre for the scaling and back, so the button shrinks around its
    // middle, not towards its top left corner.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::blendColors(QColor(0, 0, 0, 0), kit::colors::hoverFill().now(), hover));
    painter.drawRoundedRect(QRectF(rect()), 7, 7);
    const QRectF glyph(centre.x() - m_glyph / 2.0, centre.y() - m_glyph / 2.0, m_glyph, m_glyph);
    // The hover value that fades in the background also moves the glyph from its tint to the
    // primary text colour.
    paintSkillMark(painter, m_symbol, glyph, kit::blendColors(m_tint.now(), kit::colors::textPrimary().now(), hover));
}

} // namespace orvane
