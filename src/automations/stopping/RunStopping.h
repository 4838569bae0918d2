#pragma once

#include "model/run/AutomationRun.h"
#include "model/run/WatchState.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// The record changes of a run that is stopped, fails or finishes, and the checks around them.
// Pure: the caller reads the records, applies these to copies and stores the result.
namespace orvane::RunStopping {

// Refuses to merge, discard or mark handled while the run's chat still works (a working
// phase or a message on its way) or the run itself is running. A run without a chat never is.
[[nodiscard]] std::optional<QString> stillWorkingRefusal(bool hasChat, bool chatWorking, bool chatSending,
                                                         AutomationRun::State state);

// The failed-run change: failed with the text as its note, unseen; a retry is owed when one of
// its items was not a retry already.
void applyFailure(AutomationRun& run, const QString& text, const QDateTime& now);

// Stopping by hand: a run not ended yet, or one that waits for the user, becomes failed,
// stopped by hand and seen. False (nothing changed) for any other run.
[[nodiscard]] bool applyStopByHand(AutomationRun& run, const QDateTime& now);

// The finish change of a running run.
void applyFinish(AutomationRun& run, AutomationRun::Result result, const std::optional<QString>& summary, const QDateTime& now);

// A failed run's watch items go back to the pending list once, marked as retries (unless the
// same key waits already or another run carries it); an item that failed as a retry is given
// up (remembered as seen).
void queueRetries(WatchState& watch, const AutomationRun& failedRun, const QSet<QString>& keysInRuns, const QDateTime& now);

// Whether the newest two finished or failed runs that were not stopped by hand both failed.
// `runs` newest first.
[[nodiscard]] bool twoFailuresInARow(const std::vector<AutomationRun>& runs);

} // namespace orvane::RunStopping
