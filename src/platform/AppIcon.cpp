#include "platform/AppIcon.h"

#include <QPainter>
#include <QPixmap>

namespace orvane::platform {

QIcon appIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x3b, 0x5b, 0xdb));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, qMax(1.5, size / 9.0)));
        const double inset = size * 0.28;
        p.drawEllipse(QRectF(inset, inset, size - 2 * inset, size - 2 * inset));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace orvane::platform
