#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace orvane {

// Reads pictures an agent left behind without trusting them: the declared size is checked
// before anything is decoded, decoding goes straight to the wanted size, and a picture of
// more than kMaxPixels is refused. Any thread.
namespace ThumbnailReader {
inline constexpr qint64 kMaxPixels = 100'000'000;
// The whole picture squeezed to exactly `size` (a thumbnail's 4:3); null when unreadable.
[[nodiscard]] QImage squeezed(const QString& path, const QSize& size);
// The picture scaled down to fit inside `box`, its aspect kept; null when unreadable.
[[nodiscard]] QImage fitted(const QString& path, const QSize& box);
} // namespace ThumbnailReader

} // namespace orvane
