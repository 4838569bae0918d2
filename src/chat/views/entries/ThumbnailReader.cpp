/*
 * Decodes picture files at a limited size: both functions check the declared size first and return
 * a null image when that check or the decoding fails.
 */
#include "chat/views/entries/ThumbnailReader.h"

#include <QImageReader>

namespace orvane::ThumbnailReader {

namespace {
std::optional<QSize> declaredSize(QImageReader& reader)
{
    const QSize size = reader.size();
    // Multiplied in 64 bits, since 50000 × 50000 would overflow an int and could slip under the
    // limit.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels)
        return std::nullopt;
    return size;
}
} // namespace

QImage squeezed(const QString& path, const QSize& size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!declaredSize(reader) || size.isEmpty())
        return {};
    reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // The read result can differ from the request, for instance when auto-transform turns a
    // picture by 90 degrees.
    return image.size() == size ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage fitted(const QString& path, const QSize& box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const std::optional<QSize> size = declaredSize(reader);
    if (!size || box.isEmpty())
        return {};
    // Never enlarges: 4000 × 3000 in an 800 × 800 box becomes 800 × 600, while 300 × 200 stays.
    if (size->width() > box.width() || size->height() > box.height())
        reader.setScaledSize(size->scaled(box, Qt::KeepAspectRatio));
    return reader.read();
}

} // namespace orvane::ThumbnailReader
