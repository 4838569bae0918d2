#include "pipelines/views/editor/canvas/PipelineCanvasWires.h"

#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>
#include <QPixmapCache>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace orvane::pipelinecanvas {

namespace {

// The wires lie on the canvas's plain field; drawn in their colour as it shows there, opaque,
// they look the same, and the rasterizer fills an opaque stroke's spans in place, where a
// translucent one sends each batch of spans to the painting threads and waits for them.
QColor wireInkOverField(const QColor& color)
{
    if (color.alpha() == 255)
        return color;
    return kit::blendColors(kit::colors::field().now(), QColor(color.red(), color.green(), color.blue()), color.alphaF());
}

} // namespace

QPainterPath painterPath(const WirePath& wire)
{
    QPainterPath path(wire.start);
    for (const WirePath::Segment& segment : wire.segments) {
        if (segment.kind == WirePath::Segment::Kind::Line)
            path.lineTo(segment.to);
        else
            path.cubicTo(segment.control1, segment.control2, segment.to);
    }
    return path;
}

QPen wirePen(const QColor& color, qreal width)
{
    QPen pen(wireInkOverField(color), width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

CanvasDashedOutline dashedOutline(const WirePath& wire, qreal width, qreal on, qreal off)
{
    constexpr int kDashesARun = 8;
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setMiterLimit(10);
    stroker.setDashPattern(QList<qreal>{on / width, off / width});
    const QPainterPath outline = stroker.createStroke(painterPath(wire));
    CanvasDashedOutline pieces;
    QPainterPath run;
    run.setFillRule(outline.fillRule());
    int dashes = 0;
    const auto close = [&] {
        if (run.isEmpty())
            return;
        pieces.boxes.push_back(run.controlPointRect());
        pieces.runs.push_back(std::move(run));
        run = QPainterPath();
        run.setFillRule(outline.fillRule());
        dashes = 0;
    };
    for (int i = 0; i < outline.elementCount(); ++i) {
        const QPainterPath::Element e = outline.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            if (++dashes > kDashesARun)
                close();
            run.moveTo(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            run.lineTo(e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = outline.elementAt(i + 1);
            const QPainterPath::Element to = outline.elementAt(i + 2);
            run.cubicTo(e.x, e.y, c2.x, c2.y, to.x, to.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    close();
    return pieces;
}

// A wire's shape as it lies against `corner`, point by point, added to a key.
void appendWireShape(QByteArray& key, const WirePath& wire, QPointF corner)
{
    const auto add = [&](double value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    const auto addPoint = [&](QPointF p) {
        add(p.x() - corner.x());
        add(p.y() - corner.y());
    };
    addPoint(wire.start);
    for (const WirePath::Segment& segment : wire.segments) {
        add(segment.kind == WirePath::Segment::Kind::Cubic ? 1 : 0);
        if (segment.kind == WirePath::Segment::Kind::Cubic) {
            addPoint(segment.control1);
            addPoint(segment.control2);
        }
        addPoint(segment.to);
    }
}

void fillDashesWithin(QPainter& painter, const CanvasDashedOutline& outline, const QRectF& area, const QBrush& brush)
{
    for (size_t i = 0; i < outline.runs.size(); ++i) {
        if (outline.boxes[i].intersects(area))
            painter.fillPath(outline.runs[i], brush);
    }
}

// Most wires of a long pipeline have one of a few shapes (a step to the next, to the one after
// it), and stroking each costs a frame far more than copying it: the rasterizer hands a long
// curve's many spans to its painting threads and waits for them. A plain wire is stroked once
// per shape, pen and place within a device pixel into a picture, and copied to the whole pixel
// where it lies; the copy blends every pixel as the stroke would have, so it looks the same.
// Wires too large to keep, and fractional scales a copy cannot land on exactly, are stroked.
bool paintWireFromPicture(QPainter& painter, const WirePath& wire, const QPen& pen)
{
    constexpr qreal kMostPixels = 256.0 * 256.0;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    if ((ratio != 1 && ratio != 2) || painter.worldTransform().type() != QTransform::TxNone)
        return false;
    qreal left = wire.start.x(), right = left, top = wire.start.y(), bottom = top;
    const auto take = [&](QPointF p) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    };
    for (const WirePath::Segment& segment : wire.segments) {
        if (segment.kind == WirePath::Segment::Kind::Cubic) {
            take(segment.control1);
            take(segment.control2);
        }
        take(segment.to);
    }
    const qreal reach = pen.widthF() + 2;
    const QPointF whole(std::floor((left - reach) * ratio), std::floor((top - reach) * ratio));
    const QSize size(int(std::ceil((right + reach) * ratio - whole.x())) + 1,
                     int(std::ceil((bottom + reach) * ratio - whole.y())) + 1);
    if (qreal(size.width()) * size.height() > kMostPixels)
        return false;
    // The shape as it lies against the picture's corner, with the pen and scale it is drawn in.
    const QPointF corner = whole / ratio;
    QByteArray key;
    key.reserve(int((4 + 6 * wire.segments.size()) * sizeof(double)) + 16);
    const auto add = [&](double value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(ratio);
    add(pen.widthF());
    const quint64 color = pen.color().rgba64();
    key.append(reinterpret_cast<const char*>(&color), sizeof color);
    appendWireShape(key, wire, corner);
    static QHash<QByteArray, QPixmapCache::Key> kept;
    constexpr qsizetype kShapesKept = 1024;
    QPixmap picture;
    const auto found = kept.constFind(key);
    if (found == kept.cend() || !QPixmapCache::find(*found, &picture)) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter stroke(&image);
            stroke.setRenderHint(QPainter::Antialiasing);
            stroke.scale(ratio, ratio);
            stroke.translate(-corner);
            stroke.setPen(pen);
            stroke.setBrush(Qt::NoBrush);
            stroke.drawPath(painterPath(wire));
        }
        picture = QPixmap::fromImage(std::move(image));
        picture.setDevicePixelRatio(ratio);
        if (kept.size() >= kShapesKept)
            kept.clear();
        kept.insert(key, QPixmapCache::insert(picture));
    }
    painter.drawPixmap(corner, picture);
    return true;
}


} // namespace orvane::pipelinecanvas
