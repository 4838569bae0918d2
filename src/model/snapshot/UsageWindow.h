#pragma once

#include <QDateTime>

#include <optional>

namespace orvane {

// Lengths of the two usage windows of an agent's subscription.
inline constexpr double kFiveHourWindowMinutes = 300;
inline constexpr double kSevenDayWindowMinutes = 10080;

// One usage window of an agent: how much of its allowance is used and when it starts afresh.
struct UsageWindow {
    // As the file gave it: not clamped, 0 when the file gave none.
    double usedPercent = 0;
    std::optional<QDateTime> resetsAt;
    // The share is worked out (from token counts), not the service's own figure.
    bool estimated = false;

    // The used share as a whole percentage 0 to 100, or none when the figure no longer holds
    // (the reset time is at or before `now`) or there is no figure at all.
    [[nodiscard]] std::optional<int> currentPercent(const QDateTime& now) const;

    bool operator==(const UsageWindow&) const = default;
};

} // namespace orvane
