#include "platform/AppIcon.h"

#include "model/common/BrandMark.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace orvane::platform {

QPainterPath appMarkPath()
{
    QList<double> numbers;
    for (QString piece : BrandMark::pathData().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (piece.at(0).isLetter())
            piece.remove(0, 1);
        bool ok = false;
        const double value = piece.toDouble(&ok);
        if (ok)
            numbers.append(value);
    }
    QPainterPath polygon;
    for (qsizetype i = 0; i + 1 < numbers.size(); i += 2) {
        const QPointF point(numbers.at(i), numbers.at(i + 1));
        if (i == 0)
            polygon.moveTo(point);
        else
            polygon.lineTo(point);
    }
    polygon.closeSubpath();
    return polygon;
}

void paintAppIcon(QPainter& painter, double size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x16, 0x29, 0x1c));
    painter.drawRoundedRect(QRectF(0, 0, size, size), 0.3 * size, 0.3 * size);
    // The mark 0.6 of the plate high, lifted by 0.02 of it.
    const double h = 0.6 * size;
    const QRectF frame(0, (size - h) / 2 - 0.02 * size, size, h);
    static const QPainterPath mark = appMarkPath();
    const double scale = std::min(frame.height() / BrandMark::kHeight, frame.width() / BrandMark::kWidth);
    const double tx = frame.center().x() - BrandMark::kWidth * scale / 2 - BrandMark::kX * scale;
    const double ty = frame.center().y() - BrandMark::kHeight * scale / 2 - BrandMark::kY * scale;
    painter.fillPath(QTransform(scale, 0, 0, scale, tx, ty).map(mark), QColor(0xc7, 0xf1, 0x83));
    painter.restore();
}

QImage appIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintAppIcon(painter, size);
    return image;
}

QIcon appIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 32, 48, 64, 128})
        icon.addPixmap(QPixmap::fromImage(appIconImage(size)));
    return icon;
}

} // namespace orvane::platform
