#pragma once

#include <QIcon>

namespace orvane::platform {

// The application's icon, drawn at run time so no image file has to ship.
[[nodiscard]] QIcon appIcon();

} // namespace orvane::platform
