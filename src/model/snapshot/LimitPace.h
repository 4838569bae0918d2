#pragma once

#include "model/snapshot/UsageWindow.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvane {

// How a window's use compares with an even pace through the window.
struct LimitPace {
    // Percent of the window's length that has passed, 0 to 100.
    int elapsed = 0;
    // "ahead", "even" or "behind".
    QString key;

    // None when the window has no current percentage, no reset time after `now`, or no
    // positive length.
    [[nodiscard]] static std::optional<LimitPace> forWindow(const UsageWindow& window, double windowMinutes,
                                                            const QDateTime& now);
    // The localized words of the pace (English: the key of the text).
    [[nodiscard]] QString words() const;

    bool operator==(const LimitPace&) const = default;
};

} // namespace orvane
