#pragma once

#include "model/run/AutomationRun.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/WorkCopyStatus.h"

#include <QDateTime>
#include <QString>

#include <optional>

// How a run that the engine has ended is recorded: its result from the declared outcome and
// what its copy holds, and what to do when its copy can no longer be read. Pure rules: the
// settlement reads the records and the copy, asks these and writes what they say.
namespace orvane::RunEnding {

struct ResultChoice {
    AutomationRun::Result result = AutomationRun::Result::NoChange;
    // Record the silent stop on the run first ("It stopped without saying how it ended.").
    bool silentStop = false;
    // The copy holds work to keep for the user although the run failed: it waits, as a
    // finished run's changes do, but the run is recorded and announced as a failure.
    bool keepsWork = false;
    // A note the run gets (a claimed change that left nothing in the copy).
    std::optional<QString> note{};
    bool operator==(const ResultChoice&) const = default;
};

// The result of a run whose engine session ended. `hasChanges` is false for a check-only run.
// Unlike the plain table, an absent outcome without changes is a failure (a run that never
// said how it ended did not succeed quietly), a failure with changes stays a failure, and a
// claimed change over an empty copy is unverified.
[[nodiscard]] ResultChoice chooseResult(bool job, std::optional<WorkerOutcome> outcome, const std::optional<QString>& doneResult,
                                        bool hasChanges);

// The summary recorded: the engine's, except a branch run that said "no change" while its
// copy holds changes keeps its own stored summary when that is not blank.
[[nodiscard]] std::optional<QString> chooseSummary(bool job, std::optional<WorkerOutcome> outcome, bool hasChanges,
                                                   const std::optional<QString>& engineSummary,
                                                   const std::optional<QString>& storedSummary);

// What the settlement does with the copy's state once the branch check has passed.
struct CopyVerdict {
    enum class Kind {
        GoOn,       // the copy was read (or there is none): choose the result
        TryAgain,   // git could not read an existing copy: the next tick settles again
        EndMerged,  // the copy is gone and its work reached the base: finished with changes, merged
        EndFailed,  // the copy is gone (or stayed unreadable too long): failed with the note
    };
    Kind kind = Kind::GoOn;
    std::optional<QString> note{};
    bool operator==(const CopyVerdict&) const = default;
};

// How many settlements may find an existing copy unreadable before the run is failed.
inline constexpr int kUnreadableCopyTries = 5;

// `status` is absent without a copy. `workReachedBase`: the copy record says merged, or the
// run's settled tip is contained in its base. `unreadableTries`: settlements that already
// found this copy unreadable. A copy that is gone never comes back, so it ends the run at once
// instead of being settled again on every tick.
[[nodiscard]] CopyVerdict copyVerdict(const std::optional<WorkCopyStatus>& status, bool workReachedBase, int unreadableTries);

// Whether a run whose engine instance is missing from the reading has stopped without an end:
// only whole readings count (a listing that failed says nothing), and the instance must have
// been missing from every whole reading for the grace period since `missingSince` (the first
// whole reading that lacked it), and the run must have started more than 900 s ago.
inline constexpr qint64 kNoEndAfterStartSeconds = 900;
inline constexpr qint64 kMissingInstanceGraceSeconds = 120;
struct MissingInstance {
    // Set by the caller from the first whole reading without the instance; cleared when a
    // reading has it again.
    std::optional<QDateTime> missingSince;
};
// Updates `watch` with this reading and answers whether the run is to fail now.
[[nodiscard]] bool stoppedWithoutEnd(MissingInstance& watch, bool readingWhole, bool instancePresent,
                                     const std::optional<QDateTime>& startedAt, const QDateTime& now);

// A run that waits for the user to step away: a dated run (scheduled or caught up) keeps
// waiting while the user was away less than 900 s and `now` is at most 21600 s past its date;
// any other run does not wait. `secondsAway` is 0 when no idle source tells (present).
inline constexpr qint64 kAwaySeconds = 900;
inline constexpr qint64 kAwayLimitSeconds = 21600;
[[nodiscard]] bool keepsWaitingForAway(const std::optional<QDateTime>& reasonDate, qint64 secondsAway, const QDateTime& now);

} // namespace orvane::RunEnding
