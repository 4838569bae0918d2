#include "model/snapshot/LimitPace.h"

#include "model/common/UiText.h"

#include <algorithm>
#include <cmath>

namespace orvane {

std::optional<LimitPace> LimitPace::forWindow(const UsageWindow& window, double windowMinutes, const QDateTime& now)
{
    const auto used = window.currentPercent(now);
    if (!used)
        return std::nullopt;
    if (!window.resetsAt || !(*window.resetsAt > now) || !std::isfinite(windowMinutes) || !(windowMinutes > 0))
        return std::nullopt;
    const double remaining = static_cast<double>(now.msecsTo(*window.resetsAt)) / 1000.0;
    const double share = (1.0 - remaining / (windowMinutes * 60.0)) * 100.0;
    const int elapsed = static_cast<int>(std::clamp(std::round(share), 0.0, 100.0));
    const int diff = *used - elapsed;
    LimitPace pace;
    pace.elapsed = elapsed;
    pace.key = diff >= 4 ? QStringLiteral("ahead") : diff <= -4 ? QStringLiteral("behind") : QStringLiteral("even");
    return pace;
}

QString LimitPace::words() const
{
    if (key == QLatin1String("ahead"))
        return uiText("ahead of an even pace");
    if (key == QLatin1String("behind"))
        return uiText("with room to spare");
    return uiText("on an even pace");
}

} // namespace orvane
