/*
 * Stores and loads single automation runs, and answers from a run's state, result, handoff and
 * flags whether it has ended, failed, is quiet or needs the user. Loading demands the two ids and
 * gives every other field a fallback, so those answers also work on a partly damaged record.
 * Values that could not be read travel in `unread` and are put back when the run is written. The
 * reason for a run has its own pair of functions, which store it as a case name with a small
 * payload; the run's reader and writer go through them.
 */
#include "model/run/AutomationRun.h"

#include "model/run/Automation.h"
#include "model/run/OneKeyCase.h"

namespace orvane {

namespace {

// Keys of the run record itself. Those inside `reason` are spelled out in Reason's two functions
// and have to match there.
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
const QString kReason = QStringLiteral("reason");
const QString kSummary = QStringLiteral("summary");
const QString kChatID = QStringLiteral("chatID");
const QString kEntryID = QStringLiteral("entryID");
const QString kRunBriefRevision = QStringLiteral("briefRevision");
const QString kItems = QStringLiteral("items");
const QString kWorkspaceID = QStringLiteral("workspaceID");
const QString kRunBrief = QStringLiteral("brief");
const QString kRunProjectID = QStringLiteral("projectID");
const QString kRunBaseBranch = QStringLiteral("baseBranch");
const QString kCheckOnly = QStringLiteral("checkOnly");
const QString kJob = QStringLiteral("job");
const QString kRunWritesReport = QStringLiteral("writesReport");

} // namespace

// The other four states, both waiting ones, Preparing and Running, count as open. A state added to
// the enum is open too until it is listed here.
bool AutomationRun::isEnded(State state)
{
    return state == State::Finished || state == State::Skipped || state == State::Failed;
}

// A failure is either a finished run whose result is Failed or a run that ended in state Failed.
// Stopping by hand excuses only the second: Failed with `stoppedByHand` gives false, while
// Finished with result Failed gives true whatever the flag says. An absent result equals no word,
// so Finished without a result is no failure.
bool AutomationRun::isFailure() const
{
    return (state == State::Finished && result == Result::Failed) || (state == State::Failed && !stoppedByHand);
}

// The first three cases ignore `seen`: they hold until the state, result or handoff changes.
bool AutomationRun::needsAttention() const
{
    if (state == State::AwaitingApproval)
        return true;
    if (state == State::Finished && result == Result::NeedsYou)
        return true;
    // An absent handoff does not count as waiting, so changes without one raise nothing here, just
    // like merged or discarded ones.
    if (state == State::Finished && result == Result::Changes && handoff == Handoff::Waiting)
        return true;
    // Only a failure can be put to rest by marking the run as seen.
    return isFailure() && !seen;
}

// Never true together with needsAttention, since neither NoChange nor Skipped meets a condition
// there. Both can be false, as for a finished run with result Done.
bool AutomationRun::isQuiet() const
{
    return (state == State::Finished && result == Result::NoChange) || state == State::Skipped;
}

// An error here does not fail the run: AutomationRun::fromJson reads the reason leniently and
// falls back to manual.
std::expected<AutomationRun::Reason, json::DecodeError> AutomationRun::Reason::fromJson(const QJsonValue& value)
{
    const auto found = json::readOneKeyCase(value, {"scheduled", "caughtUp", "manual", "changed", "event"});
    if (!found)
        return std::unexpected(found.error());
    json::ObjectReader r(found->payload);
    // Starts as Manual, the variant's default, which is why "manual" has no branch below. A name
    // added to the list above without its own branch would also be read as manual.
    Reason reason;
    if (found->name == u"scheduled")
        reason.value = Scheduled{r.required<QDateTime>(QStringLiteral("_0"))};
    else if (found->name == u"caughtUp")
        reason.value = CaughtUp{r.required<QDateTime>(QStringLiteral("_0"))};
    else if (found->name == u"changed")
        reason.value = Changed{r.required<int>(QStringLiteral("count"))};
    else if (found->name == u"event")
        reason.value = Event{r.required<int>(QStringLiteral("count"))};
    // Reports a payload field that was missing or unreadable, so "changed" without a `count` is an
    // error and not a count of 0.
    return r.finish(std::move(reason));
}

QJsonObject AutomationRun::Reason::toJson() const
{
    // std::visit needs an overload for each alternative, so a new kind of reason does not compile
    // until it is given one here. The names must match those in Reason::fromJson: Changed with a
    // count of 3 is written as "changed" with `count` 3 and read back the same.
    struct Writer {
        QJsonObject operator()(const Scheduled& s) const
        {
            return json::writeOneKeyCase(QStringLiteral("scheduled"), json::ObjectWriter().set(QStringLiteral("_0"), s.due));
        }
        QJsonObject operator()(const CaughtUp& s) const
        {
            return json::writeOneKeyCase(QStringLiteral("caughtUp"), json::ObjectWriter().set(QStringLiteral("_0"), s.due));
        }
        QJsonObject operator()(const Manual&) const { return json::writeOneKeyCase(QStringLiteral("manual")); }
        QJsonObject operator()(const Changed& c) const
        {
            return json::writeOneKeyCase(QStringLiteral("changed"), json::ObjectWriter().set(QStringLiteral("count"), c.count));
        }
        QJsonObject operator()(const Event& c) const
        {
            return json::writeOneKeyCase(QStringLiteral("event"), json::ObjectWriter().set(QStringLiteral("count"), c.count));
        }
    };
    return std::visit(Writer{}, value);
}

std::expected<AutomationRun, json::DecodeError> AutomationRun::fromJson(const QJsonValue& value, const QDateTime& now)
{
    json::ObjectReader r(value);
    AutomationRun run;
    run.id = r.required<QUuid>(kRunId);
    run.automationID = r.required<QUuid>(kAutomationID);
    if (!r.ok())
        return std::unexpected(r.error());
    // Uses the id read above, so a run without a stored occurrence still gets a text of its own.
    run.occurrence = r.lenient<QString>(kOccurrence, json::uuidText(run.id));
    run.reason = r.lenient<Reason>(kReason, Reason{});
    run.createdAt = r.lenient<QDateTime>(kRunCreatedAt, now);
    run.startedAt = r.lenientOptional<QDateTime>(kStartedAt);
    run.finishedAt = r.lenientOptional<QDateTime>(kFinishedAt);
    // An unreadable state makes the run an ended one. Unless it was stopped by hand or seen, it
    // then shows up in needsAttention as a failure.
    run.state = r.lenient<State>(kState, State::Failed);
    // An unknown word leaves the result absent, and a finished run is then neither failed nor
    // quiet.
    run.result = r.lenientOptional<Result>(kResult);
    run.summary = r.lenientOptional<QString>(kSummary);
    run.note = r.lenientOptional<QString>(kNote);
    run.chatID = r.lenientOptional<QUuid>(kChatID);
    // Without a stored value each read makes a different id, so two reads of the same record do
    // not compare equal.
    run.entryID = r.lenient<QUuid>(kEntryID, QUuid::createUuid());
    run.briefRevision = r.lenient<int>(kRunBriefRevision, 1);
    // Strict as a whole: one bad item leaves the run without items, and the stored list is
    // written back as it was.
    run.items = r.lenient<std::vector<WatchItem>>(kItems);
    run.workspaceID = r.lenientOptional<QUuid>(kWorkspaceID);
    run.handoff = r.lenientOptional<Handoff>(kHandoff);
    run.mergedInto = r.lenientOptional<QString>(kMergedInto);
    run.seen = r.lenient<bool>(kSeen, false);
    run.stoppedByHand = r.lenient<bool>(kStoppedByHand, false);
    run.retryOwed = r.lenientOptional<bool>(kRetryOwed);
    run.brief = r.lenientOptional<QString>(kRunBrief);
    run.projectID = r.lenientOptional<QUuid>(kRunProjectID);
    run.baseBranch = r.lenientOptional<QString>(kRunBaseBranch);
    run.reportAsked = r.lenientOptional<bool>(kReportAsked);
    run.checkOnly = r.lenientOptional<bool>(kCheckOnly);
    run.job = r.lenientOptional<bool>(kJob);
    run.writesReport = r.lenientOptional<bool>(kRunWritesReport);
    run.settledTip = r.lenientOptional<QString>(kSettledTip);
    // Follows the last read so that all fallbacks are in it, including a damaged reason or items
    // list.
    run.unread = r.unread();
    // The record name keeps the log marks apart from an automation's: "automation run.brief" and
    // "automation.brief" are logged separately.
    json::noteFallbacks("automation run", json::uuidText(run.id), run.unread);
    return run;
}

std::expected<AutomationRun, json::DecodeError> AutomationRun::fromJson(const QJsonValue& value)
{
    // One clock reading, in UTC and whole seconds, stands in for a missing `createdAt`.
    return fromJson(value, json::wholeSeconds(QDateTime::currentDateTimeUtc()));
}

// Mirrors fromJson field by field. The order of the calls does not affect the result, because
// QJsonObject keeps its keys sorted.
QJsonObject AutomationRun::toJson() const
{
    const QJsonObject typed = json::ObjectWriter()
                                  .set(kRunId, id)
                                  .set(kAutomationID, automationID)
                                  .set(kOccurrence, occurrence)
                                  .set(kReason, reason)
                                  .set(kRunCreatedAt, createdAt)
                                  .set(kStartedAt, startedAt)
                                  .set(kFinishedAt, finishedAt)
                                  .set(kState, state)
                                  .set(kResult, result)
                                  .set(kSummary, summary)
                                  .set(kNote, note)
                                  .set(kChatID, chatID)
                                  .set(kEntryID, entryID)
                                  .set(kRunBriefRevision, briefRevision)
                                  .set(kItems, items)
                                  .set(kWorkspaceID, workspaceID)
                                  .set(kHandoff, handoff)
                                  .set(kMergedInto, mergedInto)
                                  .set(kSeen, seen)
                                  .set(kStoppedByHand, stoppedByHand)
                                  .set(kRetryOwed, retryOwed)
                                  .set(kRunBrief, brief)
                                  .set(kRunProjectID, projectID)
                                  .set(kRunBaseBranch, baseBranch)
                                  .set(kReportAsked, reportAsked)
                                  .set(kCheckOnly, checkOnly)
                                  .set(kJob, job)
                                  .set(kRunWritesReport, writesReport)
                                  .set(kSettledTip, settledTip);
    // Puts the kept values over the fallbacks: a state word this code does not know is Failed in
    // `typed`, yet goes back to the file as the word that was read.
    return unread.restore(typed);
}

} // namespace orvane
