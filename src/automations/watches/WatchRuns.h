#pragma once

#include "model/run/Automation.h"
#include "model/run/AutomationRun.h"
#include "model/run/WatchState.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

class AutomationStore;

// What the run machinery answers a start: the run recorded (with its id), already recorded
// for the occurrence, or refused by the start check (then nothing is recorded for a start
// that carries items, and they stay pending).
struct BeginOutcome {
    enum class Kind { Recorded, Duplicate, Refused };
    Kind kind = Kind::Refused;
    std::optional<QUuid> runID;
};

// Where watch runs begin: the run machinery fills it. Main thread only.
class WatchRunStarts {
public:
    virtual ~WatchRunStarts() = default;

    virtual BeginOutcome beginRun(const Automation& automation, const QString& occurrence,
                                  const AutomationRun::Reason& reason, const std::vector<WatchItem>& items,
                                  const QDateTime& now, bool byHand) = 0;

    // Takes every pending item whose key is one of `items`' keys out of the automation's
    // watch state (clearing pendingSince once none is left) and saves.
    virtual void takePendingWatchItems(AutomationStore& store, const std::vector<WatchItem>& items,
                                       const QUuid& automationID);
};

// Turning pending items into runs, and keeping the pending list in line with the runs.
// Main thread only.
namespace watches {

// The keys of every item any run of the automation carries.
[[nodiscard]] QSet<QString> itemKeysInRuns(const AutomationStore& store, const QUuid& automationID);

// Failed runs owe their items one more run: they go back to pending, marked retried.
void settleWatchItems(AutomationStore& store, const QUuid& automationID, const QDateTime& now);
// Pending items some run already carries leave the pending list.
void prunePendingWatchItems(AutomationStore& store, WatchRunStarts& starts, const QUuid& automationID);
// Settles, prunes, and once the items waited as their kind asks, begins one run with the
// oldest 20 of them.
void startWatchRun(AutomationStore& store, WatchRunStarts& starts, const QUuid& automationID, const QDateTime& now);

} // namespace watches
} // namespace orvane
