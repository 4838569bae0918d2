#pragma once

#include <QIcon>
#include <QImage>

class QPainter;
class QPainterPath;

namespace orvane::platform {

// The application's mark: the lime leaf on its dark rounded plate, as the sidebar shows it.
// The window's icon, the About sheet and the sidebar draw it at run time, and the desktop's
// icon files are written from it at build time, so none of them drift apart.
void paintAppIcon(QPainter& painter, double size);
// The mark's polygon in its own coordinates, from the one drawing the report pages use too.
[[nodiscard]] QPainterPath appMarkPath();
// The mark on a transparent square of `size` pixels.
[[nodiscard]] QImage appIconImage(int size);
[[nodiscard]] QIcon appIcon();

} // namespace orvane::platform
