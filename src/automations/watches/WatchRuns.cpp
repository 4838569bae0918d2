/*
 * Turns the items a watch found into runs and keeps the pending list, which lives in the stored
 * automation, in step with the runs already recorded. startWatchRun is the full path: it settles
 * what failed runs owe, prunes what runs already carry, then reads the automation afresh and hands
 * a batch to the run machinery. Settling comes before the start so that retries can join the
 * batch.
 */
#include "automations/watches/WatchRuns.h"

#include "automations/watches/WatchRules.h"
#include "persistence/AutomationStore.h"

namespace orvane {

void WatchRunStarts::takePendingWatchItems(AutomationStore& store, const std::vector<WatchItem>& items,
                                           const QUuid& automationID)
{
    QSet<QString> taken;
    for (const WatchItem& item : items)
        taken.insert(item.key());
    store.updateAutomation(automationID, [&](Automation& automation) {
        if (!automation.watch)
            return;
        WatchState& state = *automation.watch;
        std::erase_if(state.pending, [&](const WatchItem& item) { return taken.contains(item.key()); });
        // Left standing, the old time would count towards the longest wait of items found later,
        // and settleWatchItems only sets it when it is unset.
        if (state.pending.empty())
            state.pendingSince.reset();
    });
}

namespace watches {

QSet<QString> itemKeysInRuns(const AutomationStore& store, const QUuid& automationID)
{
    QSet<QString> keys;
    for (const AutomationRun& run : store.runs(automationID)) {
        for (const WatchItem& item : run.items)
            keys.insert(item.key());
    }
    return keys;
}

// A debt lasts until a run carries the retry: a run with a kept item stays owing after this pass,
// and a later pass finds the retry among the carried keys and clears it. Repeated passes add
// nothing twice, because the pending keys are checked too.
void settleWatchItems(AutomationStore& store, const QUuid& automationID, const QDateTime& now)
{
    std::vector<AutomationRun> owing;
    for (const AutomationRun& run : store.runs(automationID)) {
        if (run.retryOwed.value_or(false))
            owing.push_back(run);
    }
    if (owing.empty())
        return;
    const std::optional<Automation> automation = store.automation(automationID);
    const WatchState* state = automation && automation->watch ? &*automation->watch : nullptr;
    const QSet<QString> carried = itemKeysInRuns(store, automationID);
    QSet<QString> pendingKeys;
    if (state) {
        for (const WatchItem& item : state->pending)
            pendingKeys.insert(item.key());
    }
    std::vector<WatchItem> add;
    std::vector<QUuid> settled;
    for (const AutomationRun& run : owing) {
        std::vector<WatchItem> again;
        for (const WatchItem& item : run.items) {
            if (item.retried)
                continue; // a retry is never retried again
            WatchItem retry = item;
            retry.retried = true;
            again.push_back(std::move(retry));
        }
        if (again.empty()) {
            settled.push_back(run.id);
            continue;
        }
        bool kept = false;
        for (const WatchItem& item : again) {
            const QString key = item.key();
            // The key is that of the copy marked retried. A retry is dropped when a run carries it
            // already, when the watch state is gone, when the run does not count as failed, or
            // when the seen list no longer holds the item's id.
            if (carried.contains(key) || !state || !run.isFailure() || !state->seen.contains(item.id))
                continue;
            kept = true;
            if (!pendingKeys.contains(key)) {
                pendingKeys.insert(key);
                add.push_back(item);
            }
        }
        if (!kept)
            settled.push_back(run.id);
    }
    if (!add.empty()) {
        store.updateAutomation(automationID, [&](Automation& stored) {
            if (!stored.watch)
                return;
            stored.watch->pending.insert(stored.watch->pending.end(), add.begin(), add.end());
            if (!stored.watch->pendingSince)
                stored.watch->pendingSince = now;
        });
    }
    for (const QUuid& id : settled)
        store.clearRetryOwed(id);
}

void prunePendingWatchItems(AutomationStore& store, WatchRunStarts& starts, const QUuid& automationID)
{
    const std::optional<Automation> automation = store.automation(automationID);
    if (!automation || !automation->watch || automation->watch->pending.empty())
        return;
    const QSet<QString> carried = itemKeysInRuns(store, automationID);
    std::vector<WatchItem> done;
    for (const WatchItem& item : automation->watch->pending) {
        if (carried.contains(item.key()))
            done.push_back(item);
    }
    if (!done.empty())
        starts.takePendingWatchItems(store, done, automationID);
}

void startWatchRun(AutomationStore& store, WatchRunStarts& starts, const QUuid& automationID, const QDateTime& now)
{
    settleWatchItems(store, automationID, now);
    prunePendingWatchItems(store, starts, automationID);
    // Read again, since settling and pruning may both have changed the stored watch state.
    const std::optional<Automation> automation = store.automation(automationID);
    if (!automation || !automation->enabled || !automation->watch)
        return;
    const WatchState& state = *automation->watch;
    if (state.pending.empty() || !state.pendingSince)
        return;
    const RunWaits waits = runWaits(automation->trigger);
    const QDateTime quietFrom = state.lastFoundAt.value_or(*state.pendingSince);
    // Either limit reached lets the run start. Mail waits for 120 s of quiet or 900 s in all:
    // pending since 10:00:00 and last found at 10:14:30, at 10:15:00 only 30 s are quiet but 900 s
    // have passed, so it starts.
    if (quietFrom.secsTo(now) < waits.quietSeconds && state.pendingSince->secsTo(now) < waits.longestSeconds)
        return;
    // With 45 pending, the first 20 go now and 25 stay, with pendingSince unchanged.
    const auto count = std::min<qsizetype>(kItemsPerRun, qsizetype(state.pending.size()));
    const std::vector<WatchItem> carried(state.pending.begin(), state.pending.begin() + count);
    AutomationRun::Reason reason;
    if (automation->trigger.event())
        reason.value = AutomationRun::Reason::Event{int(count)};
    else
        reason.value = AutomationRun::Reason::Changed{int(count)};
    // A Duplicate answer takes the items out as well: their occurrence already has its run, and
    // left pending they would ask for it again.
    const BeginOutcome outcome =
        starts.beginRun(*automation, watchOccurrenceKey(carried), reason, carried, now, /*byHand=*/false);
    // A refused start leaves the items to a later tick.
    if (outcome.kind != BeginOutcome::Kind::Refused)
        starts.takePendingWatchItems(store, carried, automationID);
}

} // namespace watches
} // namespace orvane
