/*
 * Turns find matches into text layout formats and outlines views that match as a whole. The
 * overload taking a `FindMark` gets its ranges from the mark and hands them to the other, so the
 * colours are chosen in one place.
 */
#include "chat/views/conversation/FindHighlight.h"

#include "kit/Buttons.h"
#include "kit/Theme.h"

#include <QPainter>

namespace orvane {

QList<QTextLayout::FormatRange> FindHighlight::formats(const std::vector<MarkedRange>& ranges)
{
    QList<QTextLayout::FormatRange> out;
    out.reserve(qsizetype(ranges.size()));
    for (const MarkedRange& r : ranges) {
        QTextLayout::FormatRange format;
        format.start = int(r.range.start);
        format.length = int(r.range.length);
        if (r.active) {
            // Colours are fixed when the formats are made: after a scheme change they have to be
            // made again.
            format.format.setBackground(kit::colors::accent().now());
            format.format.setForeground(kit::colors::onAccent().now());
        } else {
            format.format.setBackground(kit::colors::accentWash().now());
        }
        out.push_back(format);
    }
    return out;
}

QList<QTextLayout::FormatRange> FindHighlight::formats(const FindMark& mark, const QString& text,
                                                       const QUuid& entryID, const std::optional<QString>& blockID)
{
    const auto ranges = mark.highlightedRanges(text, entryID, blockID);
    return ranges ? formats(*ranges) : QList<QTextLayout::FormatRange>{};
}

void FindHighlight::paintOutline(QPainter& painter, const QRectF& viewRect, FindHighlightState state)
{
    if (state == FindHighlightState::None)
        return;
    // A view of 100 by 20 gets an outline of 110 by 30.
    const QRectF outline = viewRect.adjusted(-kOutset, -kOutset, kOutset, kOutset);
    QColor color = kit::colors::accent().now();
    qreal width = 1.5;
    if (state == FindHighlightState::Matched) {
        // Scaled rather than replaced: an accent of alpha 0.5 ends at 0.14.
        color.setAlphaF(color.alphaF() * 0.28);
        width = 1;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    kit::strokeInside(painter, outline, kRadius, color, width);
    painter.restore();
}

} // namespace orvane
