#pragma once

#include "chat/find/FindMark.h"

#include <QList>
#include <QRectF>
#include <QTextLayout>

class QPainter;

namespace orvane {

// How find shows itself in views: marks as character formats over ranges of the shown
// text (never tags put into the text, so what an agent wrote stays plain), and the outline
// around a view that stands for a whole place. Main thread only (theme colours).
class FindHighlight final {
public:
    // How far the outline reaches beyond the view on every side; the parent paints it.
    static constexpr qreal kOutset = 5;
    static constexpr qreal kRadius = 10;

    // The active occurrence on the accent with the on-accent text colour; the others on the
    // accent wash, keeping their text colour.
    [[nodiscard]] static QList<QTextLayout::FormatRange> formats(const std::vector<MarkedRange>& ranges);
    // The formats of the mark's occurrences in the text; empty when nothing is marked.
    [[nodiscard]] static QList<QTextLayout::FormatRange> formats(const FindMark& mark, const QString& text,
                                                                 const QUuid& entryID,
                                                                 const std::optional<QString>& blockID);
    // Paints the outline around `viewRect` (in the painter's coordinates): nothing for
    // `None`, a faint hairline for `Matched`, the accent at 1.5 for `Active`.
    static void paintOutline(QPainter& painter, const QRectF& viewRect, FindHighlightState state);
};

} // namespace orvane
