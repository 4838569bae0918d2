#pragma once

#include "week/WeekRaw.h"

#include <QDateTime>
#include <QString>

#include <map>
#include <optional>

namespace orvane {

// What one Codex session rollout added to the week, as last computed, and the file's size
// and date then: an unchanged file is not opened again.
struct CodexRollout {
    quint64 size = 0;
    QDateTime modified;
    qint64 growth = 0;
    bool operator==(const CodexRollout&) const = default;
};

namespace weekcollector {

using RolloutCache = std::map<QString, CodexRollout>;

// Sets the week's Codex tokens from the rollouts below `folder` ("~/.codex/sessions"):
// reads only the files written in the week that changed since their last reading, and
// forgets files gone or older. A missing folder changes nothing.
void scanRollouts(WeekRaw& raw, const QString& folder, RolloutCache& cache, const QDateTime& start, const QDateTime& end);
// The session's running total at its last reading inside the window minus the one at its
// last reading before it; never negative. None when the file cannot be read.
[[nodiscard]] std::optional<qint64> rolloutGrowth(const QString& path, const QDateTime& start, const QDateTime& end);

} // namespace weekcollector

} // namespace orvane
