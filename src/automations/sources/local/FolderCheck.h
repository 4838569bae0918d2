#pragma once

#include "model/run/WatchState.h"

#include <QString>

#include <functional>
#include <vector>

class QObject;

namespace orvane::watches {

// One item per visible regular file of the folder (one level; hidden names, folders and
// links skipped), oldest change first. Its id holds the path, size and modification second,
// so a rewritten file is new again. Reads only metadata, but may block on a hung mount:
// call it off the main thread.
[[nodiscard]] WatchCheck checkFolder(const QString& path);

// By `at`, oldest first, stable; an item without a date counts as the distant past.
void sortByDate(std::vector<WatchItem>& items);

// checkFolder on a thread of its own; `done` comes on `context`'s thread (never once it is
// gone), with an error when the listing took longer than `limitSeconds`.
void checkFolderInTime(const QString& path, double limitSeconds, QObject* context,
                       std::function<void(WatchCheck)> done);

// `work` on a thread of the watches' own pool (a listing hung on a dead mount holds none of
// the threads other work needs); `done` once on `context`'s thread, never once it is gone:
// with `work`'s answer, or with `lateError` when `limitSeconds` passed first (a late answer
// is dropped).
void checkOffMain(std::function<WatchCheck()> work, QString lateError, double limitSeconds, QObject* context,
                  std::function<void(WatchCheck)> done);

inline constexpr double kFolderListingSeconds = 30.0;

} // namespace orvane::watches
