/*
 * Paints the kit's small marks: dots, badges, monograms, pills, key hints and rules. The widgets
 * keep theme colours and resolve them with now() while painting, so a switch between light and
 * dark needs a repaint and no stored colour has to be replaced; repaintOnSchemeChange ties that
 * repaint to the theme's signal. Where a size depends on text, sizeHint measures with the font set
 * in the constructor and paintEvent draws into the resulting box, so the two must agree on
 * paddings. PulseDot alone runs an animation, and only while shown.
 */
#include "kit/StatusMarks.h"

#include "kit/Motion.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace orvane::kit {
namespace {

// Multiplies the alpha instead of replacing it, so a translucent colour keeps its proportion:
// alpha 0.5 at opacity 0.16 gives 0.08.
QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

// The widget is also the connection's context object, so Qt drops the connection when the widget
// is destroyed and the lambda never runs on a dead pointer.
void repaintOnSchemeChange(QWidget* widget)
{
    QObject::connect(&Theme::shared(), &Theme::schemeChanged, widget, [widget] { widget->update(); });
}

} // namespace

// ---- PulseDot ------------------------------------------------------------------------

PulseDot::PulseDot(ThemeColor color, qreal size, QWidget* parent)
    : QWidget(parent)
    , m_color(std::move(color))
    , m_size(size)
    , m_pulse(new QVariantAnimation(this))
{
    const Animation pulse = Animation::pulse();
    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(1.0);
    m_pulse->setDuration(pulse.durationMs);
    m_pulse->setEasingCurve(pulse.curve);
    // Loops until stopped. Each round jumps from 1 back to 0; ringOpacity is 0 at the end of a
    // round, so the ring is invisible when it snaps back to its small size.
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setAttribute(Qt::WA_TransparentForMouseEvents);
    repaintOnSchemeChange(this);
}

QSize PulseDot::sizeHint() const
{
    // Room for the dot alone, rounded up so that a fractional size is not cut: 7.5 gives 8.
    const int side = qCeil(m_size);
    return {side, side};
}

bool PulseDot::pulsing() const
{
    return m_pulse->state() == QAbstractAnimation::Running;
}

// Grows with the animation's value from 1 to kRingScale; at 0.5 it is halfway between them. At
// rest the ring sits on the dot's own edge.
qreal PulseDot::ringScale() const
{
    if (!pulsing())
        return 1;
    return 1 + (kRingScale - 1) * m_pulse->currentValue().toReal();
}

// Runs against ringScale: the wider the ring, the fainter it is, down to 0 at full width. At rest
// it keeps the full kRingOpacity.
qreal PulseDot::ringOpacity() const
{
    if (!pulsing())
        return kRingOpacity;
    return kRingOpacity * (1 - m_pulse->currentValue().toReal());
}

void PulseDot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Motion is read when the dot appears: switching it on later does not start a shown dot.
    if (Motion::shared().enabled())
        m_pulse->start();
}

void PulseDot::hideEvent(QHideEvent* event)
{
    // Once stopped, pulsing() is false and the ring takes its resting form. The next show event
    // reads the motion setting again.
    m_pulse->stop();
    QWidget::hideEvent(event);
}

void PulseDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor color = m_color.now();
    const QPointF centre = QRectF(rect()).center();
    const qreal radius = m_size / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, radius, radius);
    // The ring may grow past the widget; it is clipped there, like a glow at the edge.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(color, ringOpacity()), 1.5));
    const qreal ring = radius * ringScale();
    painter.drawEllipse(centre, ring, ring);
}

// ---- StatusDot -----------------------------------------------------------------------

StatusDot::StatusDot(ThemeColor color, qreal size, QWidget* parent)
    : QWidget(parent)
    , m_color(std::move(color))
    , m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    repaintOnSchemeChange(this);
}

QSize StatusDot::sizeHint() const
{
    // The halo's radius is m_size, so the widget needs twice that: a size of 6 asks for 12 by 12,
    // with a solid dot 6 across in the middle.
    const int side = qCeil(m_size * 2);
    return {side, side};
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor color = m_color.now();
    const QPointF centre = QRectF(rect()).center();
    // The faint halo goes first, so the solid dot is painted over its centre.
    painter.setBrush(withOpacity(color, 0.16));
    painter.drawEllipse(centre, m_size, m_size);
    painter.setBrush(color);
    painter.drawEllipse(centre, m_size / 2, m_size / 2);
}

// ---- CounterBadge ----------------------------------------------------------------------

CounterBadge::CounterBadge(qint64 count, bool accented, QWidget* parent)
    : QWidget(parent)
    , m_accented(accented)
{
    // Qt 6.4 has no font-feature switch; the default sans faces draw their digits at one width.
    setFont(fonts::badge());
    // Going through setCount sets the accessible name along with the text.
    setCount(count);
    repaintOnSchemeChange(this);
}

CapsuleLabel::CapsuleLabel(const QString& text, const QFont& font, QMargins padding, ThemeColor fill,
                           std::optional<ThemeColor> ink, QWidget* parent)
    : QLabel(text, parent)
    , m_fill(std::move(fill))
    , m_ink(std::move(ink))
{
    // Without this, QLabel would guess the format, and text that looks like markup would be shown
    // as rich text.
    setTextFormat(Qt::PlainText);
    setFont(font);
    // The padding is held as contents margins, which QLabel counts in its size hint, so the
    // capsule grows with it.
    setContentsMargins(padding);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The capsule is painted in an inner scope so that its painter has ended before QLabel opens its
// own: a widget can have only one active painter at a time. The text then lands on top of the
// fill.
void CapsuleLabel::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill.now());
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
    // QLabel draws its text in the palette's WindowText, so the ink is resolved into the palette
    // before the base call. Without an ink, the label keeps the palette it has.
    if (m_ink) {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, m_ink->now());
        setPalette(p);
    }
    QLabel::paintEvent(event);
}

void CounterBadge::setCount(qint64 count)
{
    // Plain digits: no grouping, whatever the locale.
    const QString text = QString::number(count);
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // A new count can need another width, as from 9 to 10, so the layout is asked again. The
    // repaint is requested as well, since from 3 to 4 the size may stay the same while the digits
    // change.
    updateGeometry();
    update();
}

QSize CounterBadge::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const int width = qCeil(metrics.horizontalAdvance(m_text)) + 2 * kPadding;
    // kMinimum is the floor for both sides, so a single digit does not shrink the badge to a
    // sliver. Text 13.2 px wide counts as 14 plus a padding on each side.
    return {std::max(kMinimum, width), std::max(kMinimum, qCeil(metrics.height()))};
}

void CounterBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_accented ? colors::accentWash().now() : colors::control().now());
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(m_accented ? colors::accentStrong().now() : colors::textSecondary().now());
    painter.drawText(box, Qt::AlignCenter, m_text);
}

// ---- ProductMonogram -----------------------------------------------------------------

ProductMonogram::ProductMonogram(const QString& initials, bool selected, qreal size, QWidget* parent)
    : QWidget(parent)
    , m_initials(initials)
    , m_selected(selected)
    , m_size(size)
{
    QFont font = fonts::themeFont(initialsSize(), QFont::Bold);
    setFont(font);
    setAccessibleName(initials);
    repaintOnSchemeChange(this);
}

// The tile's size does not depend on the selection, so a repaint is enough and the layout is left
// alone.
void ProductMonogram::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize ProductMonogram::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

void ProductMonogram::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintProductMonogram(painter, m_initials, m_selected, m_size);
}

// Draws the tile at the painter's origin; a caller who wants it elsewhere translates first. The
// painter's font, pen, brush and antialiasing hint stay changed afterwards, so a caller who goes
// on drawing needs save() and restore() around the call.
void paintProductMonogram(QPainter& painter, const QString& initials, bool selected, qreal size)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(fonts::themeFont(size * ProductMonogram::kInitialsScale, QFont::Bold));
    const QRectF tile(0, 0, size, size);
    const qreal radius = size * ProductMonogram::kCornerScale;
    painter.setPen(Qt::NoPen);
    if (selected) {
        // The gradient's ends are the tile's opposite corners, so the blend spans the whole tile
        // at any size.
        QLinearGradient fill(tile.topLeft(), tile.bottomRight());
        fill.setColorAt(0, colors::accentStrong().now());
        fill.setColorAt(1, colors::accent().now());
        painter.setBrush(fill);
    } else {
        painter.setBrush(colors::control().now());
    }
    painter.drawRoundedRect(tile, radius, radius);
    painter.setPen(selected ? colors::onAccent().now() : colors::textSecondary().now());
    painter.drawText(tile, Qt::AlignCenter, initials);
}

// ---- SpeakerAvatar -------------------------------------------------------------------

SpeakerAvatar::SpeakerAvatar(const QString& initial, bool isForeman, QWidget* parent)
    : QWidget(parent)
    , m_initial(initial)
    , m_foreman(isForeman)
{
    setFont(fonts::themeFont(9, QFont::Bold));
    // paintEvent draws an 18 by 18 tile with fixed numbers, so the two must change together.
    setFixedSize(18, 18);
    setAccessibleName(initial);
    repaintOnSchemeChange(this);
}

void SpeakerAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(0, 0, 18, 18);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_foreman ? colors::accentWash().now() : colors::control().now());
    painter.drawRoundedRect(tile, 6, 6);
    painter.setPen(m_foreman ? colors::accentStrong().now() : colors::textSecondary().now());
    painter.drawText(tile, Qt::AlignCenter, m_initial);
}

// ---- StatePill -----------------------------------------------------------------------

namespace {
// Shared by sizeHint and paintEvent: if they measured differently, the text would be cut or sit
// off balance.
constexpr qreal kPillPadding = 9;
constexpr qreal kPillSpacing = 5;
constexpr qreal kPillSymbol = 9;
} // namespace

StatePill::StatePill(const QString& text, std::optional<Symbol> symbol, ThemeColor tint, ThemeColor wash,
                     QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_symbol(symbol)
    , m_tint(std::move(tint))
    , m_wash(std::move(wash))
{
    setFont(fonts::metaText());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    repaintOnSchemeChange(this);
}

QSize StatePill::sizeHint() const
{
    const qreal symbol = m_symbol ? kPillSymbol + kPillSpacing : 0;
    // Text 40 px wide asks for 18 + 40 = 58 without a symbol and 72 with one, since the symbol
    // adds 9 and its gap 5.
    const qreal width = 2 * kPillPadding + symbol + QFontMetricsF(font()).horizontalAdvance(m_text);
    return {qCeil(width), kHeight};
}

void StatePill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_wash.now());
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    qreal x = kPillPadding;
    const QColor tint = m_tint.now();
    if (m_symbol) {
        paintSymbol(painter, *m_symbol, QRectF(x, (box.height() - kPillSymbol) / 2, kPillSymbol, kPillSymbol), tint);
        // With a symbol the text starts at 9 + 9 + 5 = 23, without one at 9.
        x += kPillSymbol + kPillSpacing;
    }
    painter.setPen(tint);
    // The text box runs to the right edge, over the right padding, and the text is aligned left.
    // The fraction added by rounding the width up therefore falls on the right and does not move
    // the text.
    painter.drawText(QRectF(x, 0, box.width() - x, box.height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     m_text);
}

// ---- KeyHint -------------------------------------------------------------------------

KeyHint::KeyHint(const QString& keys, QWidget* parent)
    : QWidget(parent)
    , m_keys(keys)
{
    setFont(fonts::themeFont(10, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(keys);
    repaintOnSchemeChange(this);
}

QSize KeyHint::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Leaves 4 px at each side and 1 px above and below: text of 21.3 by 12 gives 30 by 14.
    return {qCeil(metrics.horizontalAdvance(m_keys) + 8), qCeil(metrics.height() + 2)};
}

void KeyHint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::hoverFill().now());
    painter.drawRoundedRect(box, 4, 4);
    painter.setPen(colors::textFaint().now());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, m_keys);
}

// ---- Hairline ------------------------------------------------------------------------

Hairline::Hairline(ThemeColor color, QWidget* parent)
    : QWidget(parent)
    , m_color(std::move(color))
{
    // One pixel high whatever the layout offers, while the expanding policy lets the rule take the
    // width.
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    repaintOnSchemeChange(this);
}

void Hairline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_color.now());
}

} // namespace orvane::kit
