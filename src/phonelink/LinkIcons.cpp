#include "phonelink/LinkIcons.h"

#include "base/WholeFileWrite.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace orvane {

QString LinkIcons::digest(const QString& iconPath)
{
    const QFileInfo info(iconPath);
    const bool known = info.exists();
    const qint64 size = known ? info.size() : 0;
    const qint64 seconds = known ? info.lastModified().toSecsSinceEpoch() : 0;
    const QByteArray text = (iconPath + QLatin1Char('|') + QString::number(size) + QLatin1Char('|') +
                             QString::number(std::max<qint64>(seconds, 0)))
                                .toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).left(5).toHex());
}

std::optional<QByteArray> LinkIcons::renderPNG(const QString& iconPath)
{
    const QFileInfo info(iconPath);
    // A pipe or a device named as the icon would block or never end; a huge file is no icon.
    if (!info.isFile() || info.size() > kMaxSourceBytes)
        return std::nullopt;
    QImageReader reader(iconPath);
    reader.setAutoTransform(true);
    QSize source = reader.size();
    if (source.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        source.transpose();
    if (source.isValid() && source.width() > 0 && source.height() > 0) {
        const double factor =
            std::min({double(kMaxSide) / source.width(), double(kMaxSide) / source.height(), 1.0});
        const QSize scaled(std::max(1, int(std::round(source.width() * factor))),
                           std::max(1, int(std::round(source.height() * factor))));
        // Decoded at the small size where the format allows it.
        reader.setScaledSize(reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)
                                 ? scaled.transposed()
                                 : scaled);
    }
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0)
        return std::nullopt;
    const double factor = std::min({double(kMaxSide) / image.width(), double(kMaxSide) / image.height(), 1.0});
    const QSize fit(std::max(1, int(std::round(image.width() * factor))),
                    std::max(1, int(std::round(image.height() * factor))));
    if (image.size() != fit)
        image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return bytes;
}

std::optional<LinkIcons::Icon> LinkIcons::phoneIcon(const QUuid& productID, const QString& iconPath,
                                                    const QString& folder)
{
    const QString key = digest(iconPath);
    const QString prefix = productID.toString(QUuid::WithoutBraces).toLower() + QLatin1Char('-');
    const QString name = prefix + key + QStringLiteral(".png");
    const QDir dir(folder);
    const QString path = dir.filePath(name);
    if (QFileInfo(path).isFile())
        return Icon{path, key};
    const std::optional<QByteArray> png = renderPNG(iconPath);
    if (!png)
        return std::nullopt;
    QDir().mkpath(folder);
    if (WholeFileWrite::writeFile(path, *png, WholeFileWrite::Mode::Kept))
        return std::nullopt;
    for (const QString& other : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (other.startsWith(prefix) && other != name)
            QFile::remove(dir.filePath(other));
    }
    return Icon{path, key};
}

} // namespace orvane
