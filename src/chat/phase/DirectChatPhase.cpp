#include "chat/phase/DirectChatPhase.h"

#include "model/snapshot/EngineInstance.h"

namespace orvane {

namespace {

bool phaseTextIs(const std::optional<QString>& value, const char* word)
{
    return value && *value == QLatin1String(word);
}

// Either the usage window or Codex, by who paused the instance.
DirectChatPhase phasePaused(const SupervisorInstance& instance)
{
    if (instance.isPausedForCodex())
        return DirectChatPhase::waitingForCodex(instance.pausedResumeAt);
    return DirectChatPhase::waitingForLimit(instance.pausedResumeAt);
}

} // namespace

DirectChatPhase DirectChatPhase::fromInstance(const SupervisorInstance& instance, Outcome outcome, Revival revival,
                                              const QDateTime& now)
{
    using K = Kind;
    if (instance.pendingQuestion)
        return of(K::NeedsAttention);

    // A missing start time counts as old: such an instance never proves it is young.
    const bool oldEnough = !instance.startedAt || instance.startedAt->secsTo(now) >= kDeadAfterSeconds;
    if (!instance.watchdogAlive && instance.owesWork && !instance.doneResult && !instance.directorStopped && oldEnough)
        return of(revival == Revival::GivenUp ? K::RevivalFailed : K::Reviving);

    if (phaseTextIs(instance.auditState, "audit_running"))
        return of(K::Auditing);
    if (instance.reviewStage) {
        if (*instance.reviewStage == QLatin1String("auditing"))
            return of(K::Auditing);
        if (instance.reviewActive)
            return of(*instance.reviewStage == QLatin1String("verifying") ? K::Verifying : K::Reviewing);
    } else if (instance.reviewActive) {
        return of(K::Reviewing);
    }

    if (instance.frozenRecovery == FrozenRecovery::GaveUp)
        return of(K::Frozen);
    if (instance.frozenRecovery == FrozenRecovery::Restarting)
        return of(K::RestartingFrozen);

    if (phaseTextIs(instance.workerStatus, "busy"))
        return of(K::Working);

    if (instance.preparing) {
        return preparing(PeerReading{
            .claudeSince = instance.peerClaude ? std::optional<QDateTime>(instance.peerClaude->startedAt) : std::nullopt,
            .codexSince = instance.peerCodex ? std::optional<QDateTime>(instance.peerCodex->startedAt) : std::nullopt,
            .codexOut = instance.codexUnavailable.has_value(),
            .claudeOut = instance.claudeUnavailable.has_value(),
        });
    }

    if (instance.queuedWork) {
        if (!instance.queueWaitReason)
            return instance.pausedResumeAt ? phasePaused(instance) : of(K::Queued);
        const QString& reason = *instance.queueWaitReason;
        if (reason == QLatin1String("limit"))
            return waitingForLimit(instance.pausedResumeAt);
        if (reason == QLatin1String("codex"))
            return waitingForCodex(std::nullopt);
        if (reason == QLatin1String("engine-mismatch"))
            return of(K::EngineMismatch);
        return of(K::Queued);
    }

    if (instance.pausedResumeAt && !instance.doneResult)
        return phasePaused(instance);
    if (phaseTextIs(instance.doneResult, "needs-user"))
        return of(K::NeedsReview);
    if (instance.queuedMessageCount >= 1)
        return of(K::Queued);
    if (outcome == Outcome::Recorded || instance.doneResult || instance.outcome)
        return of(K::Ready);
    if (instance.directorStopped)
        return of(K::Stopped);
    // The pane decides: Claude Code at its empty prompt is not working, though the engine
    // still watches it (a message typed into it may never have been taken).
    if (instance.watchdogAlive)
        return of(phaseTextIs(instance.workerStatus, "idle") ? K::Ready : K::Working);
    return of(K::Resumable);
}

bool DirectChatPhase::wantsAttention() const
{
    switch (kind) {
    case Kind::NeedsAttention:
    case Kind::NeedsReview:
    case Kind::EngineMismatch:
    case Kind::Frozen:
    case Kind::RevivalFailed:
    case Kind::Failed:
        return true;
    default:
        return false;
    }
}

bool DirectChatPhase::isBusy() const
{
    switch (kind) {
    case Kind::Preparing:
    case Kind::WaitingForLimit:
    case Kind::WaitingForCodex:
    case Kind::Starting:
    case Kind::Queued:
    case Kind::RestartingFrozen:
    case Kind::Working:
    case Kind::Verifying:
    case Kind::Reviewing:
    case Kind::Auditing:
    case Kind::Reviving:
        return true;
    case Kind::Failed:
    case Kind::New:
    case Kind::EngineMismatch:
    case Kind::Frozen:
    case Kind::NeedsAttention:
    case Kind::NeedsReview:
    case Kind::Ready:
    case Kind::Stopped:
    case Kind::Resumable:
    case Kind::RevivalFailed:
        return false;
    }
    return false;
}

} // namespace orvane
