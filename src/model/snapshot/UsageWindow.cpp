#include "model/snapshot/UsageWindow.h"

#include <algorithm>
#include <cmath>

namespace orvane {

std::optional<int> UsageWindow::currentPercent(const QDateTime& now) const
{
    if (!(usedPercent > 0) && !resetsAt)
        return std::nullopt;
    if (resetsAt && *resetsAt <= now)
        return std::nullopt;
    if (std::isnan(usedPercent))
        return std::nullopt;
    // Halves round away from zero; clamping as a double first keeps any file value in range.
    return static_cast<int>(std::clamp(std::round(usedPercent), 0.0, 100.0));
}

} // namespace orvane
