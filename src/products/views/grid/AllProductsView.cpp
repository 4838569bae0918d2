/*
 * Shows every product as a card in a scrolling grid, with an invitation when there are none. A
 * store signal leads to refresh, which has ProductGridCards work out the faces, matches them to
 * the living cards by product id and hands the cells to GridBody, which measures and places them
 * row by row. A card paints its own texts and marks from CardPart rectangles that ordinary box
 * layouts compute; only the body text is a child widget. Cards are built in batches: while some
 * are missing, a zero timer calls refresh again and the grid keeps room for them. Clicks navigate,
 * and menu choices go to the actions object or the products store.
 */
#include "products/views/grid/AllProductsView.h"

#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Motion.h"
#include "kit/PaintBands.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "persistence/WorkItemStore.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <functional>
#include <limits>

namespace orvane {

namespace productgrid {

namespace {

namespace palette {
// Colours by role, returned as theme colours and not as fixed values: the painting code calls
// now() on them each time, so a change of scheme needs no more than a repaint.
const kit::ThemeColor& primary() { return kit::colors::textPrimary(); }
const kit::ThemeColor& secondary() { return kit::colors::textTertiary(); }
const kit::ThemeColor& grey() { return kit::colors::textFaint(); }
const kit::ThemeColor& hairline() { return kit::colors::line(); }
const kit::ThemeColor& cardFill() { return kit::colors::panel(); }
const kit::ThemeColor& cardHoverFill() { return kit::colors::neutralWash(); }
const kit::ThemeColor& hoverGreen() { return kit::colors::accentStrong(); }
const kit::ThemeColor& hoverTint() { return kit::colors::accentLine(); }
} // namespace palette

constexpr qreal kRadius = 12;
// Used for the card's margins and, doubled, in BodyText::sizeHint, which works out the width left
// for the body inside the narrowest column.
constexpr int kPadding = 15;

// The grid's texts live in its own table; the key is the English text, as everywhere.
QString gridText(const char* english) { return uiText(english); }
QString gridText(const char* english, const QStringList& values) { return uiText(english, values); }

QLabel* gridLabel(qreal pixels, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Names, summaries and briefs are the user's text, never markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(kit::fonts::themeFont(pixels, weight));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Inside a card, a button, the label would take the button's text role.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

// Hands over the theme colour itself, not its present value. Used for the title and subtitle,
// which are real labels; the cards' texts are inked in paintEvent.
void tint(QLabel* label, const kit::ThemeColor& color)
{
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
}

// Picks the plural form by n, then puts the full number into the text. The key keeps its %lld
// placeholder through the translation and is filled only afterwards.
QString countedGridText(const char* key, qint64 n)
{
    // The translator takes an int, so larger counts are capped for choosing the form only:
    // 3000000000 picks the form of 2147483647 and is still printed as 3000000000.
    const int plural = int(std::min<qint64>(n, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, plural), {QString::number(n)});
}

// The status line in words. ReadyToRead is the one case that uses the line's count. The switch has
// no default, so a compiler can warn when a new value of Words is left out.
QString wordsText(const ProductGrid::StatusLine& line)
{
    using W = ProductGrid::Words;
    switch (line.words) {
    case W::ReadyToRead: return countedGridText(QT_TRANSLATE_NOOP("orvane", "%lld ready to read"), line.count);
    case W::Planned: return gridText("Planned");
    case W::Running: return gridText("Running");
    case W::NeedsAnswer: return gridText("Needs your answer");
    case W::ReportReady: return gridText("Report ready");
    case W::Paused: return gridText("Paused");
    case W::Done: return gridText("Done");
    case W::PartlyDone: return gridText("Partly done");
    case W::Stopped: return gridText("Stopped");
    case W::NeedsALook: return gridText("Stopped — needs a look");
    case W::Idle: return gridText("Idle");
    }
    return gridText("Idle");
}

// No value means no dot: setCard then hides the dot's part, and the status text moves to the left
// edge of its row.
std::optional<kit::ThemeColor> dotColour(ProductGrid::Dot dot)
{
    switch (dot) {
    case ProductGrid::Dot::None: return std::nullopt;
    case ProductGrid::Dot::Grey: return palette::grey();
    case ProductGrid::Dot::Green: return kit::colors::good();
    case ProductGrid::Dot::Amber: return kit::colors::attention();
    case ProductGrid::Dot::Red: return kit::colors::problem();
    case ProductGrid::Dot::Accent: return kit::colors::accent();
    }
    return std::nullopt;
}

} // namespace

// A part of the card the card draws itself, laid out as the widget it stands for: a label of
// one line of plain text, or a mark of a fixed size. The card's boxes lay it out as they lay
// that widget out, so each part lies where the widget lay.
class CardPart final : public QLayoutItem {
public:
    // The alignment given here changes two answers: maximumSize lets the cell grow freely in the
    // aligned direction, and setGeometry then keeps the part at its own size within that cell.
    explicit CardPart(Qt::Alignment alignment = {})
        : QLayoutItem(alignment)
    {
    }
    // A mark of that size.
    void setFixedSize(QSize size) { m_hint = m_minimum = m_least = m_most = size; }
    // A label's text in its font: one line of it, never narrower in the boxes, free to grow.
    void setLabel(const QString& text, const QFont& font)
    {
        // As a label measures its text: left aligned in a box of 2000 by 2000.
        m_hint = m_minimum = QFontMetrics(font).boundingRect(0, 0, 2000, 2000, Qt::AlignLeft, text).size();
        // The text's size is the minimum the boxes see, but the part itself may end up smaller.
        // When a card is too narrow for a long name, the rectangle shrinks with its cell and the
        // drawing is clipped to it.
        m_least = {0, 0};
        m_most = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    }
    // A rule of that height across the card.
    void setRule(int height)
    {
        // With no width of its own the rule never makes a card wider; it gets its length by
        // expanding into whatever the column has.
        m_hint = m_minimum = m_least = {0, height};
        m_most = {QWIDGETSIZE_MAX, height};
        m_expanding = Qt::Horizontal;
    }
    // Tells nobody. A part is not a widget, so whoever changes it must invalidate the layout
    // afterwards, as setCard does once for all its parts.
    void setShown(bool shown) { m_shown = shown; }
    [[nodiscard]] bool shown() const { return m_shown; }

    [[nodiscard]] QSize sizeHint() const override { return m_shown ? m_hint : QSize(0, 0); }
    [[nodiscard]] QSize minimumSize() const override { return m_shown ? m_minimum : QSize(0, 0); }
    [[nodiscard]] QSize maximumSize() const override
    {
        if (!m_shown)
            return {0, 0};
        // Aligned, it leaves the rest of its cell free in that direction.
        QSize most = m_most;
        if (alignment() & Qt::AlignHorizontal_Mask)
            most.setWidth(QLAYOUTSIZE_MAX);
        if (alignment() & Qt::AlignVertical_Mask)
            most.setHeight(QLAYOUTSIZE_MAX);
        return most;
    }
    [[nodiscard]] Qt::Orientations expandingDirections() const override { return m_shown ? m_expanding : Qt::Orientations{}; }
    // An empty item is skipped by the box layouts together with the spacing next to it, so a
    // hidden dot or pin leaves no gap.
    [[nodiscard]] bool isEmpty() const override { return !m_shown; }
    [[nodiscard]] QRect geometry() const override { return m_rect; }
    void setGeometry(const QRect& cell) override
    {
        // A hidden part keeps the rectangle of its last layout, so drawing code has to check that
        // the part is shown before it uses geometry().
        if (!m_shown)
            return;
        // As a widget takes its cell: no larger than the boxes allow, and when aligned, no
        // larger than its own size, placed by the alignment (centred where none is given).
        QSize size = cell.size().boundedTo(maximumSize());
        const Qt::Alignment align = alignment();
        if (align & Qt::AlignHorizontal_Mask)
            size.setWidth(std::min(size.width(), m_hint.width()));
        if (align & Qt::AlignVertical_Mask)
            size.setHeight(std::min(size.height(), m_hint.height()));
        // For example, the 32 by 32 monogram, centred in height, given a cell 32 wide and 40 high
        // at (15, 15): the height is cut to 32, x stays 15 and y becomes 15 + (40 - 32) / 2 = 19.
        int x = cell.x();
        int y = cell.y();
        if (align & Qt::AlignRight)
            x += cell.width() - size.width();
        else if (!(align & Qt::AlignLeft))
            x += (cell.width() - size.width()) / 2;
        if (align & Qt::AlignBottom)
            y += cell.height() - size.height();
        else if (!(align & Qt::AlignTop))
            y += (cell.height() - size.height()) / 2;
        // A part that would start left of the card loses what sticks out: at x = -3 with a width
        // of 20 it becomes 17 wide at 0. The same is done for y below.
        if (x < 0) {
            size.rwidth() += x;
            x = 0;
        }
        if (y < 0) {
            size.rheight() += y;
            y = 0;
        }
        // A widget keeps within its own least and largest sizes.
        m_rect = QRect(QPoint(x, y), size.boundedTo(m_most).expandedTo(m_least));
    }

private:
    // The hint and the minimum are what the layout is told; both are reported as zero while the
    // part is hidden.
    QSize m_hint;
    QSize m_minimum;
    // The least and largest sizes bound the rectangle setGeometry stores. The least one is kept
    // apart from the minimum so that a label can be squeezed below its text's size.
    QSize m_least;
    QSize m_most;
    Qt::Orientations m_expanding;
    bool m_shown = true;
    QRect m_rect;
};

namespace {

// One cell's height in a column of that width. GridBody measures through this both when it asks
// and when it places, so the two agree, and no cell comes out lower than kMinimumHeight.
int cellHeight(const QWidget* cell, int width)
{
    const int h = cell->hasHeightForWidth() ? cell->heightForWidth(width) : cell->sizeHint().height();
    return std::max(h, ProductCard::kMinimumHeight);
}

// The colour part of the way from rest to hover: the fade's amount is 0 at rest and 1 when the
// pointer has been over the cell long enough.
QColor faded(const kit::ThemeColor& rest, const kit::ThemeColor& hover, const HoverFade& fade)
{
    return kit::blendColors(rest.now(), hover.now(), fade.amount());
}

} // namespace

BodyText::BodyText(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("allProducts.card.body"));
    setFont(kit::fonts::themeFont(11, QFont::Normal));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Fixed in height, with the height depending on the width: the column gives the body just what
    // its wrapped lines need, and spare height goes to the stretch below it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void BodyText::setText(const QString& text)
{
    // The wrapped lines are kept for one width. A new text makes them stale, and -1 marks that no
    // width has been worked out; the same text set again keeps them.
    if (text != m_text)
        m_linesWidth = -1;
    m_text = text;
    updateGeometry();
    update();
}

// Another font wraps the same text at other places, so the kept lines are dropped here as well.
void BodyText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_linesWidth = -1;
    QWidget::changeEvent(event);
}

// Wraps the text into at most kMaximumLines lines and remembers the result for the width last
// asked. Measuring and painting both come through here, so they see the same lines.
QStringList BodyText::lines(int width) const
{
    if (width == m_linesWidth)
        return m_lines;
    QStringList shown;
    // Noted before the early return below, so that an empty text or a width of zero is remembered
    // too, as no lines.
    m_linesWidth = width;
    m_lines.clear();
    if (m_text.isEmpty() || width <= 0)
        return shown;
    // The user's text as typed: no markup, its line breaks kept as breaks.
    QString laid = m_text;
    // QTextLayout breaks a line at this separator and not at a newline. One character replaces
    // one, so the layout's positions still index into the string.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font());
    QTextOption option;
    // A word wider than the card, such as a long path, is split instead of running over the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (shown.size() == kMaximumLines - 1) {
            // The last line takes the rest of the text, elided when it does not fit.
            QString rest = laid.mid(line.textStart());
            // Looks whether text is left after this line, either by asking the layout for one more
            // or by finding a typed break. It has to be known before the breaks are turned into
            // spaces.
            const bool more = layout.createLine().isValid() || rest.contains(QChar::LineSeparator);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            const QFontMetrics metrics(font());
            QString last = metrics.elidedText(rest, Qt::ElideRight, width);
            // Joined with spaces, text from several lines may fit the width, and then elidedText
            // adds no ellipsis. It is added by hand: a rest of "a", break, "b" becomes "a b…", and
            // is elided again in case the mark itself no longer fits.
            if (more && !last.endsWith(QChar(0x2026)))
                last = metrics.elidedText(rest.trimmed() + QChar(0x2026), Qt::ElideRight, width);
            shown.append(last);
            break;
        }
        // A blank line typed by the user gives an empty string here and is still appended, so it
        // keeps its height and counts towards the maximum.
        shown.append(laid.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator).trimmed());
    }
    layout.endLayout();
    m_lines = shown;
    return shown;
}

// Three lines take the top gap, three line spacings and two gaps between them. No lines take
// nothing, not even the top gap.
int BodyText::heightForWidth(int width) const
{
    const qsizetype n = lines(width).size();
    if (n == 0)
        return 0;
    const int line = QFontMetrics(font()).lineSpacing();
    return kTopGap + int(n) * line + int(n - 1) * kLineGap;
}

QSize BodyText::sizeHint() const
{
    const int width = ProductGrid::kMinimumColumn - 2 * kPadding;
    return {width, heightForWidth(width)};
}

// Steps down by the same top gap, line spacing and line gap that heightForWidth adds up; the two
// must change together, or the last line is cut off or leaves a hole.
void BodyText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette::secondary().now());
    const QFontMetrics metrics(font());
    int y = kTopGap;
    for (const QString& line : lines(width())) {
        painter.drawText(QRect(0, y, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += metrics.lineSpacing() + kLineGap;
    }
}

// The fade is a child of the cell it repaints, so it goes when the cell goes and m_cell stays
// valid for the animation's callback.
HoverFade::HoverFade(QWidget* cell)
    : QObject(cell)
    , m_cell(cell)
    , m_animation(new QVariantAnimation(this))
{
    const kit::Animation quick = kit::Animation::quick();
    m_animation->setDuration(quick.durationMs);
    m_animation->setEasingCurve(quick.curve);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_amount = value.toReal();
        m_cell->update();
    });
}

void HoverFade::setHovering(bool hovering)
{
    // Repeated enter or leave events must not start the fade again.
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_animation->stop();
    // Starts from the amount reached so far: a pointer that leaves at 0.4 fades from 0.4 down to
    // 0, without a jump to full hover first.
    m_animation->setStartValue(m_amount);
    m_animation->setEndValue(hovering ? 1.0 : 0.0);
    m_animation->start();
}

// The parts are created bare here and belong to nobody until addItem passes them to a box layout,
// which deletes them with itself. A new part must therefore be added to a layout, which is also
// what gives it a rectangle.
ProductCard::ProductCard(QWidget* parent)
    : QAbstractButton(parent)
    , m_hover(new HoverFade(this))
    , m_focus(new kit::KeyboardFocus(this))
    , m_nameFont(kit::fonts::themeFont(14, QFont::DemiBold), this)
    , m_statusFont(kit::fonts::themeFont(10.5, QFont::Normal), this)
    , m_countsFont(kit::fonts::themeFont(9.5, QFont::Normal), this)
    , m_monogram(new CardPart(Qt::AlignVCenter))
    , m_name(new CardPart)
    , m_dot(new CardPart(Qt::AlignVCenter))
    , m_status(new CardPart)
    , m_pin(new CardPart(Qt::AlignVCenter))
    , m_rule(new CardPart)
    , m_resources(new CardPart)
    , m_finished(new CardPart)
{
    setObjectName(QStringLiteral("allProducts.card"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The card draws its texts and marks itself: a widget each would be made, laid out,
    // shown and drawn one by one, and a screen of cards is many of them.
    m_monogram->setFixedSize({32, 32});
    m_dot->setFixedSize({5, 5});
    // Dot and pin start out hidden; setCard shows them when the card's face asks for them.
    m_dot->setShown(false);
    m_pin->setFixedSize({9, 9});
    m_pin->setShown(false);
    m_rule->setRule(1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(0);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    top->addItem(m_monogram);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addItem(m_name);
    auto* status = new QHBoxLayout;
    status->setSpacing(5);
    status->addItem(m_dot);
    status->addItem(m_status);
    // Index 1 is the status text. It takes the rest of the row, so the dot stays right in front of
    // it.
    status->setStretch(1, 1);
    titles->addLayout(status);
    // The titles take all the spare width, which pushes the pin to the card's right edge.
    top->addLayout(titles, 1);
    top->addSpacing(4);
    top->addItem(m_pin);
    column->addLayout(top);

    m_body = new BodyText(this);
    column->addWidget(m_body);
    // Cells of one row are made equally high, so a card with a short body has height to spare. It
    // collects here and keeps the rule and the counts at the bottom.
    column->addStretch(1);
    column->addSpacing(10);
    column->addSpacing(10);
    column->addItem(m_rule);
    column->addSpacing(9);
    auto* counts = new QHBoxLayout;
    counts->setSpacing(0);
    counts->addItem(m_resources);
    counts->addStretch(1);
    counts->addSpacing(8);
    counts->addItem(m_finished);
    column->addLayout(counts);
    // Once: the body's colour follows a change of scheme by itself, the rest is drawn here.
    restyle();
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, &ProductCard::restyle);
}

// Takes over a face and derives everything painted from it: the texts, the dot's colour and the
// measured sizes of the parts. paintEvent only reads these, so a change to m_card without this
// call would leave old texts on screen.
void ProductCard::setCard(const ProductGrid::Card& card)
{
    m_card = card;
    m_statusText = wordsText(card.status);
    m_resourcesText = countedGridText(QT_TRANSLATE_NOOP("orvane", "%lld resources"), card.resources);
    m_finishedText = countedGridText(QT_TRANSLATE_NOOP("orvane", "%lld finished"), card.finished);
    m_dotColour = dotColour(card.status.dot);
    m_name->setLabel(card.name, m_nameFont);
    m_status->setLabel(m_statusText, m_statusFont);
    m_resources->setLabel(m_resourcesText, m_countsFont);
    m_finished->setLabel(m_finishedText, m_countsFont);
    m_dot->setShown(m_dotColour.has_value());
    m_pin->setShown(card.pinned);
    setAccessibleName(card.name);
    // What the drawn texts say, for a reader of the screen.
    setAccessibleDescription(m_statusText + QStringLiteral(", ") + m_resourcesText + QStringLiteral(", ") + m_finishedText);
    m_body->setText(card.body.value_or(QString()));
    // A card without a body hides the widget, so it takes no space in the column; bodyText relies
    // on the same flag.
    m_body->setVisible(card.body.has_value());
    // The layout keeps the sizes it has computed and cannot notice that a part's text changed.
    // Without this the parts would stay where the former texts put them; updateGeometry below then
    // tells the grid's side.
    layout()->invalidate();
    update();
    updateGeometry();
}

QString ProductCard::nameText() const { return m_card.name; }
QString ProductCard::statusText() const { return m_statusText; }
// Asks for visibility relative to the card, so the text is reported even while the card itself, or
// the holder it was built in, is not on screen yet.
QString ProductCard::bodyText() const { return m_body->isVisibleTo(this) ? m_body->text() : QString(); }
QString ProductCard::countsText() const { return m_resourcesText + QStringLiteral(" · ") + m_finishedText; }
bool ProductCard::pinMarkShown() const { return m_pin->shown(); }
bool ProductCard::dotShown() const { return m_dotColour.has_value(); }
// An invalid colour when there is no dot.
QColor ProductCard::dotColor() const { return m_dotColour ? m_dotColour->now() : QColor(); }
// Rectangles in the card's own coordinates, as the last layout left them. The counts are two parts
// at opposite ends of the row, so theirs also covers the space between them.
QRect ProductCard::partRect(Part part) const
{
    switch (part) {
    case Part::Name: return m_name->geometry();
    case Part::Status: return m_status->geometry();
    case Part::Counts: return m_resources->geometry().united(m_finished->geometry());
    }
    return {};
}

// The layout's total includes the margins. The floor is the one cellHeight applies, so a card
// asked directly and a card measured by the grid give the same height.
int ProductCard::heightForWidth(int width) const
{
    return std::max(layout()->totalHeightForWidth(width), kMinimumHeight);
}

QSize ProductCard::sizeHint() const
{
    const int width = ProductGrid::kMinimumColumn;
    return {width, heightForWidth(width)};
}

// Nothing is worked out again: colours are looked up while painting, so repainting the body and
// the card is enough.
void ProductCard::restyle()
{
    m_body->update();
    update();
}

void ProductCard::paintEvent(QPaintEvent*)
{
    {
        // This painter lives in a block of its own because it must have ended before the next one
        // begins: a widget takes one active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen 1 wide is centred on its path. Moved in by half a pixel, the outline of a card 200
        // wide runs from 0.5 to 199.5 and covers the pixels 0 to 199 whole, without a blurred
        // edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(faded(palette::hairline(), palette::hoverTint(), *m_hover), 1));
        painter.setBrush(faded(palette::cardFill(), palette::cardHoverFill(), *m_hover));
        // In bands: a card's height of rows drawn at once goes to the toolkit's pool, and this
        // thread waits for it (for a busy pool's whole task).
        kit::paintInBands(painter, QRectF(rect()), [&] { painter.drawRoundedRect(box, kRadius, kRadius); });
        if (m_focus->showsRing())
            kit::paintFocusRing(painter, QRectF(rect()), kRadius);
    }
    // Each part as its own widget drew it: a painter of its own state, clipped to the part.
    QPainter painter(this);
    // Draws in the part's own coordinates with its top left at (0, 0). Save and restore keep a
    // font, a pen or antialiasing set for one part from reaching the next, and the clip cuts off
    // text that is too long.
    const auto within = [&painter](const QRect& part, const std::function<void()>& draw) {
        painter.save();
        painter.setClipRect(part);
        painter.translate(part.topLeft());
        draw();
        painter.restore();
    };
    within(m_monogram->geometry(), [&] { kit::paintProductMonogram(painter, m_card.initials, false, 32); });
    const auto text = [&](const CardPart* part, const QString& words, const QFont& font, const kit::ThemeColor& colour) {
        within(part->geometry(), [&] {
            painter.setFont(font);
            // This is the widget's own palette; the names written palette:: are the theme colours
            // at the top. Only the copy's text colour is replaced.
            QPalette ink = palette();
            ink.setColor(QPalette::WindowText, colour.now());
            // A label's alignment: left and centred in height, in the direction of its text.
            const Qt::LayoutDirection direction = words.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
            // The side follows the words and not the window: a Hebrew name is set to the right of
            // its part even in a left to right interface, and the forced direction keeps its
            // punctuation in order.
            const int flags = int(QStyle::visualAlignment(direction, Qt::AlignLeft | Qt::AlignVCenter))
                              | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
            style()->drawItemText(&painter, QRect(QPoint(0, 0), part->geometry().size()), flags, ink, isEnabled(), words,
                                  QPalette::WindowText);
        });
    };
    text(m_name, m_card.name, m_nameFont, palette::primary());
    // The same condition decided in setCard whether the part is shown, so a dot is painted only
    // when it has a current rectangle.
    if (m_dotColour) {
        within(m_dot->geometry(), [&] {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_dotColour->now());
            painter.drawEllipse(QRectF(0, 0, 5, 5));
        });
    }
    text(m_status, m_statusText, m_statusFont, palette::grey());
    if (m_pin->shown()) {
        within(m_pin->geometry(), [&] {
            painter.setRenderHint(QPainter::Antialiasing);
            kit::paintSymbol(painter, kit::Symbol::PinFill, QRectF(0, 0, 9, 9), palette::grey().now());
        });
    }
    within(m_rule->geometry(), [&] { painter.fillRect(QRect(QPoint(0, 0), m_rule->geometry().size()), palette::hairline().now()); });
    text(m_resources, m_resourcesText, m_countsFont, palette::grey());
    text(m_finished, m_finishedText, m_countsFont, palette::grey());
}

void ProductCard::enterEvent(QEnterEvent* event)
{
    m_hover->setHovering(true);
    QAbstractButton::enterEvent(event);
}

void ProductCard::leaveEvent(QEvent* event)
{
    m_hover->setHovering(false);
    QAbstractButton::leaveEvent(event);
}

// The position is passed on in screen coordinates, which QMenu::exec expects. Accepting the event
// keeps it from going on to the widgets around the card.
void ProductCard::contextMenuEvent(QContextMenuEvent* event)
{
    emit menuRequested(m_card.id, event->globalPos());
    event->accept();
}

// The last cell of the grid. Its text is the button's own, which gives the drawing and the
// accessible name one source.
AddCard::AddCard(QWidget* parent)
    : QAbstractButton(parent)
    , m_hover(new HoverFade(this))
    , m_focus(new kit::KeyboardFocus(this))
{
    setObjectName(QStringLiteral("allProducts.addCard"));
    setCursor(Qt::PointingHandCursor);
    setText(gridText("Add a product"));
    setAccessibleName(text());
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
}

QSize AddCard::sizeHint() const { return {ProductGrid::kMinimumColumn, ProductCard::kMinimumHeight}; }

void AddCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen outline(faded(palette::hairline(), palette::hoverTint(), *m_hover), 1);
    // Dash lengths count in pen widths; with a pen of 1 this is four pixels of line and four of
    // gap.
    outline.setDashPattern({4, 4});
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    kit::paintInBands(painter, QRectF(rect()),
                      [&] { painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius); });

    const QColor ink = faded(palette::grey(), palette::hoverGreen(), *m_hover);
    const QFont font = kit::fonts::themeFont(11.5, QFont::Medium);
    const QFontMetrics metrics(font);
    constexpr qreal plus = 17;
    constexpr qreal gap = 9;
    // Plus sign, gap and text are centred as one block. In a height of 150 with text 14 high the
    // block is 17 + 9 + 14 = 40, so the sign starts at 55 and the text at 81.
    const qreal total = plus + gap + metrics.height();
    const qreal top = (height() - total) / 2;
    kit::paintSymbol(painter, kit::Symbol::Plus, QRectF((width() - plus) / 2, top, plus, plus), ink);
    painter.setPen(ink);
    painter.setFont(font);
    painter.drawText(QRectF(0, top + plus + gap, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignTop, text());
    if (m_focus->showsRing())
        kit::paintFocusRing(painter, QRectF(rect()), kRadius);
}

void AddCard::enterEvent(QEnterEvent* event)
{
    m_hover->setHovering(true);
    QAbstractButton::enterEvent(event);
}

void AddCard::leaveEvent(QEvent* event)
{
    m_hover->setHovering(false);
    QAbstractButton::leaveEvent(event);
}

// Lays out its cells by hand and not through a QLayout, so that rows already placed can be left
// alone while more cards come in.
GridBody::GridBody(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("allProducts.grid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Growing as the cards come in must not draw the cards already shown again.
    setAttribute(Qt::WA_StaticContents);
}

// The caller vouches that cells before unchangedBefore kept their content; this method checks that
// they are the same widgets too. From A, B, C to A, C with an unchangedBefore of 2 only A still
// matches, so placing starts at index 1.
void GridBody::setCells(const QList<QWidget*>& cells, qsizetype unchangedBefore, qsizetype toCome)
{
    qsizetype same = 0;
    const qsizetype bound = std::min({unchangedBefore, cells.size(), m_cells.size()});
    while (same < bound && cells[same] == m_cells[same])
        ++same;
    m_cells = cells;
    m_toCome = std::max<qsizetype>(toCome, 0);
    // Placing comes before updateGeometry because it renews the remembered height; the other way
    // round a parent could be answered with the height of the former cells.
    place(same);
    updateGeometry();
}

// Height kept free for cards not built yet, so the page does not grow with each batch. With three
// columns, four cells and five to come, the rows go from two to three: one more row. With two to
// come they fill the second row and need nothing. Rows to come count at the minimum height.
int GridBody::roomToCome(int columns) const
{
    const auto rows = [columns](qsizetype cells) { return (cells + columns - 1) / columns; };
    const qsizetype more = rows(m_cells.size() + m_toCome) - rows(m_cells.size());
    if (more <= 0)
        return 0;
    // A row below others comes after their spacing; a first row has none above it.
    return int(more) * (ProductCard::kMinimumHeight + ProductGrid::kSpacing) - (m_cells.isEmpty() ? ProductGrid::kSpacing : 0);
}

// At the width last placed the remembered height is the answer. For another width each row is
// measured by the same rule as in place(), without moving a cell.
int GridBody::heightForWidth(int width) const
{
    if (width == m_placedWidth)
        return m_placedHeight;
    const int columns = ProductGrid::columns(width);
    const int cellWidth = ProductGrid::columnWidth(width);
    int height = 0;
    for (qsizetype start = 0; start < m_cells.size(); start += columns) {
        int row = 0;
        for (qsizetype i = start; i < std::min<qsizetype>(start + columns, m_cells.size()); ++i)
            row = std::max(row, cellHeight(m_cells[i], cellWidth));
        height += row + (start > 0 ? ProductGrid::kSpacing : 0);
    }
    return height + roomToCome(columns);
}

QSize GridBody::sizeHint() const
{
    const int width = ProductGrid::kMaximumWidth;
    return {width, heightForWidth(width)};
}

void GridBody::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Cells depend on the width only. place() sets the minimum height itself, which can bring a
    // resize in height alone, and placing again for that would be wasted.
    if (event->size().width() != event->oldSize().width())
        place();
}

// Places the cells from the row that holds index `from`; with the default, everything. It works
// out all rectangles in the grid's coordinates first and leaves the moving to placeCells.
void GridBody::place(qsizetype from)
{
    const int columns = ProductGrid::columns(width());
    const int cellWidth = ProductGrid::columnWidth(width());
    // The rows before the one holding `from` stay as they were placed at this width.
    qsizetype row = 0;
    // The list holds one top more than there are rows. Say three columns and six cells gave the
    // tops 0, 160 and 320: from = 6 leads to row 2 and y = 320, and only the new row is measured.
    // At another width the old tops are worthless and row stays 0.
    if (width() == m_placedWidth && !m_rowTops.isEmpty())
        row = std::min<qsizetype>(from / columns, m_rowTops.size() - 1);
    int y = row > 0 ? m_rowTops[row] : 0;
    m_rowTops.resize(row);
    QList<QRect> rects(m_cells.size());
    for (qsizetype i = 0; i < std::min<qsizetype>(row * columns, m_cells.size()); ++i) {
        QWidget* holder = m_cells[i]->parentWidget();
        // Cells that stay are read back where they are. A cell inside a holder has coordinates
        // relative to it, so the holder's position is added; this must happen before placeCells
        // moves the holders.
        rects[i] = holder == this ? m_cells[i]->geometry() : m_cells[i]->geometry().translated(holder->pos());
    }
    for (qsizetype start = row * columns; start < m_cells.size(); start += columns) {
        m_rowTops.append(y);
        const qsizetype end = std::min<qsizetype>(start + columns, m_cells.size());
        int height = 0;
        // The whole row is measured before any of its cells gets a rectangle, since each takes the
        // height of the tallest.
        for (qsizetype i = start; i < end; ++i)
            height = std::max(height, cellHeight(m_cells[i], cellWidth));
        for (qsizetype i = start; i < end; ++i)
            rects[i] = QRect(int(i - start) * (cellWidth + ProductGrid::kSpacing), y, cellWidth, height);
        y += height + ProductGrid::kSpacing;
    }
    placeCells(rects);
    // The top the next row would have closes the list.
    m_rowTops.append(y);
    m_placedWidth = width();
    // After the last row y already includes a spacing that nothing follows, so it is taken off; an
    // empty grid has y = 0 and must not go below it.
    m_placedHeight = (m_cells.isEmpty() ? 0 : y - ProductGrid::kSpacing) + roomToCome(columns);
    // The scroll area sizes the page to its viewport but not below its minimum, so this is what
    // makes a long grid scroll.
    if (minimumHeight() != m_placedHeight)
        setMinimumHeight(m_placedHeight);
}

// All cards made between two placings share one hidden holder. Nothing of them appears half built,
// and showing the holder once brings up the whole batch. placeCells ends the batch.
QWidget* GridBody::parentForNewCells()
{
    if (!m_newCells) {
        m_newCells = new QWidget(this);
        m_newCells->hide();
        m_newCells->installEventFilter(this);
        m_holders.append(m_newCells);
    }
    return m_newCells;
}

// Works in three passes whose order matters: collect the area each holder needs, move and shape
// the holders, then put the cells in place relative to their holder's new position.
void GridBody::placeCells(const QList<QRect>& rects)
{
    QHash<QWidget*, QRegion> shapes;
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i]->parentWidget() == this) {
            m_cells[i]->setGeometry(rects[i]);
            m_cells[i]->show();
        } else {
            shapes[m_cells[i]->parentWidget()] += rects[i];
        }
    }
    for (QWidget* holder : std::as_const(m_holders)) {
        const auto shape = shapes.constFind(holder);
        // A holder whose cells all went keeps no place the pointer could find.
        if (shape == shapes.cend()) {
            holder->hide();
            continue;
        }
        const QRect bounds = shape->boundingRect();
        holder->setGeometry(bounds);
        // A batch rarely fills a plain rectangle: one that ends a row and begins the next has
        // bounds reaching over cards of other batches. The mask leaves only its own cells, so the
        // others stay visible and can be clicked.
        const QRegion own = shape->translated(-bounds.topLeft());
        if (own.rectCount() == 1)
            holder->clearMask();
        else
            holder->setMask(own);
    }
    for (qsizetype i = 0; i < m_cells.size(); ++i) {
        QWidget* holder = m_cells[i]->parentWidget();
        if (holder == this)
            continue;
        // The rectangles are in the grid's coordinates and the cell's are the holder's, hence the
        // subtraction of the position set just above.
        m_cells[i]->setGeometry(rects[i].translated(-holder->pos()));
        m_cells[i]->show();
    }
    // The cells made since the last placing, in place, shown at once.
    if (m_newCells && shapes.contains(m_newCells))
        m_newCells->show();
    // The batch is closed: the next card made gets a fresh holder, and this one stays in m_holders
    // until its last card has gone.
    m_newCells = nullptr;
}

// Watches the holders and removes one once it has lost its last child.
bool GridBody::eventFilter(QObject* watched, QEvent* event)
{
    // The holder now being filled is left out, because it may be empty for a moment and still be
    // handed to new cards.
    if (event->type() == QEvent::ChildRemoved && watched != m_newCells && watched->children().isEmpty()) {
        const auto holder = std::find(m_holders.begin(), m_holders.end(), watched);
        if (holder != m_holders.end()) {
            m_holders.erase(holder);
            // Deleted later, since the holder is still in the middle of delivering this event.
            watched->deleteLater();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace productgrid

using namespace productgrid;

// m_faces works on *m_readings, so m_readings must be declared before it in the class: it is then
// filled first and destroyed last.
AllProductsView::AllProductsView(ChatModel& model, std::unique_ptr<ProductGridReadings> readings,
                                 std::unique_ptr<AllProductsActions> actions, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_readings(std::move(readings))
    , m_faces(std::make_unique<ProductGridCards>(
          model,
          ProductGridCards::Sources{model.backlog(), model.products(), model.projects(), model.conversations(),
                                    model.automations(), model.workItems(), model.snapshot()},
          *m_readings))
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("allProducts"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("allProducts.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page follows the viewport's width, which is how the number of columns follows the
    // window; a horizontal scroll bar is therefore not needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    outer->addWidget(m_scroll);

    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    // The page and its column only grow downwards as cards are built: what is shown stays.
    page->setAttribute(Qt::WA_StaticContents);
    auto* centring = new QHBoxLayout(page);
    centring->setContentsMargins(ProductGrid::kSideMargin, 30, ProductGrid::kSideMargin, 60);
    // The column has the only stretch and takes the full width up to its maximum; beyond that the
    // rest goes to these empty stretches on both sides and the column stays in the middle.
    centring->addStretch(0);
    auto* columnWidget = new QWidget(page);
    columnWidget->setMaximumWidth(ProductGrid::kMaximumWidth);
    columnWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    columnWidget->setAttribute(Qt::WA_StaticContents);
    centring->addWidget(columnWidget, 1);
    centring->addStretch(0);
    auto* column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_title = gridLabel(24, QFont::DemiBold, columnWidget);
    m_title->setObjectName(QStringLiteral("allProducts.title"));
    QFont titleFont = m_title->font();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.72);
    m_title->setFont(titleFont);
    m_title->setText(gridText("Products"));
    column->addWidget(m_title);
    column->addSpacing(7);
    m_subtitle = gridLabel(13, QFont::Normal, columnWidget);
    m_subtitle->setObjectName(QStringLiteral("allProducts.subtitle"));
    m_subtitle->setWordWrap(true);
    m_subtitle->setText(gridText("Pick a product to open its Corvathane chats."));
    column->addWidget(m_subtitle);
    column->addSpacing(24);

    m_invitation = new QWidget(columnWidget);
    m_invitation->setObjectName(QStringLiteral("allProducts.invitation"));
    // Shown by the first refresh when there is no product: laid out hidden, its wrapped
    // texts are not measured for a grid of cards.
    m_invitation->hide();
    auto* invite = new QVBoxLayout(m_invitation);
    invite->setContentsMargins(0, 50, 0, 0);
    invite->setSpacing(0);
    invite->addWidget(new kit::InviteState(kit::Symbol::Folder, gridText("Nothing connected yet"),
                                           gridText("A product is whatever you actually ship — an app, a site, a backend, or all "
                                                  "three at once. Connect the folders and Orvane will work out the rest."),
                                           m_invitation));
    // The button sits over the block's 50 of padding below, at its bottom edge.
    invite->addSpacing(50 - kit::OrvaneButton::kHeight);
    m_addFirst = new kit::OrvaneButton(gridText("Add your first product"), kit::ButtonRole::Primary, m_invitation);
    m_addFirst->setObjectName(QStringLiteral("allProducts.addFirst"));
    invite->addWidget(m_addFirst, 0, Qt::AlignHCenter);
    connect(m_addFirst, &QAbstractButton::clicked, this, [this] { m_actions->addProduct(); });
    column->addWidget(m_invitation);

    m_grid = new GridBody(columnWidget);
    column->addWidget(m_grid);
    // A direct child of the grid, unlike the product cards, which sit in holders. GridBody handles
    // both kinds by looking at the parent.
    m_addCard = new AddCard(m_grid);
    connect(m_addCard, &QAbstractButton::clicked, this, [this] { m_actions->addProduct(); });
    column->addStretch(1);
    m_scroll->setWidget(page);
    // Fires once, on the next turn of the event loop after it is started, so that painting and
    // input get their turn between two batches of cards.
    m_nextTurn.setSingleShot(true);
    m_nextTurn.setInterval(0);
    connect(&m_nextTurn, &QTimer::timeout, this, &AllProductsView::refresh);

    ProductsStore& products = model.products();
    // The sources below all lead to the same refresh. It works from the full current state, so
    // neither the order nor the number of signals matters, and it returns early when no face
    // changed.
    connect(&products, &ProductsStore::productsChanged, this, &AllProductsView::refresh);
    connect(&model.backlog(), &BacklogStore::tasksChanged, this, &AllProductsView::refresh);
    connect(&model.projects(), &ProjectsStore::projectsChanged, this, &AllProductsView::refresh);
    model.whenChanged(ChatModel::Change::Snapshot, this, [this] { refresh(); });
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] {
        tint(m_title, palette::primary());
        tint(m_subtitle, palette::secondary());
    });
    tint(m_title, palette::primary());
    tint(m_subtitle, palette::secondary());
    refresh();
}

// Defined here and not in the class, where the types held by the unique pointers are complete, as
// deleting them requires.
AllProductsView::~AllProductsView() = default;

// Runs a refresh and reports the start and the end of building, each once. Building lasts while
// cards are missing or while faces are still to be made, so the cards have to be refreshed before
// the flag is worked out.
void AllProductsView::refresh()
{
    refreshCards();
    const bool building = m_building || m_faces->pending();
    if (building != m_buildingShown) {
        m_buildingShown = building;
        emit buildingChanged(building);
    }
}

void AllProductsView::refreshCards()
{
    // A first look makes only the faces of the cards it builds: the others wait for their turn.
    const bool changed = m_faces->refresh(m_cards.isEmpty() ? kCardsBuiltFirst : ProductGridCards::kCardsMadeARefresh);
    // Cards a busy poll left to be made follow on the next turns.
    if (m_faces->pending())
        queueRefresh();
    const bool offerAdd = m_actions->canAdd();
    // m_building belongs in this test: on a turn that only continues a batch neither the faces nor
    // the offer has changed, and without it the remaining cards would never be built.
    if (!changed && m_offeredAdd == offerAdd && !m_building)
        return;
    m_offeredAdd = offerAdd;
    const std::vector<ProductGrid::Card>& faces = m_faces->cards();
    const bool empty = faces.empty();
    m_invitation->setVisible(empty);
    m_addFirst->setVisible(offerAdd);
    m_grid->setVisible(!empty);

    // Cards live as long as their product, so hover and focus survive a change.
    // Building a card and laying it out the first time is what costs: a first look at many
    // products builds the cards of about a screen, and the rest follow, a few a turn of the
    // event loop, so the window keeps drawing.
    const int toBuild = m_cards.isEmpty() ? kCardsBuiltFirst : kCardsBuiltATurn;
    // The ids of all faces, also of those whose card is put off; a card whose id is missing here
    // has lost its product and is removed below.
    QSet<QUuid> shown;
    QList<QWidget*> cells;
    // Cells before the first new or changed card keep their place in the grid.
    qsizetype unchanged = -1;
    int built = 0;
    qsizetype toCome = 0;
    bool more = false;
    for (const ProductGrid::Card& face : faces) {
        shown.insert(face.id);
        ProductCard* card = m_cards.value(face.id);
        // Only missing cards are put off. If eight may be built and twenty are missing, eight are
        // made now and twelve counted as to come, while cards that exist already keep their place
        // in the order.
        if (!card && (more || built == toBuild)) {
            more = true;
            ++toCome;
            continue;
        }
        if (!card) {
            ++built;
            card = new ProductCard(m_grid->parentForNewCells());
            // Copied for the click handler: `face` refers into a list that a later refresh may
            // change, while the card and its connection live on.
            const QUuid id = face.id;
            connect(card, &QAbstractButton::clicked, this, [this, id] { open(id); });
            connect(card, &ProductCard::menuRequested, this, [this](const QUuid& productID, const QPoint& at) {
                // Filled before it is run: exec spins an event loop in which a refresh can change
                // or remove the card the id came from, and the menu's actions by then hold their
                // own copies.
                QMenu menu(this);
                fillMenu(&menu, productID);
                menu.exec(at);
            });
            m_cards.insert(face.id, card);
        }
        // An equal face is not set again, which spares measuring and laying out a card for a
        // change that concerns another product.
        if (card->card() != face) {
            card->setCard(face);
            // Only the first changed card counts. Its index is the number of cells so far: when
            // the third card changes, two cells are ahead of it and the grid starts placing at
            // index 2.
            if (unchanged < 0)
                unchanged = cells.size();
        }
        cells.append(card);
    }
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!shown.contains(it.key())) {
            // Deletion waits for the event loop, because the refresh may have been set off from
            // that very card and the grid still holds the pointer until setCells. It is hidden at
            // once so that it does not show in the meantime.
            it.value()->deleteLater();
            it.value()->hide();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    // The add card is the last cell: it waits for the cards still to be built.
    m_addCard->setVisible(offerAdd && !more);
    if (offerAdd && !more)
        cells.append(m_addCard);
    // The add card comes last, once the cards still to be built are.
    m_grid->setCells(cells, unchanged < 0 ? cells.size() : unchanged, more && offerAdd ? toCome + 1 : toCome);
    m_building = more;
    if (more)
        queueRefresh();
}

void AllProductsView::queueRefresh()
{
    // Several reasons to go on within one turn, such as pending faces and missing cards, end in a
    // single refresh.
    if (!m_nextTurn.isActive())
        m_nextTurn.start();
}

void AllProductsView::open(const QUuid& productID)
{
    // The product may have been removed since the card was last refreshed; then the click does
    // nothing.
    if (!m_model.products().product(productID))
        return;
    // An automation run's chat is not where a product is opened.
    m_model.conversations().leaveAutomationChat(productID);
    m_model.navigation().navigate(Route::product(productID));
}

// Turns the entries chosen by ProductGrid::menu into actions. What may be renamed or removed is
// asked anew each time the menu opens. For a product that is gone the menu stays empty.
void AllProductsView::fillMenu(QMenu* menu, const QUuid& productID)
{
    const std::optional<Product> product = m_model.products().product(productID);
    if (!product)
        return;
    using Kind = ProductGrid::MenuEntry::Kind;
    const ProductGrid::Sheets sheets{m_actions->canRename(), m_actions->canRemove()};
    for (const ProductGrid::MenuEntry& entry : ProductGrid::menu(*product, *m_readings, sheets)) {
        switch (entry.kind) {
        case Kind::Pin:
        case Kind::Unpin:
            // Both entries toggle, so only the wording differs, and the action works on the pinned
            // state at the time it is chosen.
            connect(menu->addAction(entry.kind == Kind::Pin ? gridText("Pin to top") : gridText("Unpin")), &QAction::triggered, this,
                    [this, productID] { m_model.products().togglePinned(productID); });
            break;
        case Kind::Rename:
            connect(menu->addAction(gridText("Rename…")), &QAction::triggered, this,
                    [this, productID] { m_actions->rename(productID); });
            break;
        case Kind::Divider: menu->addSeparator(); break;
        case Kind::Reveal:
            // The path is copied into the handler, which runs long after this loop and its entry
            // are over.
            connect(menu->addAction(gridText("Reveal %@", {entry.name})), &QAction::triggered, this,
                    [this, path = entry.path] { m_actions->reveal(path); });
            break;
        case Kind::Remove:
            connect(menu->addAction(gridText("Remove product…")), &QAction::triggered, this,
                    [this, productID] { m_actions->remove(productID); });
            break;
        }
    }
}

// The built cards in grid order. The add card fails the cast and is left out, and products whose
// card is still to come are not in the list.
QList<ProductCard*> AllProductsView::cards() const
{
    QList<ProductCard*> list;
    for (QWidget* cell : m_grid->cells())
        if (auto* card = qobject_cast<ProductCard*>(cell))
            list.append(card);
    return list;
}

} // namespace orvane
