/*
 * Gives terminal views their look: a rounded, outlined field painted on one widget, and a scroll
 * area made see-through so that a field painted behind it shows around its fixed-width text.
 */
#include "kit/TerminalLook.h"

#include "kit/Buttons.h"
#include "kit/Theme.h"

#include <QAbstractScrollArea>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace orvane::kit::terminal {

void paintTerminalField(QWidget& widget)
{
    // Qt allows painting on a widget only during its paint event, so call this from there.
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(widget.rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, kTerminalRadius, kTerminalRadius);
    painter.fillPath(shape, kit::colors::terminalField().now());
    kit::strokeInside(painter, bounds, kTerminalRadius, kit::colors::line().now());
}

QFont terminalFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // 10.5 logical pixels: half sizes go through points at 96 dpi, as the kit's fonts do.
    font.setPointSizeF(10.5 * 0.75);
    return font;
}

void onTerminalField(QAbstractScrollArea& view)
{
    view.setFrameShape(QFrame::NoFrame);
    view.setAutoFillBackground(false);
    // The viewport is a widget of its own with its own background fill, so clearing the view's
    // flag alone is not enough.
    view.viewport()->setAutoFillBackground(false);
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    view.setPalette(palette);
    view.setFont(terminalFont());
}

} // namespace orvane::kit::terminal
