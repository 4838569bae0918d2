/*
 * Draws and looks up the small visual parts the automations list is built from: theme colours,
 * literal tooltips, hand-drawn glyphs and the nearest kit symbol for a template. The free
 * functions hold no state of their own beyond one constant lookup table. The two widgets share
 * paintGlyph: GlyphMark fills its square with a glyph, and RunNowButton lays the play glyph over
 * its hover fill. Both resolve their colours while painting, so a repaint is enough to pick up a
 * changed theme.
 */
#include "automations/views/list/ListParts.h"

#include "kit/Motion.h"
#include "kit/Transitions.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvane::automationlist {

// Returns a reference to the kit's colour rather than a resolved QColor, so a caller can keep it
// and ask now() when it paints.
const kit::ThemeColor& themeColor(AutomationColor color)
{
    // Without a default branch, a compiler that checks enum switches can point out an enumerator
    // added later.
    switch (color) {
    case AutomationColor::Sky: return kit::colors::info();
    case AutomationColor::SkyWash: return kit::colors::infoWash();
    case AutomationColor::Lime: return kit::colors::accent();
    case AutomationColor::LimeWash: return kit::colors::accentWash();
    case AutomationColor::Leaf: return kit::colors::good();
    case AutomationColor::LeafWash: return kit::colors::goodWash();
    case AutomationColor::Amber: return kit::colors::attention();
    case AutomationColor::AmberWash: return kit::colors::attentionWash();
    case AutomationColor::Brick: return kit::colors::problem();
    case AutomationColor::BrickWash: return kit::colors::problemWash();
    case AutomationColor::InkSecondary: return kit::colors::textSecondary();
    case AutomationColor::InkTertiary: return kit::colors::textTertiary();
    case AutomationColor::InkMuted: return kit::colors::textFaint();
    case AutomationColor::SurfaceMuted: return kit::colors::neutralWash();
    }
    // Reached only by a value outside the enumerators above, which gets the tertiary text colour.
    return kit::colors::textTertiary();
}

QString plainToolTip(const QString& text)
{
    // An empty text stays empty, which Qt takes as no tooltip; wrapped in the paragraph it would
    // no longer count as empty.
    if (text.isEmpty())
        return {};
    // Marked as rich text so the escapes are read back, never markup of the record's own.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// Coordinates are fractions of a square, so one drawing serves any box size. The painter's pen,
// brush and hints are put back at the end, and the caller need not save them.
void paintGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& color)
{
    // The largest centred square that fits: a box 26 wide and 20 high gives s = 20 and r starting
    // 3 in from the left, so a glyph is never stretched.
    const qreal s = std::min(box.width(), box.height());
    const QRectF r(box.center().x() - s / 2, box.center().y() - s / 2, s, s);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Strokes grow with the glyph but never get thinner than 1: a size of 22 gives 2, while a size
    // of 10 would give 0.91 and is raised to 1.
    QPen pen(color, std::max<qreal>(1.0, s / 11.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Maps a fraction to the square: with s = 20, at(0.5, 0.25) lies 10 right and 5 down from the
    // corner of r.
    const auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * s, r.top() + y * s); };
    switch (glyph) {
    case Glyph::Computer:
        p.drawRoundedRect(QRectF(at(0.17, 0.22), at(0.83, 0.70)), s * 0.05, s * 0.05);
        p.drawLine(at(0.05, 0.80), at(0.95, 0.80));
        break;
    case Glyph::Battery:
        p.drawRoundedRect(QRectF(at(0.06, 0.30), at(0.84, 0.70)), s * 0.08, s * 0.08);
        p.drawLine(at(0.93, 0.43), at(0.93, 0.57));
        // The charge level is a filled block without an outline; with the pen left on it would
        // grow by half a stroke on each side.
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRect(QRectF(at(0.15, 0.39), at(0.32, 0.61)));
        break;
    case Glyph::Cup:
        p.drawLine(at(0.18, 0.35), at(0.70, 0.35));
        p.drawLine(at(0.18, 0.35), at(0.24, 0.68));
        p.drawLine(at(0.70, 0.35), at(0.64, 0.68));
        p.drawLine(at(0.24, 0.68), at(0.64, 0.68));
        // The handle. Qt counts arc angles in sixteenths of a degree, counterclockwise from three
        // o'clock, so this starts at the bottom and sweeps 180 degrees up the right side.
        p.drawArc(QRectF(at(0.60, 0.38), at(0.86, 0.58)), -90 * 16, 180 * 16);
        p.drawLine(at(0.10, 0.82), at(0.80, 0.82));
        break;
    case Glyph::Branch: {
        p.drawLine(at(0.30, 0.22), at(0.30, 0.78));
        QPainterPath bend;
        bend.moveTo(at(0.70, 0.30));
        bend.cubicTo(at(0.70, 0.55), at(0.30, 0.50), at(0.30, 0.70));
        p.drawPath(bend);
        // The brush is set only after the bend is drawn, since drawPath would otherwise fill the
        // area the open curve encloses.
        p.setBrush(color);
        // A diameter, halved below because this drawEllipse overload takes radii: s = 25 gives
        // dots of radius 2, plus half the stroke.
        const qreal d = s * 0.16;
        p.drawEllipse(at(0.30, 0.18), d / 2, d / 2);
        p.drawEllipse(at(0.70, 0.24), d / 2, d / 2);
        p.drawEllipse(at(0.30, 0.82), d / 2, d / 2);
        break;
    }
    case Glyph::Play: {
        QPainterPath triangle;
        // The box of the triangle is centred at 0.56, right of the middle, which brings its centre
        // of mass to about 0.47, where it looks centred.
        triangle.moveTo(at(0.28, 0.18));
        triangle.lineTo(at(0.84, 0.50));
        triangle.lineTo(at(0.28, 0.82));
        triangle.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawPath(triangle);
        break;
    }
    }
    p.restore();
}

kit::Symbol templateSymbol(const QString& name)
{
    // Built on the first call and reused. The lookup is exact and case-sensitive, and a name not
    // listed here gets Sparkles.
    static const QHash<QString, kit::Symbol> nearest = {
        {QStringLiteral("text.line.first.and.arrowtriangle.forward"), kit::Symbol::DocText},
        {QStringLiteral("ladybug"), kit::Symbol::MagnifyingGlass},
        {QStringLiteral("wrench.and.screwdriver"), kit::Symbol::Gearshape},
        {QStringLiteral("checklist"), kit::Symbol::Checkmark},
        {QStringLiteral("lock.shield"), kit::Symbol::ExclamationTriangleFill},
        {QStringLiteral("text.book.closed"), kit::Symbol::DocOnDoc},
        {QStringLiteral("shippingbox"), kit::Symbol::ArchiveBox},
        {QStringLiteral("doc.richtext"), kit::Symbol::SquareAndPencil},
        {QStringLiteral("sparkles.rectangle.stack"), kit::Symbol::Sparkles},
        {QStringLiteral("arrow.triangle.2.circlepath"), kit::Symbol::ArrowClockwise},
        {QStringLiteral("envelope.badge"), kit::Symbol::Bubbles},
    };
    return nearest.value(name, kit::Symbol::Sparkles);
}

GlyphMark::GlyphMark(Glyph glyph, int size, kit::ThemeColor color, QWidget* parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_color(std::move(color))
{
    setFixedSize(size, size);
    // Clicks and hover pass through to the widget underneath, so a mark does not leave a dead spot
    // in a clickable row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GlyphMark::setColor(kit::ThemeColor color)
{
    m_color = std::move(color);
    update();
}

void GlyphMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintGlyph(p, m_glyph, rect(), m_color.now());
}

RunNowButton::RunNowButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_hover(new kit::EasedValue(0, this))
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // Each step of the hover animation asks for a repaint, and paintEvent reads the current value;
    // the enter and leave handlers only set the target.
    connect(m_hover, &kit::EasedValue::valueChanged, this, qOverload<>(&QWidget::update));
}

void RunNowButton::enterEvent(QEnterEvent* event)
{
    m_hover->animateTo(1, kit::Animation::quick());
    QAbstractButton::enterEvent(event);
}

void RunNowButton::leaveEvent(QEvent* event)
{
    m_hover->animateTo(0, kit::Animation::quick());
    QAbstractButton::leaveEvent(event);
}

void RunNowButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = kit::colors::hoverFill().now();
    // The fill's own alpha is scaled by the hover progress and doubled while pressed: a base of
    // 0.06 gives 0.03 halfway in, 0.06 at full hover and 0.12 when pressed. At progress 0 the fill
    // is invisible.
    fill.setAlphaF(fill.alphaF() * m_hover->value() * (isDown() ? 2 : 1));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 6, 6);
    // In the 26 by 26 button a glyph of 10 leaves 8 on every side.
    const qreal g = 10;
    paintGlyph(p, Glyph::Play, QRectF((width() - g) / 2, (height() - g) / 2, g, g), kit::colors::textSecondary().now());
}

} // namespace orvane::automationlist
