#pragma once

#include <QIcon>
#include <QImage>

class QPainter;

namespace orvane::platform {

// The application's mark: a blue disc with a white ring. The window's icon is drawn from it
// at run time, and the desktop's icon files are written from it at build time, so the two
// never drift apart.
void paintAppIcon(QPainter& painter, double size);
// The mark on a transparent square of `size` pixels.
[[nodiscard]] QImage appIconImage(int size);
[[nodiscard]] QIcon appIcon();

} // namespace orvane::platform
