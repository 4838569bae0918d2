/*
 * Makes the small pieces that cards are put together from: labels, a filled frame, a button sized
 * by the layout inside it, a turning chevron and a holder that wraps its controls. Labels get
 * their colour once through setColor, while the painting code asks its theme colours for now() in
 * each paint, so a repaint picks up the current scheme. Widgets are made under the parent passed
 * in; with a null parent the caller owns them.
 */
#include "chat/views/entries/CardParts.h"

#include "kit/Buttons.h"
#include "kit/ThemeInk.h"
#include "kit/Transitions.h"
#include "kit/WrappingHStack.h"

#include <QEnterEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace orvane::cards {

QLabel* label(const QString& text, qreal size, const kit::ThemeColor& color, QWidget* parent, QFont::Weight weight)
{
    auto* l = new QLabel(parent);
    // QLabel guesses the format by default, so text that looks like HTML would otherwise be
    // rendered as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(kit::fonts::themeFont(size, weight));
    setColor(l, color);
    return l;
}

void setColor(QWidget* widget, const kit::ThemeColor& color)
{
    kit::ThemeInk::applyText(widget, color);
}

void makeSelectable(QLabel* label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setCursor(Qt::IBeamCursor);
}

void setShown(QWidget* widget, bool shown)
{
    // A child made under a parent not shown yet is not hidden: it shows with the parent.
    const bool explicitlyHidden =
        widget->testAttribute(Qt::WA_WState_ExplicitShowHide) && widget->testAttribute(Qt::WA_WState_Hidden);
    // The two directions test differently. A new child of a visible parent is hidden but not
    // explicitly so, and a layout it is added to would show it; setVisible(false) still runs there
    // to make the hiding stick.
    if (shown ? widget->isHidden() : !explicitlyHidden)
        widget->setVisible(shown);
}

kit::ElidedLabel* elidedLabel(Qt::TextElideMode mode, QWidget* parent)
{
    auto* l = new kit::ElidedLabel(mode, parent);
    l->setFullTextTip(kit::ElidedLabel::FullTextTip::Always);
    // Ignored keeps the text's length out of the width the layout reckons with, so a long path is
    // cut short instead of widening the card.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

RoundedFrame::RoundedFrame(qreal radius, kit::ThemeColor fill, std::optional<kit::ThemeColor> border, QWidget* parent)
    : QFrame(parent)
    , m_radius(radius)
    , m_fill(fill)
    , m_border(border)
{
}

void RoundedFrame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(shape, m_fill.now());
    if (m_border)
        kit::strokeInside(p, QRectF(rect()), m_radius, m_border->now());
}

ContentButton::ContentButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize ContentButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(40, 20);
}

QSize ContentButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize(0, 0);
}

bool ContentButton::hasHeightForWidth() const
{
    return layout() && layout()->hasHeightForWidth();
}

int ContentButton::heightForWidth(int width) const
{
    // totalHeightForWidth also counts the widget's own margins around the layout; -1 is Qt's
    // answer for a height that does not depend on width.
    return layout() ? layout()->totalHeightForWidth(width) : -1;
}

void ContentButton::paintEvent(QPaintEvent*)
{
    // isDown() keeps the fill while the button is held by the keyboard, with no pointer over it. A
    // disabled button draws nothing even if m_hovering is still set.
    if (!m_hoverFill || !isEnabled() || !(m_hovering || isDown()))
        return;
    QPainter p(this);
    p.fillRect(rect(), kit::colors::hoverFill().now());
}

void ContentButton::enterEvent(QEnterEvent* event)
{
    // Set before the signal goes out, so a slot that asks hovering() gets the new state.
    m_hovering = true;
    update();
    emit hoverChanged(true);
    QAbstractButton::enterEvent(event);
}

void ContentButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    emit hoverChanged(false);
    QAbstractButton::leaveEvent(event);
}

// Keeps a bare pointer to the owner, which must outlive the chevron. The turn starts at 0,
// matching Side::Closed.
FoldChevron::FoldChevron(QWidget* owner)
    : m_owner(owner)
    , m_turn(new kit::EasedValue(0, owner))
{
    QObject::connect(m_turn, &kit::EasedValue::valueChanged, owner, qOverload<>(&QWidget::update));
}

void FoldChevron::turnTo(Side side, const kit::Animation& animation)
{
    // Repeated calls from a refresh end here, so they do not restart a turn under way.
    if (side == m_side)
        return;
    // Changes before the turn begins, so isOpen() tells the side aimed for, not how far the
    // drawing has come.
    m_side = side;
    const qreal turn = side == Side::Open ? 1 : 0;
    if (m_owner->isVisible())
        m_turn->animateTo(turn, animation);
    else
        m_turn->jumpTo(turn);
}

void FoldChevron::paint(QPainter& painter, QPointF centre) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    // At 0 the tip (2, 0) points right; at 0.5 the turn is 45 degrees; at 1 it is 90 and the tip
    // lands on (0, 2), which is down since y grows downwards.
    painter.rotate(90 * m_turn->value());
    QPainterPath path;
    path.moveTo(-1.5, -3.5);
    path.lineTo(2, 0);
    path.lineTo(-1.5, 3.5);
    painter.setPen(QPen(kit::colors::textFaint().now(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.restore();
}

void passClicks(QWidget* child)
{
    // Covers the child's own children too, so text in it can no longer be selected with the mouse.
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QWidget* wrappingControls(const QList<QWidget*>& controls, QWidget* parent)
{
    // Unproposed, it measures at a card's widest, so a wide card keeps them on one line.
    constexpr qreal kSpacing = 8;
    constexpr qreal kCardWidest = 680;
    auto* holder = new QWidget(parent);
    auto* flow = new kit::WrappingHStack(kSpacing, kSpacing, kCardWidest, holder);
    for (QWidget* control : controls) {
        // The controls must not be null. Each leaves its former parent here and is deleted with
        // the holder, which the caller still has to place in a layout.
        control->setParent(holder);
        flow->addWidget(control);
    }
    return holder;
}

namespace tints {
const kit::ThemeColor& caution()
{
    static const auto c = kit::ThemeColor::adaptive(0x8A4E12, 0xE8A45D);
    return c;
}
const kit::ThemeColor& cautionWash()
{
    // Repeats the two colours of caution(), as cautionFrame() does; a change of hue has to be made
    // in all three. The problem and positive pairs are tied in the same way.
    static const auto c = kit::ThemeColor::perAppearance(0x8A4E12, 0.09, 0xE8A45D, 0.13);
    return c;
}
const kit::ThemeColor& cautionFrame()
{
    static const auto c = kit::ThemeColor::perAppearance(0x8A4E12, 0.10, 0xE8A45D, 0.10);
    return c;
}
const kit::ThemeColor& card()
{
    static const auto c = kit::ThemeColor::adaptive(0xFFFFFF, 0x242426);
    return c;
}
const kit::ThemeColor& hairline()
{
    static const auto c = kit::ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075);
    return c;
}
const kit::ThemeColor& hairlineStrong()
{
    static const auto c = kit::ThemeColor::perAppearance(0x000000, 0.14, 0xFFFFFF, 0.13);
    return c;
}
const kit::ThemeColor& controlFill()
{
    static const auto c = kit::ThemeColor::adaptive(0xEFEFF1, 0x2B2B2E);
    return c;
}
const kit::ThemeColor& problem()
{
    static const auto c = kit::ThemeColor::adaptive(0xA83B36, 0xEF7770);
    return c;
}
const kit::ThemeColor& problemWash()
{
    static const auto c = kit::ThemeColor::perAppearance(0xA83B36, 0.09, 0xEF7770, 0.12);
    return c;
}
const kit::ThemeColor& positive()
{
    static const auto c = kit::ThemeColor::adaptive(0x1F6B41, 0x69C58C);
    return c;
}
const kit::ThemeColor& positiveWash()
{
    static const auto c = kit::ThemeColor::perAppearance(0x1F6B41, 0.09, 0x69C58C, 0.12);
    return c;
}
const kit::ThemeColor& code()
{
    static const auto c = kit::ThemeColor::adaptive(0x64646B, 0x92929A);
    return c;
}
} // namespace tints

} // namespace orvane::cards
