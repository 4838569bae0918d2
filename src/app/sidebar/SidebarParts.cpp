/*
 * Holds the small painted widgets that the sidebar's rows are put together from, and a helper for
 * their layouts. Glyphs and the brand mark let the mouse through, so a click on one reaches the
 * button it sits in. A subclass that replaces PlainButton's paint has to call paintFocus() itself,
 * at the end, or the keyboard's focus cannot be seen on it.
 */
#include "app/sidebar/SidebarParts.h"

#include "kit/AccessibleName.h"
#include "kit/Buttons.h"
#include "kit/EngineMarks.h"
#include "platform/AppIcon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace orvane::app {

SymbolGlyph::SymbolGlyph(kit::Symbol symbol, int size, kit::ThemeColor color, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_color(std::move(color))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
}

void SymbolGlyph::setRotation(qreal degrees)
{
    m_rotation = degrees;
    update();
}

void SymbolGlyph::setColor(kit::ThemeColor color)
{
    // The sidebar sets its glyphs' colours again on every change of the model: an unchanged
    // one draws nothing anew.
    if (color == m_color)
        return;
    m_color = std::move(color);
    update();
}

void SymbolGlyph::setSymbol(kit::Symbol symbol)
{
    m_symbol = symbol;
    update();
}

void SymbolGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    // Moves the centre to the origin, turns, and moves back; without this the symbol would swing
    // around the top left corner.
    painter.translate(box.center());
    painter.rotate(m_rotation);
    painter.translate(-box.center());
    kit::paintSymbol(painter, m_symbol, box, m_color.now());
}

BrandMark::BrandMark(int size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BrandMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    platform::paintAppIcon(painter, m_size);
}

PlainButton::PlainButton(QWidget* parent)
    : QAbstractButton(parent)
    , m_focus(new kit::KeyboardFocus(this))
{
    setCursor(Qt::PointingHandCursor);
    kit::nameByShownWords(this);
}

// The content decides the size. Without a layout the button asks for no room at all.
QSize PlainButton::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QSize(0, 0);
}

QSize PlainButton::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : QSize(0, 0);
}

void PlainButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintFocus(painter);
}

void PlainButton::paintFocus(QPainter& painter) const
{
    if (!m_focus->showsRing())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    kit::paintFocusRing(painter, QRectF(rect()), 7);
}

SearchField::SearchField(QWidget* parent)
    : PlainButton(parent)
{
    // The base class does not repaint on a scheme change, and this field has colours of its own.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
}

void SearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = kit::colors::plate().now();
    // Scales the plate's own alpha instead of replacing it: 0.5 would become 0.3.
    fill.setAlphaF(fill.alphaF() * 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 7, 7);
    kit::strokeInside(painter, rect(), 7, kit::colors::line().now());
    paintFocus(painter);
}

QHBoxLayout* rowLayout(QWidget* owner, int left, int top, int right, int bottom, int spacing)
{
    // Given the owner, the layout installs itself there and is owned by it, so the owner must not
    // have a layout yet.
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace orvane::app
