#include "model/run/AutomationRun.h"

namespace orvane {

namespace {

const QString kRunId = QStringLiteral("id");
const QString kAutomationID = QStringLiteral("automationID");
const QString kOccurrence = QStringLiteral("occurrence");
const QString kRunCreatedAt = QStringLiteral("createdAt");
const QString kStartedAt = QStringLiteral("startedAt");
const QString kFinishedAt = QStringLiteral("finishedAt");
const QString kState = QStringLiteral("state");
const QString kResult = QStringLiteral("result");
const QString kNote = QStringLiteral("note");
const QString kHandoff = QStringLiteral("handoff");
const QString kMergedInto = QStringLiteral("mergedInto");
const QString kSeen = QStringLiteral("seen");
const QString kStoppedByHand = QStringLiteral("stoppedByHand");
const QString kRetryOwed = QStringLiteral("retryOwed");
const QString kReportAsked = QStringLiteral("reportAsked");
const QString kSettledTip = QStringLiteral("settledTip");

} // namespace

bool AutomationRun::isEnded(State state)
{
    return state == State::Finished || state == State::Skipped || state == State::Failed;
}

bool AutomationRun::isFailure() const
{
    return (state == State::Finished && result == Result::Failed) || (state == State::Failed && !stoppedByHand);
}

bool AutomationRun::needsAttention() const
{
    if (state == State::AwaitingApproval)
        return true;
    if (state == State::Finished && result == Result::NeedsYou)
        return true;
    if (state == State::Finished && result == Result::Changes && handoff == Handoff::Waiting)
        return true;
    return isFailure() && !seen;
}

bool AutomationRun::isQuiet() const
{
    return (state == State::Finished && result == Result::NoChange) || state == State::Skipped;
}

std::expected<AutomationRun, json::DecodeError> AutomationRun::fromJson(const QJsonValue& value, const QDateTime& now)
{
    json::ObjectReader r(value);
    AutomationRun run;
    run.id = r.required<QUuid>(kRunId);
    run.automationID = r.required<QUuid>(kAutomationID);
    if (!r.ok())
        return std::unexpected(r.error());
    run.occurrence = r.lenient<QString>(kOccurrence, json::uuidText(run.id));
    run.createdAt = r.lenient<QDateTime>(kRunCreatedAt, now);
    run.startedAt = r.lenientOptional<QDateTime>(kStartedAt);
    run.finishedAt = r.lenientOptional<QDateTime>(kFinishedAt);
    run.state = r.lenient<State>(kState, State::Failed);
    run.result = r.lenientOptional<Result>(kResult);
    run.note = r.lenientOptional<QString>(kNote);
    run.handoff = r.lenientOptional<Handoff>(kHandoff);
    run.mergedInto = r.lenientOptional<QString>(kMergedInto);
    run.seen = r.lenient<bool>(kSeen, false);
    run.stoppedByHand = r.lenient<bool>(kStoppedByHand, false);
    run.retryOwed = r.lenientOptional<bool>(kRetryOwed);
    run.reportAsked = r.lenientOptional<bool>(kReportAsked);
    run.settledTip = r.lenientOptional<QString>(kSettledTip);
    run.other = r.object();
    for (const QString& key : {kRunId, kAutomationID, kOccurrence, kRunCreatedAt, kStartedAt, kFinishedAt, kState, kResult,
                               kNote, kHandoff, kMergedInto, kSeen, kStoppedByHand, kRetryOwed, kReportAsked, kSettledTip})
        run.other.remove(key);
    run.unread = r.unread();
    return run;
}

std::expected<AutomationRun, json::DecodeError> AutomationRun::fromJson(const QJsonValue& value)
{
    return fromJson(value, json::wholeSeconds(QDateTime::currentDateTimeUtc()));
}

QJsonObject AutomationRun::toJson() const
{
    QJsonObject o = other;
    const QJsonObject typed = json::ObjectWriter()
                                  .set(kRunId, id)
                                  .set(kAutomationID, automationID)
                                  .set(kOccurrence, occurrence)
                                  .set(kRunCreatedAt, createdAt)
                                  .set(kStartedAt, startedAt)
                                  .set(kFinishedAt, finishedAt)
                                  .set(kState, state)
                                  .set(kResult, result)
                                  .set(kNote, note)
                                  .set(kHandoff, handoff)
                                  .set(kMergedInto, mergedInto)
                                  .set(kSeen, seen)
                                  .set(kStoppedByHand, stoppedByHand)
                                  .set(kRetryOwed, retryOwed)
                                  .set(kReportAsked, reportAsked)
                                  .set(kSettledTip, settledTip);
    for (auto it = typed.begin(); it != typed.end(); ++it)
        o.insert(it.key(), it.value());
    return unread.restore(o);
}

} // namespace orvane
