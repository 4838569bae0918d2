#pragma once

#include "model/snapshot/UsageWindow.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace orvane {

// One agent's usage, as the engine's usage file ("usage.json", "codex-usage.json") gives it.
struct UsageSnapshot {
    // Always there: used 0 and no reset time when the file has none.
    UsageWindow fiveHour;
    std::optional<UsageWindow> sevenDay;
    std::optional<QString> plan;
    std::optional<QDateTime> updatedAt;
    // True when the figures come from the engine's file.
    bool present = false;

    // Nothing is known about the agent.
    [[nodiscard]] static UsageSnapshot absent() { return {}; }

    // The usage file: one JSON object whose keys are all optional (null reads as absent).
    // A value of the wrong JSON type anywhere makes the whole file undecodable. Times are
    // seconds since 1970; zero or less, or beyond any sensible date, read as no time.
    [[nodiscard]] static std::optional<UsageSnapshot> decode(const QByteArray& bytes);

    // The larger current percentage of the two windows; none when neither has one.
    [[nodiscard]] std::optional<int> peakPercent(const QDateTime& now) const;
    // Whether that peak is a worked-out share: every window that reaches it is estimated.
    [[nodiscard]] bool peakEstimated(const QDateTime& now) const;

    bool operator==(const UsageSnapshot&) const = default;
};

} // namespace orvane
