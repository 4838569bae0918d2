#pragma once

#include "model/run/Automation.h"
#include "model/run/AutomationTrigger.h"
#include "model/run/WatchState.h"

#include <QDateTime>
#include <QString>

#include <vector>

// The rules of watch looks and watch runs that need nothing but the records: when a look is
// due, how its answer is folded into the watch state, how long found items wait and what
// one run of them is called.
namespace orvane::watches {

inline constexpr qint64 kLeastWatchSeconds = 300;
inline constexpr qint64 kFolderSettleSeconds = 20;
inline constexpr qsizetype kItemsPerRun = 20;

// Seconds between looks: a watch's everyMinutes (5 at the least), mail 300, folders 600,
// meetings 60. Schedules and the hand are never looked at (0).
[[nodiscard]] qint64 lookIntervalSeconds(const AutomationTrigger& trigger);

struct RunWaits {
    qint64 quietSeconds = 0;
    qint64 longestSeconds = 0;
};
// Mail 120/900, folders 120/1800, everything else at once.
[[nodiscard]] RunWaits runWaits(const AutomationTrigger& trigger);

// Sources whose every look lists all they show (folders, feeds, the model hub). Their seen
// list keeps every id the source still shows, however many: capped at 400 it would forget the
// oldest of a large folder and find them new again on every look.
[[nodiscard]] bool listsEverything(const AutomationTrigger& trigger);

// A look is due: no look yet, a full interval since the last, or a folder change that has
// settled (older than 20 s).
[[nodiscard]] bool lookDue(const AutomationTrigger& trigger, const WatchState& state, const QDateTime& now,
                           const std::optional<QDateTime>& folderChangedAt);

// Folds a look's answer into the automation's watch state. `started` is the trigger the look
// began with: when the automation's trigger changed meanwhile nothing changes at all.
void applyWatchCheck(Automation& automation, const AutomationTrigger& started, const QDateTime& lookedAt,
                     const WatchCheck& check);

// "watch:" and the first 16 hex digits of the SHA-1 of the items' keys, sorted and joined
// with ",": the same items give the same key in any order.
[[nodiscard]] QString watchOccurrenceKey(const std::vector<WatchItem>& items);

} // namespace orvane::watches
