#pragma once

#include "chat/composer/ImageType.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QMimeData;

namespace orvane {

// Image data and names out of a paste or a drop. Image conversion needs QtGui; safe from
// any thread (no pixmaps, no clipboard access of its own).
class PastedImages final {
public:
    // The paste's PNG bytes unchanged; else its TIFF converted to PNG (a TIFF that decodes
    // but does not encode gives none, nothing else tried); else the paste's own image
    // converted. None without an image.
    [[nodiscard]] static std::optional<QByteArray> pngData(const QMimeData& paste);

    // Any image bytes as PNG; none when they do not decode or encode.
    [[nodiscard]] static std::optional<QByteArray> toPng(const QByteArray& bytes);

    // The name the source gives the item: a link's title ("text/x-moz-url", trimmed), else
    // the last part of the link's path when that is neither empty nor "/".
    [[nodiscard]] static std::optional<QString> suggestedName(const QMimeData& data);

    // The first of PNG, TIFF, JPEG, HEIC and GIF the data offers; else `General` when it
    // offers any other image; else none.
    [[nodiscard]] static std::optional<ImageType> preferredImageType(const QMimeData& data);
    // The bytes of that type: for `General`, the first other image format's bytes, or the
    // data's own image as PNG.
    [[nodiscard]] static QByteArray imageBytes(const QMimeData& data, ImageType type);
};

} // namespace orvane
