#pragma once

#include "phonelink/LiveDTO.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace orvane {

// The desktop's live work smoothed over time: a line that vanished stays running for
// `settle` seconds, then moves to the few ended lines with its outcome; `over` says all work
// has been gone for that long. A plain value, stepped on the main thread.
struct LiveTracker {
    static constexpr qsizetype kMaxEnded = 3;

    double settle = 20.0;
    // By line id.
    QMap<QString, LiveLineDTO> running;
    QMap<QString, QDateTime> missingSince;
    // Newest first.
    QList<LiveLineDTO> ended;
    std::optional<QDateTime> lastActive;
    bool over = true;

    // One step with the running lines now and the count of other work without a line; gives
    // the lines that ended in this step, earliest start first, each judged by `outcomes`.
    QList<LiveLineDTO> update(const QList<LiveLineDTO>& lines, qint64 busy, const QDateTime& now,
                              const LiveOutcomeLookup& outcomes);
    // The running lines latest start first (at most six), the ended lines and the flag.
    [[nodiscard]] LiveDTO live() const;

    bool operator==(const LiveTracker&) const = default;
};

} // namespace orvane
