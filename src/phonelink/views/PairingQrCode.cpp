/*
 * Encodes a text with libqrencode and turns its module grid into an image, or gives nothing when
 * the encoder yields no code.
 */
#include "phonelink/views/PairingQrCode.h"

#include <qrencode.h>

#include <memory>

namespace orvane {

std::optional<QImage> pairingQrImage(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code || code->width <= 0)
        return std::nullopt;
    const int width = code->width;
    QImage modules(width, width, QImage::Format_Mono);
    modules.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < width; ++y) {
        // Only the lowest bit of a module byte says dark or light.
        for (int x = 0; x < width; ++x)
            modules.setPixel(x, y, (code->data[y * width + x] & 1) ? 1 : 0);
    }
    return modules.convertToFormat(QImage::Format_RGB32).scaled(width * 8, width * 8, Qt::IgnoreAspectRatio,
                                                                 Qt::FastTransformation);
}

} // namespace orvane
