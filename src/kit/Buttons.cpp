/*
 * Paints three kinds of button by hand and animates their reaction to the pointer, a press and a
 * selection. Each button owns a ButtonFeedback, which watches its events and signals, eases values
 * between 0 and 1 and asks for repaints; the paint code reads those values, mixes the current
 * theme's colours with them and draws. KeyboardFocus tracks the focus apart from this, so that the
 * ring depends on how the focus arrived. The stroke and ring helpers serve all three and keep
 * their lines inside the given rectangle.
 */
#include "kit/Buttons.h"

#include "kit/AccessibleName.h"
#include "kit/Motion.h"
#include "kit/PaintBands.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace orvane::kit {

namespace {

// The running value is written through the reference, so it has to live as long as the animation:
// ButtonFeedback passes its own members and is the animation's parent.
QVariantAnimation* quickAnimation(QObject* parent, qreal& value, QWidget* repaint)
{
    auto* animation = new QVariantAnimation(parent);
    const Animation quick = Animation::quick();
    animation->setDuration(quick.durationMs);
    animation->setEasingCurve(quick.curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged, repaint, [&value, repaint](const QVariant& v) {
        value = v.toReal();
        repaint->update();
    });
    return animation;
}

} // namespace

KeyboardFocus::KeyboardFocus(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
    widget->installEventFilter(this);
}

bool KeyboardFocus::showsRing() const
{
    return m_fromKeyboard && m_widget->hasFocus();
}

bool KeyboardFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_widget && event->type() == QEvent::FocusIn) {
        switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::MouseFocusReason:
            m_fromKeyboard = false;
            break;
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            // The focus comes back where it was: so does the ring, or its absence.
            break;
        // Tab, a shortcut and also a plain setFocus from code land here, so focus moved by the
        // program shows the ring.
        default:
            m_fromKeyboard = true;
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

ButtonFeedback::ButtonFeedback(QAbstractButton* button)
    : QObject(button)
    , m_button(button)
    , m_hoverAnimation(quickAnimation(this, m_hover, button))
    , m_pressAnimation(quickAnimation(this, m_press, button))
    , m_selectionAnimation(quickAnimation(this, m_selection, button))
    , m_focus(new KeyboardFocus(button))
{
    // With this attribute Qt sends hover events besides the enter and leave ones, so one crossing
    // may arrive twice; m_hovering lets only the first start an animation.
    button->setAttribute(Qt::WA_Hover);
    button->installEventFilter(this);
    // These signals also come from the keyboard, so the space bar gives the same pressed look as
    // the mouse.
    connect(button, &QAbstractButton::pressed, this, [this] { toward(m_pressAnimation, m_press, 1); });
    connect(button, &QAbstractButton::released, this, [this] { toward(m_pressAnimation, m_press, 0); });
    // Colours and scale are read while painting, so after such a change a repaint is enough.
    connect(&Motion::shared(), &Motion::enabledChanged, button, qOverload<>(&QWidget::update));
    connect(&Theme::shared(), &Theme::schemeChanged, button, qOverload<>(&QWidget::update));
}

void ButtonFeedback::setSelected(bool selected)
{
    toward(m_selectionAnimation, m_selection, selected ? 1 : 0);
}

bool ButtonFeedback::showsFocusRing() const
{
    return m_focus->showsRing();
}

bool ButtonFeedback::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) {
            if (!m_hovering) {
                m_hovering = true;
                toward(m_hoverAnimation, m_hover, 1);
            }
        } else if (event->type() == QEvent::Leave || event->type() == QEvent::HoverLeave) {
            if (m_hovering) {
                m_hovering = false;
                toward(m_hoverAnimation, m_hover, 0);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void ButtonFeedback::toward(QVariantAnimation* animation, qreal& value, qreal target)
{
    // Stopped before the value is set, or a run still going would overwrite it with its next step.
    animation->stop();
    if (!m_button->isVisible()) {
        // Nothing to ease on a button no one sees.
        value = target;
        return;
    }
    // Starting from the current value keeps a turn-back smooth: when the pointer leaves at 0.6,
    // the fade runs from 0.6 to 0, not from 1.
    animation->setStartValue(value);
    animation->setEndValue(target);
    animation->start();
}

void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width)
{
    // A fully transparent border, as the Primary role has, costs no painting.
    if (color.alpha() == 0)
        return;
    painter.save();
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width: a 1 px line at radius
    // 7 is drawn 0.5 px in at radius 6.5, and its outer edge falls on the rectangle at radius 7.
    const qreal half = width / 2;
    // A card's border runs down the whole view: in bands, its rows are stroked on this thread.
    paintInBands(painter, rect, [&] {
        painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), std::max(0.0, radius - half),
                                std::max(0.0, radius - half));
    });
    painter.restore();
}

void paintFocusRing(QPainter& painter, const QRectF& rect, qreal radius, RingOver over)
{
    strokeInside(painter, rect, radius, colors::accent().now(), kFocusRingWidth);
    if (over == RingOver::Accent) {
        // An accent ring would vanish on an accent fill, so a second ring in the onAccent colour
        // is laid directly inside the first.
        const qreal inset = kFocusRingWidth;
        strokeInside(painter, rect.adjusted(inset, inset, -inset, -inset), std::max(0.0, radius - inset), colors::onAccent().now(), 1.5);
    }
}

namespace {

int horizontalPadding(ButtonRole role)
{
    return role == ButtonRole::Primary ? 13 : 11;
}

constexpr int kSymbolSide = 12;
constexpr int kSymbolGap = 5;

} // namespace

OrvaneButton::OrvaneButton(const QString& text, ButtonRole role, QWidget* parent)
    : QAbstractButton(parent)
    , m_role(role)
    , m_feedback(new ButtonFeedback(this))
{
    setText(text);
    setFont(fonts::chipLabel());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void OrvaneButton::setRole(ButtonRole role)
{
    m_role = role;
    // The padding depends on the role: going from Secondary to Primary widens the button by 4 px,
    // so the layout has to ask for the size again.
    updateGeometry();
    update();
}

void OrvaneButton::setSymbol(std::optional<Symbol> symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

QSize OrvaneButton::sizeHint() const
{
    // "&&" is one shown ampersand, as Qt's own buttons draw it: callers double the "&" of
    // outside texts so that it makes no Alt shortcut.
    int width = fontMetrics().size(Qt::TextSingleLine | Qt::TextHideMnemonic, text()).width() + 2 * horizontalPadding(m_role);
    // sizeHint and paintEvent have to use the same sums: a Primary text 40 px wide with a symbol
    // gives 40 + 26 + 17 = 83, and painting puts the symbol at 13 to 25 and the text at 30 to 70.
    if (m_symbol)
        width += kSymbolSide + kSymbolGap;
    return {width, kHeight};
}

OrvaneButton::Look OrvaneButton::look() const
{
    const qreal hover = m_feedback->hover();
    // The larger of the two, so a press from the keyboard, with no pointer over the button,
    // changes the fill as well.
    const qreal active = std::max(hover, m_feedback->press());
    const QColor clear(0, 0, 0, 0);
    Look l;
    switch (m_role) {
    case ButtonRole::Primary:
        l.foreground = colors::onAccent().now();
        l.fill = blendColors(colors::accent().now(), colors::accentStrong().now(), active);
        l.border = clear;
        break;
    case ButtonRole::Secondary:
        l.foreground = blendColors(colors::textSecondary().now(), colors::textPrimary().now(), hover);
        l.fill = blendColors(colors::neutralWash().now(), colors::control().now(), active);
        l.border = colors::lineStrong().now();
        break;
    case ButtonRole::Quiet:
        l.foreground = blendColors(colors::textSecondary().now(), colors::textPrimary().now(), hover);
        l.fill = blendColors(clear, colors::hoverFill().now(), hover);
        l.border = colors::line().now();
        break;
    case ButtonRole::Danger:
        l.foreground = colors::problem().now();
        l.fill = blendColors(clear, colors::hoverFill().now(), hover);
        l.border = colors::line().now();
        break;
    // The only role whose fill and text both ignore hover and press; a press still shows in the
    // scale.
    case ButtonRole::Chosen:
        l.foreground = colors::textPrimary().now();
        l.fill = colors::accentSelection().now();
        l.border = colors::accentLine().now();
        break;
    }
    l.opacity = isEnabled() ? 1.0 : 0.4;
    // A full press gives 0.97; without motion the button keeps its size.
    l.scale = Motion::shared().enabled() ? 1.0 - 0.03 * m_feedback->press() : 1.0;
    return l;
}

void OrvaneButton::paintEvent(QPaintEvent*)
{
    const Look l = look();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(l.opacity);
    const QPointF centre = QRectF(rect()).center();
    // Scaling works from the origin, so the centre is moved there and back; otherwise the button
    // would shrink toward its top left corner.
    painter.translate(centre);
    painter.scale(l.scale, l.scale);
    painter.translate(-centre);
    const QRectF box = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(l.fill);
    painter.drawRoundedRect(box, 7, 7);
    strokeInside(painter, box, 7, l.border);
    if (m_feedback->showsFocusRing())
        paintFocusRing(painter, box, 7, m_role == ButtonRole::Primary ? RingOver::Accent : RingOver::Surface);

    QRectF content = box.adjusted(horizontalPadding(m_role), 0, -horizontalPadding(m_role), 0);
    if (m_symbol) {
        paintSymbol(painter, *m_symbol, QRectF(content.left(), box.center().y() - kSymbolSide / 2.0, kSymbolSide, kSymbolSide),
                    l.foreground);
        content.setLeft(content.left() + kSymbolSide + kSymbolGap);
    }
    painter.setPen(l.foreground);
    painter.setFont(font());
    painter.drawText(content, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine | Qt::TextHideMnemonic, text());
}

IconButton::IconButton(Symbol glyph, int size, int glyphSize, ThemeColor tint, QWidget* parent)
    : QAbstractButton(parent)
    , m_glyph(glyph)
    , m_size(size)
    , m_glyphSize(glyphSize)
    , m_tint(std::move(tint))
    , m_feedback(new ButtonFeedback(this))
{
    setFixedSize(size, size);
    // A glyph says nothing to a screen reader: the tooltip's words name the button.
    nameFromToolTip(this);
}

void IconButton::setGlyph(Symbol glyph)
{
    if (glyph == m_glyph)
        return;
    m_glyph = glyph;
    update();
}

QColor IconButton::foreground() const
{
    return blendColors(m_tint.now(), colors::textPrimary().now(), m_feedback->hover());
}

QColor IconButton::fill() const
{
    return blendColors(QColor(0, 0, 0, 0), colors::hoverFill().now(), m_feedback->hover());
}

qreal IconButton::scale() const
{
    return Motion::shared().enabled() ? 1.0 - 0.08 * m_feedback->press() : 1.0;
}

void IconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.4);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(scale(), scale());
    painter.translate(-centre);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawRoundedRect(QRectF(rect()), 7, 7);
    if (m_feedback->showsFocusRing())
        paintFocusRing(painter, QRectF(rect()), 7);
    const QRectF glyph(centre.x() - m_glyphSize / 2.0, centre.y() - m_glyphSize / 2.0, m_glyphSize, m_glyphSize);
    paintSymbol(painter, m_glyph, glyph, foreground());
}

RowButton::RowButton(bool selected, qreal radius, QWidget* parent)
    : QAbstractButton(parent)
    , m_selected(selected)
    , m_radius(radius)
    , m_feedback(new ButtonFeedback(this))
{
    nameByShownWords(this);
    // Called directly because setSelected returns early for an unchanged state; the row is not
    // visible yet, so the value jumps to its end without easing.
    m_feedback->setSelected(selected);
}

void RowButton::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    // The flag flips at once, while the value used for painting eases after it.
    m_selected = selected;
    m_feedback->setSelected(selected);
    update();
}

// Selection is blended last, over the hover result, so a row selected under the pointer passes
// from one fill to the other without a jump.
QColor RowButton::fill() const
{
    const QColor hovered = blendColors(QColor(0, 0, 0, 0), colors::hoverFill().now(), m_feedback->hover());
    return blendColors(hovered, colors::accentSelection().now(), m_feedback->selection());
}

QColor RowButton::border() const
{
    return blendColors(QColor(0, 0, 0, 0), colors::accentLine().now(), m_feedback->selection());
}

// A row asks for the size of the content laid into it; without a layout the hint is zero and the
// size has to come from outside.
QSize RowButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(0, 0);
}

// Only the plate is painted here: the child widgets laid into the row paint themselves on top
// afterwards.
void RowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
    strokeInside(painter, rect(), m_radius, border());
    if (m_feedback->showsFocusRing())
        paintFocusRing(painter, QRectF(rect()), m_radius);
}

} // namespace orvane::kit
