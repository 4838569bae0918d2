#pragma once

#include <QString>

#include <optional>

namespace orvane {

// The image formats a paste or a drop is looked at for, most wanted first; `General` is any
// other image, which is stored as PNG.
enum class ImageType { Png, Tiff, Jpeg, Heic, Gif, General };

// The MIME type of a specific format; empty for `General`.
[[nodiscard]] QString mimeName(ImageType type);
// The file extension the format is written with ("png", "tiff", ...); none for `General`.
[[nodiscard]] std::optional<QString> preferredExtension(ImageType type);

} // namespace orvane
