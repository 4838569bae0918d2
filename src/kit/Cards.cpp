/*
 * Builds a rounded card from two stacked layers, a masked surface that holds the content and a
 * border over it, while the card widget itself paints the shadow in the margin around them. The
 * layout sizes the surface, the surface cuts its mask to that size, and the card's resize handler
 * lays the border over the same rectangle. Painted parts resolve their theme colours when they
 * paint, so a scheme change needs only a repaint there. The block for empty screens also has
 * labels, whose palettes hold resolved colours and are set again.
 */
#include "kit/Cards.h"

#include "kit/Buttons.h"
#include "kit/SoftShadow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace orvane::kit {

namespace {
constexpr qreal kCardShadowBlur = 10;
constexpr QPointF kCardShadowOffset{0, 4};

// Flattens the curves into a polygon of whole-pixel points. roundedRegion uses it for one small
// square of corners, or for a rect too small to be split into parts.
QRegion tracedRoundedRegion(const QRect& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

// The rounded shape from its corners alone: a tall card is resized often, and tracing its
// whole outline each time cost more than the rows inside it.
QRegion roundedRegion(const QRect& rect, qreal radius)
{
    const int c = int(std::ceil(radius));
    // Below 2c + 1 no strip would be left between the corners, so the shape is traced whole. With
    // radius 10, a side of 20 goes this way and a side of 21 is put together from parts; a radius
    // of 0 is traced too.
    if (c <= 0 || rect.width() < 2 * c + 1 || rect.height() < 2 * c + 1)
        return tracedRoundedRegion(rect, radius);
    const int d = 2 * c;
    const QRegion corners = tracedRoundedRegion(QRect(0, 0, d, d), radius);
    const int right = rect.width() - d;
    const int bottom = rect.height() - d;
    // The two bars form a cross that leaves out just the four corners of c by c. With radius 10 in
    // a 300 by 200 rect, right is 280 and bottom is 180, so the traced square's top right quarter,
    // x 10 to 20, lands at x 290 to 300.
    QRegion shape(rect.adjusted(0, c, 0, -c));
    shape += QRegion(rect.adjusted(c, 0, -c, 0));
    shape += corners.intersected(QRect(0, 0, c, c)).translated(rect.topLeft());
    shape += corners.intersected(QRect(c, 0, c, c)).translated(rect.topLeft() + QPoint(right, 0));
    shape += corners.intersected(QRect(0, c, c, c)).translated(rect.topLeft() + QPoint(0, bottom));
    shape += corners.intersected(QRect(c, c, c, c)).translated(rect.topLeft() + QPoint(right, bottom));
    return shape;
}
} // namespace

// Holds the content, filled and cut to the rounded shape.
class Card::Surface final : public QWidget {
public:
    Surface(Card* card)
        : QWidget(card)
        , m_card(card)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_card->m_fill.now());
        painter.drawRoundedRect(QRectF(rect()), m_card->m_radius, m_card->m_radius);
    }
    // The mask also clips the child widgets, which the painted fill cannot do. It is tied to the
    // size, so each resize makes it anew.
    void resizeEvent(QResizeEvent*) override { setMask(roundedRegion(rect(), m_card->m_radius)); }

private:
    Card* m_card;
};

// The border, over the content so the cut corners read smooth.
class Card::Border final : public QWidget {
public:
    Border(Card* card)
        : QWidget(card)
        , m_card(card)
    {
        // The border covers the whole content and would otherwise take the clicks meant for the
        // widgets under it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        strokeInside(painter, rect(), m_card->m_radius, m_card->m_border.now());
    }

private:
    Card* m_card;
};

// The surface is created before the border and so starts below it. Only the surface goes into the
// layout; the border gets its geometry in resizeEvent.
Card::Card(qreal radius, ThemeColor fill, ThemeColor border, Shadow shadow, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(std::move(fill))
    , m_border(std::move(border))
    , m_shadow(shadow)
    , m_surface(new Surface(this))
    , m_borderLayer(new Border(this))
{
    auto* outer = new QVBoxLayout(this);
    // These margins come from the same blur and offset that paintEvent draws with; with differing
    // values the shadow would no longer match the room kept for it.
    if (shadow == Shadow::Yes)
        outer->setContentsMargins(shadowReach(kCardShadowBlur, kCardShadowOffset).toMargins());
    else
        outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_surface);
    connect(&Theme::shared(), &Theme::schemeChanged, this, [this] {
        update();
        m_surface->update();
        m_borderLayer->update();
    });
}

QWidget* Card::surface() const
{
    return m_surface;
}

// A widget holds one layout at a time, so the former one goes first, including one the caller laid
// into surface(). On a surface without a layout the delete does nothing. Adding the content makes
// it a child of the surface, which then owns it.
void Card::setContent(QWidget* content)
{
    delete m_surface->layout();
    auto* layout = new QVBoxLayout(m_surface);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
}

void Card::paintEvent(QPaintEvent*)
{
    if (m_shadow == Shadow::No)
        return;
    QPainter painter(this);
    paintSoftShadow(painter, m_surface->geometry(), m_radius, ThemeColor::shadowTint(0.07).now(), kCardShadowBlur,
                    kCardShadowOffset);
}

void Card::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The border copies the surface's geometry, so a pending layout must take effect first, or the
    // copy could be out of date.
    if (layout())
        layout()->activate();
    m_borderLayer->setGeometry(m_surface->geometry());
    m_borderLayer->raise();
}

PanelCard::PanelCard(QWidget* parent)
    : Card(10, colors::floatingPanel(), colors::line(), Shadow::No, parent)
{
}

PanelTitle::PanelTitle(const QString& text, QWidget* trailing, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(6);
    row->addWidget(new Eyebrow(text, colors::textFaint(), this), 0, Qt::AlignVCenter);
    row->addSpacing(4);
    row->addStretch(1);
    // The stretch before it takes the spare width and pushes this widget to the right; the title
    // line becomes its parent and owner.
    if (trailing) {
        trailing->setParent(this);
        row->addWidget(trailing, 0, Qt::AlignVCenter);
    }
    setMinimumHeight(20);
}

namespace {

// The 52 px tile with the symbol in the strong accent.
class InviteTile final : public QWidget {
public:
    InviteTile(Symbol symbol, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
    {
        setFixedSize(52, 52);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colors::accentWash().now());
        painter.drawRoundedRect(QRectF(rect()), 15, 15);
        // A 22 px symbol in the 52 px tile leaves 15 px on each side, which centres it.
        paintSymbol(painter, m_symbol, QRectF(15, 15, 22, 22), colors::accentStrong().now());
    }

private:
    Symbol m_symbol;
};

} // namespace

InviteState::InviteState(Symbol symbol, const QString& title, const QString& message, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The block stays together in the middle of whatever room it is given: given to the
    // message, the room put its lines far under the title.
    column->addStretch(1);
    column->addWidget(new InviteTile(symbol, this), 0, Qt::AlignHCenter);
    column->addSpacing(17);
    m_title = new QLabel(title, this);
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = fonts::displayTitle();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.55);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    m_message = new QLabel(message, this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setFont(fonts::bodyText());
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Added without an alignment, so the label spans the full width and resizeEvent can narrow its
    // text through margins.
    column->addWidget(m_message);
    column->addStretch(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The signal reports only later scheme changes, so the first colours are set here.
    restyle();
    connect(&Theme::shared(), &Theme::schemeChanged, this, &InviteState::restyle);
}

void InviteState::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At most 420 wide and centred; margins rather than a maximum width keep the wrapped
    // height right in the layout.
    const int side = std::max(0, (width() - kMessageWidth) / 2);
    // A width of 600 gives margins of 90 and a text 420 wide; at 400 the difference is negative
    // and the lower bound of 0 lets the text use the full width.
    m_message->setContentsMargins(side, 0, side, 0);
}

void InviteState::restyle()
{
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, colors::textPrimary().now());
    m_title->setPalette(titlePalette);
    QPalette messagePalette = m_message->palette();
    messagePalette.setColor(QPalette::WindowText, colors::textTertiary().now());
    m_message->setPalette(messagePalette);
    update();
}

} // namespace orvane::kit
