/*
 * Steps a smoothed picture of the running work, so that a line missing for a moment does not count
 * as ended. update first merges the given lines, then times the missing ones, moves the settled
 * ones to ended and last decides whether all work is over; live reads the result. Time comes only
 * from the caller's now.
 */
#include "phonelink/push/LiveTracker.h"

#include <QSet>

#include <algorithm>

namespace orvane {

QList<LiveLineDTO> LiveTracker::update(const QList<LiveLineDTO>& lines, qint64 busy, const QDateTime& now,
                                       const LiveOutcomeLookup& outcomes)
{
    const bool active = !lines.isEmpty() || busy >= 1;
    if (active) {
        // A new spell of work begins.
        if (over)
            ended.clear();
        over = false;
        lastActive = now;
    }
    QSet<QString> given;
    for (const LiveLineDTO& line : lines) {
        running.insert(line.id, line);
        missingSince.remove(line.id);
        given.insert(line.id);
    }
    QList<LiveLineDTO> collected;
    for (auto it = running.begin(); it != running.end();) {
        if (given.contains(it.key())) {
            ++it;
            continue;
        }
        // The first step without the line sets the time and later steps keep it. With settle at
        // 20, a line first missed at second 100 still runs at 115 and ends at 120.
        const QDateTime missing = missingSince.value(it.key(), now);
        missingSince.insert(it.key(), missing);
        if (double(missing.msecsTo(now)) / 1000.0 >= settle) {
            missingSince.remove(it.key());
            collected.append(LiveDTO::endedLine(it.value(), outcomes));
            it = running.erase(it);
        } else {
            ++it;
        }
    }
    std::stable_sort(collected.begin(), collected.end(), [](const LiveLineDTO& a, const LiveLineDTO& b) {
        return a.sinceMs.value_or(0) < b.sinceMs.value_or(0);
    });
    for (const LiveLineDTO& line : std::as_const(collected)) {
        // An id that ended before is replaced, not listed twice.
        ended.removeIf([&line](const LiveLineDTO& e) { return e.id == line.id; });
        ended.prepend(line);
    }
    if (ended.size() > kMaxEnded)
        ended.resize(kMaxEnded);
    if (!over && !active && running.isEmpty() && lastActive && double(lastActive->msecsTo(now)) / 1000.0 >= settle)
        over = true;
    return collected;
}

LiveDTO LiveTracker::live() const
{
    return {LiveDTO::newestRunning(running.values()), ended, over};
}

} // namespace orvane
