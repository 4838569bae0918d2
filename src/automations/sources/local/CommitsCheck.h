#pragma once

#include "model/run/WatchState.h"

#include <QString>

#include <optional>

namespace orvane::watches {

// The commits that reached a branch of a git repository since the cursor, oldest first, at
// most 200 a look. Runs git and blocks until it answered: call it off the main thread.
// Never throws; every failure is the answer's error.
[[nodiscard]] WatchCheck checkCommits(const QString& folder, const std::optional<QString>& branch,
                                      const std::optional<QString>& cursor);

// One line of "%H\x1f%an\x1f%aI\x1f%s" as an item; none with fewer than four fields.
[[nodiscard]] std::optional<WatchItem> commitItem(const QString& line);

inline constexpr qsizetype kCommitsPerLook = 200;

} // namespace orvane::watches
