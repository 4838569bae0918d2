#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace orvane {

// The QR code of a text: correction level M, each module 8 by 8 pixels, black on white.
[[nodiscard]] std::optional<QImage> pairingQrImage(const QString& text);

} // namespace orvane
