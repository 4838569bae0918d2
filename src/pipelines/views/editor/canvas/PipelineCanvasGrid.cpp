#include "pipelines/views/editor/canvas/PipelineCanvasParts.h"

#include "kit/Theme.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <utility>

// What lies beneath and beside the content: the scroll view's dotted grid and the zoom bar's
// plate.

namespace orvane {

namespace {

constexpr qreal kGridStep = 24;
constexpr qreal kGridDot = 1.2;

void paintGrid(QPainter& painter, QSize size, const QColor& field, const QColor& dots)
{
    painter.fillRect(QRect(QPoint(), size), field);
    if (size.width() <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dots);
    for (qreal x = 0; x < size.width(); x += kGridStep) {
        for (qreal y = 0; y < size.height(); y += kGridStep)
            painter.drawEllipse(QRectF(x, y, kGridDot, kGridDot));
    }
}

// The grid from one step's tile, which repeats exactly when a step is a whole number of
// device pixels; otherwise dot by dot.
void paintTiledGrid(QPainter& painter, QSize size, qreal ratio, const QColor& field, const QColor& dots)
{
    const qreal deviceStep = kGridStep * ratio;
    if (size.isEmpty() || std::abs(deviceStep - std::round(deviceStep)) > 1e-9) {
        paintGrid(painter, size, field, dots);
        return;
    }
    QPixmap tile(int(std::round(deviceStep)), int(std::round(deviceStep)));
    tile.setDevicePixelRatio(ratio);
    {
        QPainter tilePainter(&tile);
        paintGrid(tilePainter, QSize(int(kGridStep), int(kGridStep)), field, dots);
    }
    painter.drawTiledPixmap(QRectF(QPointF(), QSizeF(size)), tile);
}

} // namespace

void PipelineCanvas::Scroll::paintEvent(QPaintEvent* event)
{
    QWidget* view = viewport();
    const QSize size = view->size();
    const QColor field = kit::colors::field().now();
    const QColor dots = kit::colors::lineStrong().now();
    const qreal ratio = view->devicePixelRatioF();
    // Every scroll repaints the whole view; the grid is the same each time until the view's
    // size or the theme changes, so it is drawn once and copied. The first drawing of a
    // grid that tiles goes straight to the view, which spares the opening frame a copy of
    // the whole view; the picture is made when the same grid is drawn again.
    const GridLook look{size * ratio, ratio, field, dots};
    if (look != m_gridLook) {
        const bool tiles = std::abs(kGridStep * ratio - std::round(kGridStep * ratio)) <= 1e-9;
        if (tiles && look != std::exchange(m_drawnLook, look)) {
            QPainter painter(view);
            paintTiledGrid(painter, size, ratio, field, dots);
            return;
        }
        m_grid = QPixmap(size * ratio);
        m_grid.setDevicePixelRatio(ratio);
        m_gridLook = look;
        QPainter grid(&m_grid);
        paintTiledGrid(grid, size, ratio, field, dots);
    }
    QPainter painter(view);
    if (m_grid.isNull()) {
        paintGrid(painter, size, field, dots);
        return;
    }
    // Copied a rectangle at a time: a copy clipped to a rectangle is a plain blit.
    for (const QRect& part : event->region()) {
        painter.setClipRect(part);
        painter.drawPixmap(0, 0, m_grid);
    }
}

void PipelineCanvas::ZoomBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::colors::panel().now());
    painter.drawRoundedRect(plate, 7, 7);
    painter.setPen(QPen(kit::colors::line().now(), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 6.5, 6.5);
}

} // namespace orvane
