/*
 * Decides when a watching trigger is due for a look and folds what the look found into the
 * automation's WatchState. lookDue compares the last check with the trigger's interval;
 * applyWatchCheck then takes the result, tells new items from seen ones and queues the new ones in
 * pending. The first usable check only records what is there, so that existing items do not count
 * as news. watchOccurrenceKey turns a set of items into a short key that does not depend on their
 * order.
 */
#include "automations/watches/WatchRules.h"

#include <QCryptographicHash>
#include <QSet>

#include <algorithm>

namespace orvane::watches {

qint64 lookIntervalSeconds(const AutomationTrigger& trigger)
{
    // Widened to 64 bits before multiplying, so a large minute count cannot overflow an int. Zero
    // or negative minutes end up at the least interval.
    if (const AutomationWatch* watch = trigger.watch())
        return std::max<qint64>(kLeastWatchSeconds, qint64(watch->everyMinutes) * 60);
    if (const AutomationEvent* event = trigger.event()) {
        if (std::holds_alternative<AutomationEvent::Mail>(event->kind))
            return 300;
        if (std::holds_alternative<AutomationEvent::Folder>(event->kind))
            return 600;
        return 60;
    }
    // Neither a watch nor an event, so there is no interval to keep.
    return 0;
}

RunWaits runWaits(const AutomationTrigger& trigger)
{
    if (const AutomationEvent* event = trigger.event()) {
        if (std::holds_alternative<AutomationEvent::Mail>(event->kind))
            return {120, 900};
        if (std::holds_alternative<AutomationEvent::Folder>(event->kind))
            return {120, 1800};
    }
    return {};
}

// Tells whether a check returns the source's whole current listing. Only then does an id's absence
// mean it is gone, which is what lets applyWatchCheck drop it from the seen list.
bool listsEverything(const AutomationTrigger& trigger)
{
    if (const AutomationWatch* watch = trigger.watch())
        return std::holds_alternative<AutomationWatch::Feed>(watch->source)
            || std::holds_alternative<AutomationWatch::HuggingFace>(watch->source);
    if (const AutomationEvent* event = trigger.event())
        return std::holds_alternative<AutomationEvent::Folder>(event->kind);
    return false;
}

bool lookDue(const AutomationTrigger& trigger, const WatchState& state, const QDateTime& now,
             const std::optional<QDateTime>& folderChangedAt)
{
    // A changed folder is looked at ahead of its interval, but only after more than
    // kFolderSettleSeconds since the change, so files still being written can settle. A fresher
    // change falls through to the ordinary rules.
    if (folderChangedAt && folderChangedAt->secsTo(now) > kFolderSettleSeconds)
        return true;
    if (!state.lastCheckedAt)
        return true;
    // For a mail event, 299 seconds since the last check is too early and 300 is due.
    return state.lastCheckedAt->secsTo(now) >= lookIntervalSeconds(trigger);
}

namespace {

// What a listing source shows now becomes the seen list: the ids seen before that it still
// shows, in their order, then the new ones. Ids it no longer shows are let go.
void keepShown(WatchState& state, const std::vector<WatchItem>& items)
{
    QSet<QString> shown;
    shown.reserve(qsizetype(items.size()));
    for (const WatchItem& item : items)
        shown.insert(item.id);
    // With a, b, c seen and d, b, a, d shown, this gives a, b, d: c is dropped, the old order
    // holds and the repeated d is added once. Should c show up again later, it counts as new.
    QStringList kept;
    QSet<QString> inKept;
    for (const QString& id : std::as_const(state.seen)) {
        if (shown.contains(id) && !inKept.contains(id)) {
            kept.append(id);
            inKept.insert(id);
        }
    }
    for (const WatchItem& item : items) {
        if (!inKept.contains(item.id)) {
            kept.append(item.id);
            inKept.insert(item.id);
        }
    }
    state.seen = std::move(kept);
}

// For sources that report only part of what they have: ids missing from this check are not dropped
// here, as their absence says nothing.
void rememberIDs(WatchState& state, const std::vector<WatchItem>& items)
{
    QStringList ids;
    ids.reserve(qsizetype(items.size()));
    for (const WatchItem& item : items)
        ids.append(item.id);
    state.rememberSeen(ids);
}

} // namespace

void applyWatchCheck(Automation& automation, const AutomationTrigger& started, const QDateTime& lookedAt,
                     const WatchCheck& check)
{
    // The trigger was edited while the look was under way, so the result belongs to another source
    // and is discarded whole.
    if (!(automation.trigger == started))
        return;
    // Works on a copy that is stored back at the end; an automation without a state starts from an
    // empty one.
    WatchState state = automation.watch.value_or(WatchState{});
    state.lastCheckedAt = lookedAt;
    if (check.error) {
        state.lastError = check.error;
        state.lastErrorFix = check.fix;
    } else {
        // A successful check can still carry a warning, shown in the error's place without a fix;
        // with no warning this clears the earlier error. A failed check leaves lastSucceededAt as
        // it was.
        state.lastError = check.warning;
        state.lastErrorFix.reset();
        state.lastSucceededAt = lookedAt;
    }
    // A check without a cursor keeps the earlier one, so the position in the source is not lost.
    if (check.cursor)
        state.cursor = check.cursor;

    // Taken before the seen list is updated below; afterwards every item would already count as
    // seen.
    const QSet<QString> seenBefore(state.seen.begin(), state.seen.end());
    std::vector<WatchItem> fresh;
    for (const WatchItem& item : check.items) {
        if (!seenBefore.contains(item.id))
            fresh.push_back(item);
    }
    // A listing that failed shows nothing, not that everything is gone.
    const bool wholeListing = listsEverything(started) && !check.error;

    // Before the baseline nothing becomes pending. A first check that failed with neither items
    // nor a cursor sets no baseline, so the next check takes stock instead of reporting everything
    // as new.
    if (state.baselined) {
        if (wholeListing)
            keepShown(state, check.items);
        if (!fresh.empty()) {
            if (!wholeListing)
                rememberIDs(state, fresh);
            for (const WatchItem& item : fresh) {
                if (item.id.startsWith(QStringLiteral("file:")) && item.link) {
                    // A file that changes again before its run replaces its earlier pending entry,
                    // so each link waits once, in its latest form.
                    std::erase_if(state.pending, [&](const WatchItem& p) { return p.link == item.link; });
                }
                state.pending.push_back(item);
            }
            // Marks the start of the waiting batch and is not moved by later finds: items found at
            // 10:00 and 10:05 leave it at 10:00, while lastFoundAt becomes 10:05.
            if (!state.pendingSince)
                state.pendingSince = lookedAt;
            state.lastFoundAt = lookedAt;
        }
    } else if (!check.items.empty() || !check.error || check.cursor) {
        // Stock taking: what is there now is only remembered.
        if (wholeListing)
            keepShown(state, check.items);
        else
            rememberIDs(state, check.items);
        state.baselined = true;
    }
    automation.watch = std::move(state);
}

// Sorting first gives the same key whichever order the items arrive in: keys b, a and a, b both
// hash "a,b". A repeated item does change the result.
QString watchOccurrenceKey(const std::vector<WatchItem>& items)
{
    QStringList keys;
    keys.reserve(qsizetype(items.size()));
    for (const WatchItem& item : items)
        keys.append(item.key());
    // Code-unit order is code-point order except across surrogates; compare by UCS-4.
    std::sort(keys.begin(), keys.end(),
              [](const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); });
    const QByteArray digest = QCryptographicHash::hash(keys.join(u',').toUtf8(), QCryptographicHash::Sha1);
    // Keeps 16 of the 40 hex digits, which is 64 bits: short, yet unlikely to coincide for
    // different sets.
    return QStringLiteral("watch:") + QString::fromLatin1(digest.toHex().left(16));
}

} // namespace orvane::watches
