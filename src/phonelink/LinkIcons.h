#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// A product's icon as the phone gets it: a small PNG drawn once per icon version into the
// state folder's "phone-icons", named by the product and a digest of the icon's path, size
// and modification time, so a changed icon gets a new name and the phone fetches it again.
// Main thread; drawing happens once per version, later calls only look the file up.
class LinkIcons final {
public:
    static constexpr int kMaxSide = 128;
    // Larger source files are not decoded at all.
    static constexpr qint64 kMaxSourceBytes = qint64(32) * 1024 * 1024;

    struct Icon {
        QString png;
        QString digest;
        bool operator==(const Icon&) const = default;
    };

    // 10 lower-case hex digits of the SHA-256 of "path|size|seconds"; what cannot be read counts 0.
    [[nodiscard]] static QString digest(const QString& iconPath);
    // The PNG for the product in `folder`, drawn when not there yet (the product's older PNGs
    // are removed then); nothing when the icon cannot be drawn or written.
    [[nodiscard]] static std::optional<Icon> phoneIcon(const QUuid& productID, const QString& iconPath,
                                                       const QString& folder);
    // At most 128 pixels on the longer side, aspect kept, never enlarged, at least 1 pixel
    // each way, premultiplied alpha. Only a regular file of bounded size is decoded.
    [[nodiscard]] static std::optional<QByteArray> renderPNG(const QString& iconPath);
};

} // namespace orvane
