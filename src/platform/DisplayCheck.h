#pragma once

#include <QString>

#include <optional>

namespace orvane::platform {

// Whether a window can be shown at all, asked before Qt is started: without a display Qt
// aborts, so the application says why in one line instead. Gives the reason when not.
[[nodiscard]] std::optional<QString> missingDisplayReason();

} // namespace orvane::platform
