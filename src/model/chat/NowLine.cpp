#include "model/chat/NowLine.h"

#include "model/work/BacklogTask.h"
#include "model/snapshot/EngineInstance.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "model/work/WorkProgress.h"
#include "model/snapshot/WorkerActivityLine.h"

namespace orvane {

namespace {

NowLine line(const char* key, std::optional<QString> detail = std::nullopt, std::optional<QDateTime> until = std::nullopt)
{
    return NowLine{QString::fromUtf8(key), std::move(detail), std::move(until), std::nullopt};
}

} // namespace

std::optional<NowLine> NowLine::forTask(const BacklogTask& task, const SupervisorInstance* instance,
                                        const WorkerActivityLine* activity, const QDateTime& now)
{
    if (instance) {
        if (instance->pendingQuestion)
            return line(QT_TRANSLATE_NOOP("orvane", "A worker is waiting on your answer."), instance->pendingQuestion->headline());
        const WorkerPhase phase = instance->phase(now);
        if (phase == WorkerPhase::PausedForLimit && instance->pausedResumeAt)
            return line(QT_TRANSLATE_NOOP("orvane", "Paused on a usage limit. Resumes automatically."), std::nullopt,
                        instance->pausedResumeAt);
        if (const auto wait = instance->awaitingWait()) {
            return line(wait->kind == AwaitingWait::Kind::Director
                            ? QT_TRANSLATE_NOOP("orvane", "Holding for your decision.")
                            : QT_TRANSLATE_NOOP("orvane", "Codex is out of usage. Picks up by itself."),
                        std::nullopt, wait->until);
        }
        if (instance->frozenRecovery == FrozenRecovery::GaveUp)
            return line(QT_TRANSLATE_NOOP("orvane", "The worker froze and restarting did not help. Send a message to try again."));
        if (instance->frozenRecovery == FrozenRecovery::Restarting)
            return line(QT_TRANSLATE_NOOP("orvane", "The worker froze — Orvane is restarting it."));
        if (instance->stalled)
            return line(QT_TRANSLATE_NOOP("orvane", "The worker went quiet — Orvane is checking on it."));
        const auto round = WorkProgress::reviewRoundText(instance->reviewProgress);
        switch (phase) {
        case WorkerPhase::Starting:
            return line(QT_TRANSLATE_NOOP("orvane", "Starting up."));
        case WorkerPhase::Working:
            if (activity)
                return NowLine{activity->key, round, std::nullopt, activity->object};
            return line(QT_TRANSLATE_NOOP("orvane", "Claude is working."), round ? round : instance->outcomeSummary);
        case WorkerPhase::Reviewing:
            return line(QT_TRANSLATE_NOOP("orvane", "Codex is reviewing the result."), round);
        default:
            break;
        }
    }
    switch (task.state) {
    case TaskState::Ready:
        if (task.dispatchedAt)
            return line(QT_TRANSLATE_NOOP("orvane", "Queued behind other work."));
        return std::nullopt;
    case TaskState::Review:
        return line(QT_TRANSLATE_NOOP("orvane", "Finished and reviewed — waiting for you."),
                    instance ? instance->outcomeSummary : std::nullopt);
    case TaskState::Finalizing:
        return line(QT_TRANSLATE_NOOP("orvane", "Committing and merging the approved work."));
    default:
        return std::nullopt;
    }
}

QString NowLine::text() const
{
    const QByteArray key8 = key.toUtf8();
    const QString looked = uiText(key8.constData());
    if (object && !object->isEmpty() && looked.contains(QStringLiteral("%@")))
        return fillPlaceholders(looked, {*object});
    return looked;
}

} // namespace orvane
