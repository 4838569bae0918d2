#include "model/snapshot/EngineInstance.h"

namespace orvane {

namespace {

using json::key;

constexpr qint64 kStartingMs = 8'000;
constexpr qint64 kFreshStartMs = 60'000;
constexpr qint64 kIdleAfterMs = 1'800'000;

qint64 ageMs(const QDateTime& now, const QDateTime& then)
{
    return then.msecsTo(now);
}

bool equals(const std::optional<QString>& text, const char* word)
{
    return text && *text == QLatin1StringView(word);
}

} // namespace

std::optional<WorkerOutcome> parseWorkerOutcome(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return enumFromRaw<WorkerOutcome>(trimmed);
}

std::optional<ReviewProgress> ReviewProgress::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const json::ObjectReader r(value.toObject());
    const auto kind = r.lenientOptional<Kind>(key("kind"));
    const auto round = r.lenientOptional<int>(key("round"));
    if (!kind || !round || *round < 1)
        return std::nullopt;
    ReviewProgress p;
    p.kind = *kind;
    p.round = *round;
    p.max = r.lenient<int>(key("max"), 0);
    p.findings = r.lenientOptional<int>(key("findings"));
    p.previousFindings = r.lenientOptional<int>(key("prev_findings"));
    p.stall = r.lenientOptional<int>(key("stall"));
    p.stallLimit = r.lenientOptional<int>(key("stall_limit"));
    return p;
}

std::expected<DispatchRecord, json::DecodeError> DispatchRecord::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    DispatchRecord d;
    d.id = r.required<QString>(key("id"));
    d.at = r.optional<QDateTime>(key("at"));
    d.task = r.required<QString>(key("task"));
    d.reportKey = r.optional<QString>(key("reportKey"));
    d.result = r.optional<QString>(key("result"));
    d.finishedAt = r.optional<QDateTime>(key("finishedAt"));
    d.chat = r.required<bool>(key("chat"));
    return r.finish(std::move(d));
}

QJsonObject DispatchRecord::toJson() const
{
    return json::ObjectWriter()
        .set(key("id"), id)
        .set(key("at"), at)
        .set(key("task"), task)
        .set(key("reportKey"), reportKey)
        .set(key("result"), result)
        .set(key("finishedAt"), finishedAt)
        .set(key("chat"), chat);
}

std::optional<QueueWait> QueueWait::fromJson(const QJsonValue& value, const QDateTime& fileModified)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue reason = o.value(key("reason"));
    if (!reason.isString() || reason.toString().isEmpty())
        return std::nullopt;
    QueueWait wait{reason.toString(), fileModified};
    // The time of reading would move the start on every refresh; the file's own time does not.
    if (const auto seconds = json::decode<double>(o.value(key("since")))) {
        if (const auto since = json::dateFromEpochSeconds(*seconds))
            wait.since = *since;
    }
    return wait;
}

WorkerPhase SupervisorInstance::phase(const QDateTime& now) const
{
    if (reviewActive)
        return WorkerPhase::Reviewing;
    if (equals(auditState, "audit_running"))
        return WorkerPhase::Reviewing;
    if (equals(workerStatus, "busy"))
        return WorkerPhase::Working;
    if (doneResult)
        return *doneResult == QLatin1StringView("needs-user") ? WorkerPhase::Blocked : WorkerPhase::Done;
    if (awaitingUntil)
        return WorkerPhase::AwaitingDecision;
    if (pausedResumeAt)
        return WorkerPhase::PausedForLimit;
    if (!watchdogAlive)
        return WorkerPhase::Idle;
    if (offline)
        return WorkerPhase::Offline;
    if (stalled)
        return WorkerPhase::Stalled;
    if (startedAt && ageMs(now, *startedAt) < kStartingMs)
        return WorkerPhase::Starting;
    return WorkerPhase::Working;
}

bool SupervisorInstance::isBusy() const
{
    return equals(workerStatus, "busy") || reviewActive || equals(auditState, "audit_running") || preparing || queuedWork;
}

bool SupervisorInstance::isWaitingForUser() const
{
    return pendingQuestion || awaitingUntil || pausedResumeAt || stalled || offline;
}

bool SupervisorInstance::isPausedForCodex() const
{
    return pausedResumeAt && equals(pauseProvider, "codex");
}

bool SupervisorInstance::isIdle(const QDateTime& now) const
{
    if (doneResult || isBusy() || pendingFiles != 0 || pendingQuestion || awaitingUntil || pausedResumeAt || offline)
        return false;
    if (startedAt && ageMs(now, *startedAt) < kFreshStartMs)
        return false;
    if (!watchdogAlive)
        return true;
    return lastActivity && ageMs(now, *lastActivity) > kIdleAfterMs;
}

bool SupervisorInstance::isSettled(const QDateTime& now) const
{
    return (doneResult && !isBusy() && !isWaitingForUser()) || isIdle(now);
}

bool SupervisorInstance::isAtPrompt() const
{
    return equals(workerStatus, "idle") && !isBusy() && !isWaitingForUser() && pendingFiles == 0
        && queuedMessageCount <= 0;
}

std::optional<AwaitingWait> SupervisorInstance::awaitingWait() const
{
    if (!awaitingUntil)
        return std::nullopt;
    const QString reason = awaitingReason.value_or(QString()).toLower();
    const bool window = reason.contains(QLatin1StringView("window")) || reason.contains(QLatin1StringView("reset"));
    return AwaitingWait{window ? AwaitingWait::Kind::CodexWindow : AwaitingWait::Kind::Director, *awaitingUntil};
}

QString CodexReviewArtifact::bodyOf(const QString& text)
{
    const qsizetype gap = text.indexOf(QStringLiteral("\n\n"));
    return (gap < 0 ? text : text.mid(gap + 2)).trimmed();
}

bool CodexReviewArtifact::isReviewText(const QString& text)
{
    return text.startsWith(QLatin1StringView("## Codex review\n\n"));
}

bool CodexReviewArtifact::isAuditText(const QString& text)
{
    return text.startsWith(QLatin1StringView("## Codex audit\n\n"));
}

} // namespace orvane
