#pragma once

#include "pipelines/editor/canvas/CanvasGeometry.h"

#include <QByteArray>
#include <QFuture>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <vector>

class QBrush;
class QColor;
class QPainter;

// How the canvas draws a wire: its path, its pen, a dashed loop's outline and a plain wire's
// kept picture. Main thread only, but for `dashedOutline`, which a worker may run.
namespace orvane::pipelinecanvas {

QPainterPath painterPath(const WirePath& wire);

// The pen of a wire of this colour, opaque over the canvas's field.
QPen wirePen(const QColor& color, qreal width);

// A dashed wire's outline, stroked whole, in runs of consecutive dashes with the box each run
// lies in. Stroked at paint time, the dashes would be laid along only the part inside the area
// being drawn, and a wire redrawn in part would not meet the rest; kept in runs, a long loop in
// view for a short stretch fills only the dashes there.
struct CanvasDashedOutline {
    std::vector<QPainterPath> runs;
    std::vector<QRectF> boxes;
};

CanvasDashedOutline dashedOutline(const WirePath& wire, qreal width, qreal on, qreal off);

// A wire's shape as it lies against `corner`, point by point, added to a key.
void appendWireShape(QByteArray& key, const WirePath& wire, QPointF corner);

// A loop's outline, being stroked or stroked already.
using CanvasLoopOutline = QFuture<std::shared_ptr<const CanvasDashedOutline>>;

// The runs of the outline that reach into the area, each filled alone. Filled as one path, a
// long loop's many dashes overflow the rasterizer's small pool, and it renders the whole outline
// again for every band it splits the area into; dashes lie points apart, so no pixel is touched
// by two runs and the runs look as the whole outline would.
void fillDashesWithin(QPainter& painter, const CanvasDashedOutline& outline, const QRectF& area, const QBrush& brush);

// Draws a plain wire from a kept picture of its shape; false when it must be stroked instead.
bool paintWireFromPicture(QPainter& painter, const WirePath& wire, const QPen& pen);

} // namespace orvane::pipelinecanvas
