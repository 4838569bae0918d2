/*
 * Paints the small glyphs of the inspector's cards and shows plain text held to a number of lines.
 * A glyph is either passed on to the kit's symbols or drawn from shapes sized as fractions of its
 * box. For the text, one layout routine serves the height, the painting and the questions about
 * what is shown, so these agree for a given width; nothing of it is cached. Both widgets read
 * their colour while painting, so a change of scheme only needs a repaint.
 */
#include "products/inspector/views/reports/ReportsLook.h"

#include "kit/Symbols.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace orvane::reportslook {

namespace palette {
// Made on the first call and kept until the program ends, so callers may hold on to the reference;
// the other colours here work the same way.
const kit::ThemeColor& secondary()
{
    static const auto c = kit::ThemeColor::adaptive(0x626268, 0xB5B5BB);
    return c;
}
const kit::ThemeColor& tertiary()
{
    static const auto c = kit::ThemeColor::adaptive(0x64646B, 0x92929A);
    return c;
}
const kit::ThemeColor& muted()
{
    static const auto c = kit::ThemeColor::adaptive(0x7C7C84, 0x7C7C83);
    return c;
}
const kit::ThemeColor& green()
{
    static const auto c = kit::ThemeColor::adaptive(0x1F6B41, 0x69C58C);
    return c;
}
const kit::ThemeColor& amber()
{
    static const auto c = kit::ThemeColor::adaptive(0x8A4E12, 0xE8A45D);
    return c;
}
const kit::ThemeColor& red()
{
    static const auto c = kit::ThemeColor::adaptive(0xA83B36, 0xEF7770);
    return c;
}
const kit::ThemeColor& accent()
{
    static const auto c = kit::ThemeColor::adaptive(0x3C5F0D, 0xC7F183);
    return c;
}
const kit::ThemeColor& hairline()
{
    static const auto c = kit::ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075);
    return c;
}
} // namespace palette

namespace {

// A filled circle with its mark cut out, so the card shows through the mark.
void paintCutCircle(QPainter& painter, const QRectF& box, const QColor& color, const std::function<void(QPainter&, qreal)>& mark)
{
    // The image is measured in device pixels to stay sharp: a box 11 wide at a ratio of 1.5 gives
    // 16.5, rounded up to 17.
    const qreal ratio = painter.device()->devicePixelRatioF();
    const int side = int(std::ceil(box.width() * ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // This painter lives in its own scope so that it has finished with the image before the
        // image is drawn.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(0, 0, side, side));
        // From here on drawing erases, whatever the pen's colour. That is why the circle has an
        // image of its own: done straight on the widget, it would erase the card behind as well.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        mark(p, side);
    }
    // Set only now, so that `mark` could work in whole device pixels from 0 to `side`; from here
    // the image counts as `side / ratio` wide.
    image.setDevicePixelRatio(ratio);
    painter.drawImage(box.topLeft(), image);
}

QPen cutPen(qreal side)
{
    // The lower bound keeps thin marks visible: a side of 11 gives 1.32, while a side of 9 would
    // give 1.08 and is raised to 1.2.
    QPen pen(Qt::black, std::max(1.2, side * 0.12));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Draws the mark as a path, so it can be cut out as well as painted. With `fill` the colour is
// black and only the shape counts, as when erasing; without it the painter's current pen gives the
// colour, so the caller has to set that first.
void paintQuestionMark(QPainter& p, const QRectF& box, bool fill)
{
    QFont font = p.font();
    // A box 11 high gives 8 pixels (8.58 cut down). The floor of 4 keeps the size positive, which
    // Qt requires.
    font.setPixelSize(std::max(4, int(box.height() * 0.78)));
    font.setWeight(QFont::Bold);
    QPainterPath path;
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QStringLiteral("?"));
    // `addText` wants the left end of the baseline: half the advance left of the centre, and half
    // a capital's height below it, puts the mark in the middle.
    path.addText(box.center().x() - width / 2, box.center().y() + metrics.capHeight() / 2, font, QStringLiteral("?"));
    if (fill)
        p.fillPath(path, Qt::black);
    else
        p.fillPath(path, p.pen().color());
}

void paintGlyph(QPainter& painter, Glyph glyph, const QRectF& box, const QColor& color)
{
    const qreal s = box.width();
    switch (glyph) {
    case Glyph::CheckmarkCircleFill: kit::paintSymbol(painter, kit::Symbol::CheckmarkCircleFill, box, color); return;
    case Glyph::CircleDotted: kit::paintSymbol(painter, kit::Symbol::CircleDotted, box, color); return;
    case Glyph::ChevronRight: kit::paintSymbol(painter, kit::Symbol::ChevronRight, box, color); return;
    case Glyph::DocRichtext: kit::paintSymbol(painter, kit::Symbol::DocText, box, color); return;
    case Glyph::XmarkCircleFill:
        paintCutCircle(painter, box, color, [](QPainter& p, qreal side) {
            p.setPen(cutPen(side));
            // The cross spans the middle of the circle, from 32% to 68% both ways: 3.52 to 7.48
            // for a side of 11.
            const qreal a = side * 0.32;
            const qreal b = side * 0.68;
            p.drawLine(QPointF(a, a), QPointF(b, b));
            p.drawLine(QPointF(a, b), QPointF(b, a));
        });
        return;
    case Glyph::MinusCircleFill:
        paintCutCircle(painter, box, color, [](QPainter& p, qreal side) {
            p.setPen(cutPen(side));
            p.drawLine(QPointF(side * 0.28, side / 2), QPointF(side * 0.72, side / 2));
        });
        return;
    case Glyph::QuestionmarkCircleFill:
        paintCutCircle(painter, box, color, [](QPainter& p, qreal side) {
            paintQuestionMark(p, QRectF(0, 0, side, side), true);
        });
        return;
    case Glyph::DocBadgePlus: {
        // The page takes the upper left 82% and leaves the lower right corner to the plus. With
        // `s` at 11 the plus is centred at 8.8 with arms of 2.2, so it ends at 11, the box's edge;
        // its round caps reach a little past that and need some room around the box.
        kit::paintSymbol(painter, kit::Symbol::DocText, QRectF(box.left(), box.top(), s * 0.82, s * 0.82), color);
        QPen pen(color, std::max(1.2, s * 0.11));
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        const QPointF c(box.left() + s * 0.8, box.top() + s * 0.8);
        const qreal r = s * 0.2;
        painter.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
        painter.drawLine(c - QPointF(0, r), c + QPointF(0, r));
        return;
    }
    case Glyph::QuestionmarkBubble: {
        QPen pen(color, std::max(1.0, s * 0.09));
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const QRectF bubble(box.left() + s * 0.06, box.top() + s * 0.08, s * 0.88, s * 0.68);
        QPainterPath path;
        path.addRoundedRect(bubble, s * 0.2, s * 0.2);
        QPainterPath tail;
        // The tail starts 1 inside the bubble's lower edge so that the two shapes overlap; united,
        // they give one outline with no line between bubble and tail.
        tail.moveTo(bubble.left() + s * 0.22, bubble.bottom() - 1);
        tail.lineTo(bubble.left() + s * 0.16, box.top() + s * 0.96);
        tail.lineTo(bubble.left() + s * 0.44, bubble.bottom() - 1);
        painter.drawPath(path.united(tail));
        QPen mark(color);
        painter.setPen(mark);
        // Lowering only the top edge moves the mark's centre down by half as much, 3% of the size.
        paintQuestionMark(painter, bubble.adjusted(0, s * 0.06, 0, 0), false);
        return;
    }
    }
}

} // namespace

GlyphMark::GlyphMark(Glyph glyph, qreal size, QSize box, kit::ThemeColor color, QWidget* parent)
    : QWidget(parent)
    , m_glyph(glyph)
    , m_size(size)
    , m_color(std::move(color))
{
    setFixedSize(box);
    // The colour is asked for at each paint, so a repaint is all a new scheme needs.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
}

void GlyphMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centred by equal margins: a glyph of 11 in a box of 16 starts at 2.5.
    const QRectF box((width() - m_size) / 2.0, (height() - m_size) / 2.0, m_size, m_size);
    paintGlyph(painter, m_glyph, box, m_color.now());
}

// ---- ClampedText ----

ClampedText::ClampedText(const QString& text, const QFont& font, kit::ThemeColor color, int maxLines, qreal lineGap,
                         QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_maxLines(maxLines)
    , m_lineGap(lineGap)
    , m_color(std::move(color))
{
    setFont(font);
    // Preferred lets a layout make the text narrower than its hint, down to the minimum; it then
    // wraps into more lines, and the height follows the width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(text);
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
}

void ClampedText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The new text may take another number of lines, so the layout has to ask for the height
    // again.
    updateGeometry();
    update();
}

ClampedText::Laid ClampedText::lay(int width) const
{
    Laid laid;
    if (m_text.isEmpty())
        return laid;
    // A widget not laid out yet can be 0 wide; the layout still gets a usable width.
    width = std::max(width, 1);
    QString text = m_text;
    // The pair has to go first: replaced one by one, the two characters of "a\r\nb" would make two
    // breaks and an empty line between. The layout starts a new line at a line separator, not at a
    // newline.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar(u'\n'), QChar::LineSeparator);
    text.replace(QChar(u'\r'), QChar::LineSeparator);
    QTextLayout layout(text, font());
    QTextOption option;
    // A word wider than the line, such as a long path, is broken inside instead of running over
    // the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<std::pair<int, int>> ranges;
    // Goes through the whole text even past the limit, because the total number of lines tells
    // whether something is cut. Each line needs its width before its length can be read or the
    // next one made.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ranges.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    const auto lineText = [&text](int start, int length) {
        // The space or separator a line was broken at belongs to its range; it is dropped here so
        // that the line ends in visible text.
        QString piece = text.mid(start, length);
        while (!piece.isEmpty() && (piece.back().isSpace() || piece.back() == QChar::LineSeparator))
            piece.chop(1);
        return piece;
    };
    // With no limit this equals the number of lines, so the cutting branch below is never entered.
    const qsizetype limit = m_maxLines > 0 ? qsizetype(m_maxLines) : qsizetype(ranges.size());
    for (qsizetype i = 0; i < qsizetype(ranges.size()) && i < limit; ++i) {
        if (i == limit - 1 && qsizetype(ranges.size()) > limit) {
            // The last line shown takes the rest of the text, cut to fit.
            QString rest = text.mid(ranges[std::size_t(i)].first);
            // Elided text is a single line, so breaks become spaces. With five lines and a limit
            // of three, the third holds everything from its own start, shortened. Short lines may
            // fit together: "a", a break and "b" at a limit of one can show as "a b" with no
            // ellipsis, and still count as cut.
            rest.replace(QChar::LineSeparator, QChar(u' '));
            laid.lines.append(QFontMetricsF(font()).elidedText(rest.simplified(), Qt::ElideRight, width));
            laid.cut = true;
            break;
        }
        laid.lines.append(lineText(ranges[std::size_t(i)].first, ranges[std::size_t(i)].second));
    }
    return laid;
}

int ClampedText::heightOf(qsizetype lines) const
{
    // Gaps stand only between lines: two lines of 14 with no leading and a gap of 3 make 31. No
    // lines count as one, so empty text keeps the height of a line.
    const QFontMetricsF metrics(font());
    const qsizetype n = std::max<qsizetype>(lines, 1);
    return int(std::ceil(n * metrics.height() + (n - 1) * (metrics.leading() + m_lineGap)));
}

int ClampedText::heightForWidth(int width) const
{
    return heightOf(lay(width).lines.size());
}

QSize ClampedText::sizeHint() const
{
    // As wide as one line of the text, within the panel's column.
    const int natural = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text.simplified()))) + 1;
    // Longer text asks for 240 and for the height it has when wrapped there; a layout that gives
    // more width gets fewer lines.
    const int width = std::min(natural, 240);
    return {width, heightForWidth(width)};
}

QSize ClampedText::minimumSizeHint() const
{
    // Small enough never to hold a narrow panel open.
    return {12, heightOf(1)};
}

QStringList ClampedText::shownLines() const
{
    return lay(width()).lines;
}

bool ClampedText::cut() const
{
    return lay(width()).cut;
}

void ClampedText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // What is cut depends on the width, so widening the text until it fits takes the tooltip away.
    setToolTip(cut() ? m_text : QString());
}

void ClampedText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color.now());
    const QFontMetricsF metrics(font());
    // Text is drawn from its baseline, so the first line sits one ascent down. The step between
    // lines has to match `heightOf`, or the last line would leave the widget.
    qreal y = metrics.ascent();
    for (const QString& line : lay(width()).lines) {
        painter.drawText(QPointF(0, y), line);
        y += metrics.height() + metrics.leading() + m_lineGap;
    }
}

} // namespace orvane::reportslook
