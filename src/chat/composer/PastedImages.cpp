/*
 * Finds image bytes, their format and a likely name in clipboard or drag data. A paste asks
 * pngData for PNG straight away; a drop asks preferredImageType first and passes the answer to
 * imageBytes. Conversions go through one PNG encoder, which reports failure as none.
 */
#include "chat/composer/PastedImages.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include <array>

namespace orvane {

namespace {

std::optional<QByteArray> pastedImagesEncodePng(const QImage& image)
{
    // A null image, a failed save and an empty result all give none, so a returned value has bytes
    // in it.
    if (image.isNull())
        return std::nullopt;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG") || bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

QImage pastedImagesOwnImage(const QMimeData& data)
{
    if (!data.hasImage())
        return {};
    // Data that does not convert gives a null image, which the encoder turns into none.
    return qvariant_cast<QImage>(data.imageData());
}

// Browsers write "text/x-moz-url" as UTF-16: the address, a line break, the title.
QStringList pastedImagesMozLines(const QMimeData& data)
{
    const QByteArray raw = data.data(QStringLiteral("text/x-moz-url"));
    if (raw.isEmpty())
        return {};
    QString text;
    // An even length with a zero byte somewhere is taken as UTF-16, where plain Latin letters
    // carry one: "ab" is 61 00 62 00 in little-endian order. Anything else is read as UTF-8.
    if (raw.size() % 2 == 0 && raw.contains('\0'))
        text = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
    else
        text = QString::fromUtf8(raw);
    // A closing null character would otherwise stay in the title, since trimming removes only
    // white space.
    text.remove(QChar(u'\0'));
    return text.split(QLatin1Char('\n'));
}

std::optional<QString> pastedImagesLastComponent(const QUrl& url)
{
    // An empty QUrl is not valid, so a caller that found no link gets none here.
    if (!url.isValid())
        return std::nullopt;
    QString path = url.path();
    // "/photos/cat.png/" becomes "/photos/cat.png" and yields "cat.png". The size test stops "/"
    // from shrinking to nothing.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty() || path == QLatin1String("/"))
        return std::nullopt;
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (last.isEmpty())
        return std::nullopt;
    return last;
}

// The order is the preference, as preferredImageType returns the first match. A format left out of
// this list is treated as `General`.
constexpr std::array kPastedImagesSpecific{ImageType::Png, ImageType::Tiff, ImageType::Jpeg, ImageType::Heic, ImageType::Gif};

bool pastedImagesIsSpecific(const QString& format)
{
    for (const ImageType type : kPastedImagesSpecific) {
        if (mimeName(type) == format)
            return true;
    }
    return false;
}

} // namespace

std::optional<QByteArray> PastedImages::toPng(const QByteArray& bytes)
{
    return pastedImagesEncodePng(QImage::fromData(bytes));
}

std::optional<QByteArray> PastedImages::pngData(const QMimeData& paste)
{
    const QByteArray png = paste.data(mimeName(ImageType::Png));
    if (!png.isEmpty())
        return png;
    const QByteArray tiff = paste.data(mimeName(ImageType::Tiff));
    if (!tiff.isEmpty()) {
        const QImage image = QImage::fromData(tiff);
        // A TIFF that does not decode falls through to the paste's own image.
        if (!image.isNull())
            return pastedImagesEncodePng(image);
    }
    return pastedImagesEncodePng(pastedImagesOwnImage(paste));
}

std::optional<QString> PastedImages::suggestedName(const QMimeData& data)
{
    const QStringList moz = pastedImagesMozLines(data);
    // The title is the second line; one that is missing or only white space leaves the name to the
    // link.
    if (moz.size() > 1) {
        const QString title = moz.at(1).trimmed();
        if (!title.isEmpty())
            return title;
    }
    QUrl link;
    // The address from the browser's own format goes before the first entry of the URL list.
    if (!moz.isEmpty() && !moz.first().trimmed().isEmpty())
        link = QUrl(moz.first().trimmed());
    else if (data.hasUrls() && !data.urls().isEmpty())
        link = data.urls().first();
    return pastedImagesLastComponent(link);
}

std::optional<ImageType> PastedImages::preferredImageType(const QMimeData& data)
{
    for (const ImageType type : kPastedImagesSpecific) {
        if (data.hasFormat(mimeName(type)))
            return type;
    }
    // No specific format was offered at this point, so an image format found here, such as
    // image/webp, is another kind.
    const QStringList formats = data.formats();
    for (const QString& format : formats) {
        if (format.startsWith(QLatin1String("image/")))
            return ImageType::General;
    }
    if (data.hasImage())
        return ImageType::General;
    return std::nullopt;
}

QByteArray PastedImages::imageBytes(const QMimeData& data, ImageType type)
{
    if (type != ImageType::General)
        return data.data(mimeName(type));
    const QStringList formats = data.formats();
    for (const QString& format : formats) {
        // preferredImageType answers `General` only when no specific format is present, so this
        // skip matters to callers that pass `General` on their own.
        if (format.startsWith(QLatin1String("image/")) && !pastedImagesIsSpecific(format))
            return data.data(format);
    }
    // Empty bytes mean no image could be had; attachDroppedItems then attaches nothing.
    return pastedImagesEncodePng(pastedImagesOwnImage(data)).value_or(QByteArray());
}

} // namespace orvane
