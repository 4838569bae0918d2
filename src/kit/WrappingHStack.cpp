/*
 * A layout that flows its items into lines. The static arrange() does the arithmetic on plain
 * sizes, and the height, the size hint and the final placement go through it by way of
 * arrangedIn(), so what is measured agrees with what is placed. Hidden items are left out before
 * arranging, so origins are matched to shown items by index. Right alignment is applied only in
 * setGeometry, as a shift per line that leaves the measured size alone.
 */
#include "kit/WrappingHStack.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace orvane::kit {

WrappingHStack::WrappingHStack(qreal horizontalSpacing, qreal verticalSpacing, qreal maximumUnproposedWidth, QWidget* parent)
    : QLayout(parent)
    , m_horizontal(horizontalSpacing)
    , m_vertical(verticalSpacing)
    , m_maximumUnproposedWidth(maximumUnproposedWidth)
{
    // The arithmetic here uses the full rectangle and knows no margins, so they are set to zero.
    setContentsMargins(0, 0, 0, 0);
}

WrappingHStack::~WrappingHStack()
{
    // The layout owns its items and must delete them; takeAt returns null once the list is empty,
    // which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

WrappingHStack::Arrangement WrappingHStack::arrange(const QList<QSizeF>& sizes, qreal width, qreal horizontalSpacing,
                                                    qreal verticalSpacing)
{
    Arrangement result{{}, QSizeF(0, 0)};
    if (sizes.isEmpty())
        return result;
    // An unusable width counts as 0, which puts each child that has a width on a line of its own.
    const qreal limit = std::isnan(width) || width < 0 ? 0 : width;
    qreal x = 0;
    qreal y = 0;
    qreal lineHeight = 0;
    qreal widest = 0;
    for (const QSizeF& size : sizes) {
        // Spacing counts before the wrap test. With width 100, spacing 10 and three children 40
        // wide, the second starts at 50 and ends at 90; the third would end at 140 and wraps. An
        // exact fit stays on the line.
        if (x != 0)
            x += horizontalSpacing;
        // A child that starts a line never wraps.
        if (x > 0 && x + size.width() > limit) {
            y += lineHeight + verticalSpacing;
            lineHeight = 0;
            x = 0;
        }
        result.origins.append(QPointF(x, y));
        x += size.width();
        widest = std::max(widest, std::min(x, limit));
        lineHeight = std::max(lineHeight, size.height());
    }
    // The last line's height has not been added to y yet.
    result.size = QSizeF(widest, y + lineHeight);
    return result;
}

void WrappingHStack::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

QLayoutItem* WrappingHStack::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

WrappingHStack::Arrangement WrappingHStack::arrangedIn(qreal width) const
{
    // Hidden children take no place and no spacing.
    QList<QSizeF> shown;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            shown.append(QSizeF(item->sizeHint()));
    }
    return arrange(shown, width, m_horizontal, m_vertical);
}

int WrappingHStack::heightForWidth(int width) const
{
    // Rounded up, so a fractional spacing cannot cut off the last line.
    return int(std::ceil(arrangedIn(width).size.height()));
}

QSize WrappingHStack::sizeHint() const
{
    const QSizeF size = arrangedIn(m_maximumUnproposedWidth).size;
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

QSize WrappingHStack::minimumSize() const
{
    // As narrow as its widest child; the height follows the width through heightForWidth.
    int widest = 0;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            widest = std::max(widest, item->sizeHint().width());
    }
    return {std::min(widest, int(m_maximumUnproposedWidth)), 0};
}

void WrappingHStack::setTrailing(bool trailing)
{
    if (trailing == m_trailing)
        return;
    m_trailing = trailing;
    invalidate();
}

void WrappingHStack::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const Arrangement arranged = arrangedIn(rect.width());
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            shown.append(item);
    }
    // How far each line moves right: the room its last item leaves.
    QList<qreal> shift(shown.size(), 0);
    if (m_trailing) {
        qsizetype first = 0;
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // A line ends at the last item or where the next origin has another y.
            const bool ends = i + 1 == shown.size() || arranged.origins.at(i + 1).y() != arranged.origins.at(i).y();
            if (!ends)
                continue;
            // In a width of 200, a last item from 150 to 180 moves its line by 20. An item wider
            // than the layout leaves no room, and its line stays at the left.
            const qreal room = std::max(0.0, rect.width() - (arranged.origins.at(i).x() + shown.at(i)->sizeHint().width()));
            for (qsizetype j = first; j <= i; ++j)
                shift[j] = room;
            first = i + 1;
        }
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QPointF origin = arranged.origins.at(i);
        // Origins are relative, so the rectangle's corner is added. Fractions are rounded per item
        // and do not add up along the line.
        shown.at(i)->setGeometry(QRect(QPoint(rect.x() + int(std::round(origin.x() + shift.at(i))), rect.y() + int(std::round(origin.y()))),
                                       shown.at(i)->sizeHint()));
    }
}

} // namespace orvane::kit
