/*
 * Maps each image format to its MIME type and its file extension through two parallel switches.
 */
#include "chat/composer/ImageType.h"

namespace orvane {

QString mimeName(ImageType type)
{
    // The cases name each enum value and there is no default, so a compiler that checks enum
    // switches can point out a format added later.
    switch (type) {
    case ImageType::Png:
        return QStringLiteral("image/png");
    case ImageType::Tiff:
        return QStringLiteral("image/tiff");
    case ImageType::Jpeg:
        return QStringLiteral("image/jpeg");
    case ImageType::Heic:
        return QStringLiteral("image/heic");
    case ImageType::Gif:
        return QStringLiteral("image/gif");
    case ImageType::General:
        break;
    }
    return {};
}

std::optional<QString> preferredExtension(ImageType type)
{
    switch (type) {
    case ImageType::Png:
        return QStringLiteral("png");
    case ImageType::Tiff:
        return QStringLiteral("tiff");
    case ImageType::Jpeg:
        // Spelled "jpeg", like the MIME subtype, not "jpg".
        return QStringLiteral("jpeg");
    case ImageType::Heic:
        return QStringLiteral("heic");
    case ImageType::Gif:
        return QStringLiteral("gif");
    case ImageType::General:
        break;
    }
    return std::nullopt;
}

} // namespace orvane
