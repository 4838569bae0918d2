#include "widgets/WeekBlocks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace orvane {

QFont faceFont(double points, QFont::Weight weight)
{
    QFont f;
    f.setPointSizeF(points);
    f.setWeight(weight);
    return f;
}

double paintFaceText(QPainter* painter, const QRectF& room, const std::vector<FaceRun>& runs, int maxLines)
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const FaceRun& run : runs) {
        QTextLayout::FormatRange range;
        range.start = int(text.size());
        range.length = int(run.text.size());
        range.format.setFont(run.font);
        range.format.setForeground(run.colour);
        formats.append(range);
        text += run.text;
    }
    if (text.isEmpty() || runs.empty())
        return 0;
    // Line ends from outside are spaces here: a face line is wrapped, never broken by its text.
    text.replace(u'\n', u' ');
    QTextLayout layout(text, runs.front().font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    int lastEnd = 0;
    while (maxLines <= 0 || lines < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        lastEnd = line.textStart() + line.textLength();
        ++lines;
    }
    layout.endLayout();
    if (painter) {
        painter->save();
        painter->setClipRect(QRectF(room.left(), room.top(), room.width(), y), Qt::IntersectClip);
        if (lastEnd < text.size() && layout.lineCount() > 0) {
            // The last line shown ends in an ellipsis when text was cut.
            for (int i = 0; i + 1 < layout.lineCount(); ++i)
                layout.lineAt(i).draw(painter, room.topLeft());
            const QTextLine last = layout.lineAt(layout.lineCount() - 1);
            const QString rest = text.mid(last.textStart());
            const FaceRun& tail = runs.back();
            QFontMetricsF metrics(tail.font);
            painter->setFont(tail.font);
            painter->setPen(tail.colour);
            painter->drawText(QRectF(room.left(), room.top() + last.y(), room.width(), last.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(rest, Qt::ElideRight, room.width()));
        } else {
            layout.draw(painter, room.topLeft());
        }
        painter->restore();
    }
    return y;
}

} // namespace orvane
