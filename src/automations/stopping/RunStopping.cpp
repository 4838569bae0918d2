/*
 * Applies the record changes of a run that fails, is stopped by hand or finishes, and answers two
 * questions about runs, all on values handed in. Failing and finishing can leave retryOwed set,
 * the sign that an item has not had its second try. queueRetries turns a failed run's items into
 * pending watch items flagged as retried, and that flag limits an item to one repeat.
 */
#include "automations/stopping/RunStopping.h"

#include "model/common/UiText.h"

#include <algorithm>

namespace orvane::RunStopping {

using State = AutomationRun::State;
using Result = AutomationRun::Result;

namespace {

bool anyFirstTry(const AutomationRun& run)
{
    return std::any_of(run.items.begin(), run.items.end(), [](const WatchItem& item) { return !item.retried; });
}

bool failed(const AutomationRun& run)
{
    return run.state == State::Failed || (run.state == State::Finished && run.result == Result::Failed);
}

QString trimmedEnds(const QString& text)
{
    return text.trimmed();
}

} // namespace

std::optional<QString> stillWorkingRefusal(bool hasChat, bool chatWorking, bool chatSending, State state)
{
    if (!hasChat)
        return std::nullopt;
    if (chatWorking || chatSending || state == State::Running)
        return uiText("It is still working. Wait for it to finish.");
    return std::nullopt;
}

void applyFailure(AutomationRun& run, const QString& text, const QDateTime& now)
{
    run.state = State::Failed;
    run.note = text;
    run.finishedAt = now;
    run.seen = false;
    // A run without items has no first try, so nothing is owed. The flag is raised here but not
    // cleared.
    if (anyFirstTry(run))
        run.retryOwed = true;
}

bool applyStopByHand(AutomationRun& run, const QDateTime& now)
{
    const bool waitsForUser = run.state == State::Finished && run.result == Result::NeedsYou;
    // A finished run that waits for an answer can still be stopped. Its result stays NeedsYou, so
    // from here on the state alone tells of the failure.
    if (AutomationRun::isEnded(run.state) && !waitsForUser)
        return false;
    run.state = State::Failed;
    run.stoppedByHand = true;
    run.note = uiText("You stopped this run.");
    run.finishedAt = now;
    run.seen = true;
    return true;
}

void applyFinish(AutomationRun& run, Result result, const std::optional<QString>& summary, const QDateTime& now)
{
    run.state = State::Finished;
    run.result = result;
    run.finishedAt = now;
    run.summary = summary ? std::optional<QString>(trimmedEnds(*summary)) : std::nullopt;
    if (result == Result::Changes)
        run.handoff = AutomationRun::Handoff::Waiting;
    if (result == Result::Failed && anyFirstTry(run))
        run.retryOwed = true;
    run.seen = false;
}

void queueRetries(WatchState& watch, const AutomationRun& failedRun, const QSet<QString>& keysInRuns, const QDateTime& now)
{
    QSet<QString> pendingKeys;
    for (const WatchItem& item : watch.pending)
        pendingKeys.insert(item.key());
    bool added = false;
    QStringList givenUp;
    // With A on its first try and B already retried, A joins pending with retried set and B goes
    // to the seen list. An A whose key is already waiting is dropped without being remembered as
    // seen.
    for (const WatchItem& item : failedRun.items) {
        if (item.retried) {
            givenUp.append(item.id);
            continue;
        }
        WatchItem retry = item;
        retry.retried = true;
        if (pendingKeys.contains(retry.key()) || keysInRuns.contains(retry.key()))
            continue;
        pendingKeys.insert(retry.key());
        watch.pending.push_back(retry);
        added = true;
    }
    if (added && !watch.pendingSince)
        watch.pendingSince = now;
    if (!givenUp.isEmpty())
        watch.rememberSeen(givenUp);
}

bool twoFailuresInARow(const std::vector<AutomationRun>& runs)
{
    std::vector<const AutomationRun*> counted;
    for (const AutomationRun& run : runs) {
        if ((run.state == State::Finished || run.state == State::Failed) && !run.stoppedByHand)
            counted.push_back(&run);
        if (counted.size() == 2)
            break;
    }
    // Newest first, a running run, one stopped by hand and two failed ones give true: the first
    // two are not counted. A single counted run gives false.
    return counted.size() == 2 && failed(*counted[0]) && failed(*counted[1]);
}

} // namespace orvane::RunStopping
