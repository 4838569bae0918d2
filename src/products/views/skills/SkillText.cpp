/*
 * Wraps plain text into lines for a given width, keeps that layout, and paints from it. Measuring,
 * listing and drawing all go through one layout step that does nothing when the width is the one
 * last used. Heights at other widths are remembered apart, so a row can be measured at several
 * widths in turn without wrapping again. The caption widget holds one such text without a line
 * limit and replaces it whole when its words change.
 */
#include "products/views/skills/SkillText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// Swaps one character for one, so positions found in the flattened text hold in the original too.
QString skillTextFlattened(const QString& text)
{
    QString flat = text;
    flat.replace(u'\n', u' ');
    return flat;
}

} // namespace

SkillText::SkillText(const QString& text, QFont font, int lines)
    : m_text(text)
    , m_font(std::move(font))
    , m_lines(std::max(0, lines))
{
}

int SkillText::lineHeight() const
{
    return QFontMetrics(m_font).height();
}

int SkillText::naturalWidth() const
{
    // Worked out on first asking; -1 means not yet. Empty text takes 0, other text two pixels more
    // than its advance.
    if (m_natural < 0)
        m_natural = m_text.isEmpty() ? 0 : QFontMetrics(m_font).horizontalAdvance(skillTextFlattened(m_text)) + 2;
    return m_natural;
}

int SkillText::height(int width) const
{
    width = std::max(width, 1);
    // The present layout answers first, then the remembered heights; only then is the text wrapped
    // again. A remembered height leaves the layout at its own width, which is why drawing lays out
    // for itself.
    if (width == m_width && m_layout)
        return m_height;
    if (const auto known = m_heights.constFind(width); known != m_heights.constEnd())
        return *known;
    const int h = measure(width);
    // Bounds the memory to 16 widths, as a window being dragged asks at ever new ones.
    if (m_heights.size() >= 16)
        m_heights.clear();
    m_heights.insert(width, h);
    return h;
}

int SkillText::measure(int width) const
{
    layOut(width);
    return m_height;
}

void SkillText::layOut(int width) const
{
    width = std::max(width, 1);
    if (width == m_width && m_layout)
        return;
    m_width = width;
    m_cut.reset();
    m_kept = 0;
    m_height = 0;
    const QString flat = skillTextFlattened(m_text);
    if (!m_layout) {
        m_layout = std::make_unique<QTextLayout>(flat, m_font);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout->setTextOption(option);
        m_layout->setCacheEnabled(true);
    }
    // The layout exists by now but has no lines, so the height stays 0 and the next call returns
    // early.
    if (flat.isEmpty())
        return;
    const QFontMetrics metrics(m_font);
    const int step = metrics.height();
    int y = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        // With two lines allowed, the first is kept. If the second does not reach the end of the
        // text, everything from its start is elided into m_cut and it is not counted in m_kept; if
        // it does, it is kept as it is.
        if (m_lines > 0 && m_kept == m_lines - 1 && line.textStart() + line.textLength() < flat.size()) {
            // The last line allowed holds the rest, cut.
            const QString rest = flat.mid(line.textStart()).trimmed();
            m_cut = std::make_unique<QTextLayout>(metrics.elidedText(rest, Qt::ElideRight, width), m_font);
            m_cut->setCacheEnabled(true);
            m_cut->beginLayout();
            QTextLine cut = m_cut->createLine();
            cut.setLineWidth(width);
            cut.setPosition(QPointF(0, y));
            m_cut->endLayout();
            y += step;
            break;
        }
        ++m_kept;
        y += step;
        if (m_lines > 0 && m_kept == m_lines)
            break;
    }
    m_layout->endLayout();
    m_height = y;
}

QStringList SkillText::shownLines(int width) const
{
    layOut(width);
    QStringList out;
    const QString flat = skillTextFlattened(m_text);
    for (int i = 0; i < m_kept; ++i) {
        const QTextLine line = m_layout->lineAt(i);
        out.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    if (m_cut)
        out.append(m_cut->text());
    return out;
}

void SkillText::draw(QPainter& painter, QPointF topLeft, int width, const QColor& color) const
{
    layOut(width);
    painter.setPen(color);
    // Each line carries its own y from the layout, so all are drawn from the same corner.
    for (int i = 0; i < m_kept; ++i)
        m_layout->lineAt(i).draw(&painter, topLeft);
    if (m_cut)
        m_cut->lineAt(0).draw(&painter, topLeft);
}

// ---- SkillCaption ----

SkillCaption::SkillCaption(qreal pixels, kit::ThemeColor color, QWidget* parent)
    : QWidget(parent)
    , m_text(QString(), kit::fonts::themeFont(pixels, QFont::Normal), 0)
    , m_color(std::move(color))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SkillCaption::setText(const QString& text)
{
    if (text == m_text.text())
        return;
    // A new object drops the old layout and the remembered heights along with the old words.
    m_text = SkillText(text, m_text.font(), 0);
    setAccessibleName(text);
    updateGeometry();
    update();
}

int SkillCaption::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    return m_text.height(width - m.left() - m.right()) + m.top() + m.bottom();
}

QSize SkillCaption::sizeHint() const
{
    const QMargins m = contentsMargins();
    // As a wrapping label asks: a line of a reasonable length, not the whole text on one.
    const int w = std::min(m_text.naturalWidth(), 520) + m.left() + m.right();
    return {w, heightForWidth(w)};
}

QSize SkillCaption::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {40, (m_text.text().isEmpty() ? 0 : m_text.lineHeight()) + m.top() + m.bottom()};
}

void SkillCaption::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = contentsRect();
    m_text.draw(painter, box.topLeft(), box.width(), m_color.now());
}

} // namespace orvane
