#include "kit/PaintBands.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOptionComplex>

#include <cmath>

namespace orvane::kit {

void paintInBands(QPainter& painter, const QRectF& area, const std::function<void()>& paint)
{
    // Scaled, a stroke's spans reach the pool in bands of any height: painted at once, as it was.
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate) {
        paint();
        return;
    }
    // The paint event's region is the engine's system clip, not the painter's.
    const QPaintEngine* engine = painter.paintEngine();
    const bool region = (engine && engine->systemClip().rectCount() > 1)
        || (painter.hasClipping() && painter.clipRegion().rectCount() > 1);
    const int rows = region ? kRegionBandRows : kPaintBandRows;
    // Even a low area is clipped: a wide card's border stroked unclipped, its top and bottom
    // lines the device's own, went to the pool at forty rows.
    // The bands reach a few rows past the area, which a stroke's edge may touch, and across every
    // column of the device: only rows are banded. The device is the engine's (a window's backing
    // store, a grab's picture): a widget's painter is moved to where the widget stands in it, and
    // the widget's own width, taken from the device's left edge, cut what stands further right.
    const qreal dy = transform.dy();
    const int first = int(std::floor(area.top() + dy)) - 8;
    const int last = int(std::ceil(area.bottom() + dy)) + 8;
    const qreal left = -transform.dx();
    const QPaintDevice* device = engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
    const qreal width = device ? device->width() : 0;
    // Bands end on whole device rows, so no row is painted twice or left out; each edge is taken a
    // quarter of a row inside, so that whether the engine rounds a clip's edges or widens them to
    // whole rows, it lands on the same row at any offset.
    for (int row = first; row < last; row += rows) {
        const qreal top = row + 0.25 - dy;
        const qreal bottom = std::min(row + rows, last) - 0.25 - dy;
        painter.save();
        painter.setClipRect(QRectF(left, top, width, bottom - top), Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

BandedStyle::BandedStyle(QStyle* base)
    : QProxyStyle(base)
{
}

void BandedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const
{
    if (control != CC_ScrollBar || !option || !painter) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Clipped to the bar as well, which changes no pixel: a bar across a wide view painted
    // unclipped cost ten times as much.
    painter->save();
    if (!painter->hasClipping())
        painter->setClipRect(option->rect);
    paintInBands(*painter, QRectF(option->rect),
                 [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); });
    painter->restore();
}

} // namespace orvane::kit
