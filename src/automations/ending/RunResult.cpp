/*
 * Holds the rules for recording an ended run: which result and summary it gets, whether its copy
 * can be used, and when waiting is over. Each function decides from its arguments alone. The one
 * state that lasts between calls is the watch, which belongs to the caller and which
 * stoppedWithoutEnd updates.
 */
#include "automations/ending/RunResult.h"

#include "model/common/UiText.h"

namespace orvane::RunEnding {

using Result = AutomationRun::Result;

ResultChoice chooseResult(bool job, std::optional<WorkerOutcome> outcome,
                                                const std::optional<QString>& doneResult, bool hasChanges)
{
    if (job) {
        if (!outcome)
            return {.result = Result::Failed, .silentStop = true};
        switch (*outcome) {
        case WorkerOutcome::SucceededChanges: return {.result = Result::Done};
        case WorkerOutcome::SucceededNoChange: return {.result = Result::NoChange};
        case WorkerOutcome::SucceededResearch: return {.result = Result::Report};
        case WorkerOutcome::Blocked:
        case WorkerOutcome::NeedsInput: return {.result = Result::NeedsYou};
        case WorkerOutcome::Failed: return {.result = Result::Failed};
        }
        return {.result = Result::Failed};
    }
    // Tested before hasChanges, since a failed run with work in its copy would otherwise be
    // recorded as Changes.
    if (outcome == WorkerOutcome::Failed)
        return {.result = Result::Failed, .keepsWork = hasChanges};
    // What the copy holds outranks what was declared: SucceededNoChange or Blocked with changes
    // still gives Changes.
    if (hasChanges)
        return {.result = Result::Changes};
    if (!outcome)
        return {.result = Result::Failed, .silentStop = true};
    switch (*outcome) {
    case WorkerOutcome::SucceededResearch: return {.result = Result::Report};
    case WorkerOutcome::SucceededNoChange: return {.result = Result::NoChange};
    case WorkerOutcome::SucceededChanges:
        return {.result = Result::Unverified,
                .note = uiText("It said it made changes, but its copy holds none. Look at what it wrote before you rely on it.")};
    // Blocked and NeedsInput without changes leave the switch here, so for them doneResult decides
    // between Unverified and NoChange.
    default: break;
    }
    if (doneResult && *doneResult == QLatin1String("debt"))
        return {.result = Result::Unverified};
    return {.result = Result::NoChange};
}

std::optional<QString> chooseSummary(bool job, std::optional<WorkerOutcome> outcome, bool hasChanges,
                                                const std::optional<QString>& engineSummary,
                                                const std::optional<QString>& storedSummary)
{
    if (!job && hasChanges && outcome == WorkerOutcome::SucceededNoChange && storedSummary && !storedSummary->trimmed().isEmpty())
        return storedSummary;
    return engineSummary;
}

CopyVerdict copyVerdict(const std::optional<WorkCopyStatus>& status, bool workReachedBase, int unreadableTries)
{
    if (!status || status->inspected)
        return {};
    if (!status->exists) {
        if (workReachedBase)
            return {.kind = CopyVerdict::Kind::EndMerged};
        return {.kind = CopyVerdict::Kind::EndFailed,
                .note = uiText("Its copy is gone, so what it did cannot be read. Nothing reached your folder.")};
    }
    // With a limit of 5, counts 0 to 3 try again; a count of 4 makes this the fifth failure and
    // ends the run.
    if (unreadableTries + 1 < kUnreadableCopyTries)
        return {.kind = CopyVerdict::Kind::TryAgain};
    return {.kind = CopyVerdict::Kind::EndFailed,
            .note = uiText("git could not read its copy, so what it did is not known. The copy is kept as it is.")};
}

bool stoppedWithoutEnd(MissingInstance& watch, bool readingWhole, bool instancePresent,
                                  const std::optional<QDateTime>& startedAt, const QDateTime& now)
{
    // A partial reading leaves the watch untouched: it neither starts the grace period nor clears
    // it.
    if (!readingWhole)
        return false;
    if (instancePresent) {
        watch.missingSince.reset();
        return false;
    }
    if (!watch.missingSince)
        watch.missingSince = now;
    // Both limits are strict. A run first missed 850 s after its start is not failed at 960 s
    // (missing for 110 s), but is at 971 s (missing for 121 s).
    if (!startedAt || startedAt->secsTo(now) <= kNoEndAfterStartSeconds)
        return false;
    return watch.missingSince->secsTo(now) > kMissingInstanceGraceSeconds;
}

bool keepsWaitingForAway(const std::optional<QDateTime>& reasonDate, qint64 secondsAway, const QDateTime& now)
{
    if (!reasonDate)
        return false;
    // Being away for exactly 900 s ends the wait, while exactly 21600 s past the date still waits.
    return secondsAway < kAwaySeconds && reasonDate->secsTo(now) <= kAwayLimitSeconds;
}

} // namespace orvane::RunEnding
