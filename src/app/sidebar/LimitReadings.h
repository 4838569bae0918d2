#pragma once

#include "model/snapshot/LimitPace.h"
#include "model/snapshot/UsageSnapshot.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace orvane::app {

// How full a limit is, for its colour: below 75 %, from 75 %, from 90 %.
enum class LimitLevel { Calm, High, Critical };

// One usage window as the sidebar's meters show it.
struct LimitReading {
    int percent = 0;
    std::optional<QString> resetText;
    std::optional<LimitPace> pace;
    // A worked-out share, shown as one ("≈").
    bool estimated = false;

    // None when the window is missing or shows no current use (a passed reset included:
    // unknown, not zero).
    [[nodiscard]] static std::optional<LimitReading> of(const std::optional<UsageWindow>& window, double windowMinutes,
                                                       const QDateTime& now, const QLocale& locale);

    bool operator==(const LimitReading&) const = default;
};

// The rules of the sidebar's limits block. Pure; safe from any thread.
class LimitReadings final {
public:
    static constexpr qint64 kStaleAfterSeconds = 1800;
    static constexpr qreal kMinimumFill = 2;
    static constexpr qreal kTickWidth = 2;

    [[nodiscard]] static LimitLevel level(int percent);
    // Older than 30 minutes, or of no known age; exactly 30 minutes is still fresh.
    [[nodiscard]] static bool isStale(const std::optional<QDateTime>& updatedAt, const QDateTime& now);
    // Width of a bar's fill for a bar B wide: never under 2.
    [[nodiscard]] static qreal fillWidth(int percent, qreal barWidth);
    // Where the pace tick starts: inside the bar whatever the elapsed share.
    [[nodiscard]] static qreal tickOffset(int elapsed, qreal barWidth);

    // "Corvathane is working" / "Corvathane is idle" and the line below it.
    [[nodiscard]] static QString statusTitle(qsizetype working);
    [[nodiscard]] static QString statusDetail(qsizetype working);
};

} // namespace orvane::app
