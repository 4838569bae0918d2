/*
 * Turns one snapshot into a list of finished work and two counts, keeping nothing between calls.
 * Finished queue entries and instances with a done result go into one list, sorted newest first.
 * The count of passed work filters that list, while the count of blocked work reads the snapshot
 * directly.
 */
#include "core/Completions.h"

#include "model/snapshot/SupervisorSnapshot.h"

#include <QFileInfo>

#include <algorithm>

namespace orvane {

namespace {

QString completionFolderName(const QString& path)
{
    // The last component even with a trailing "/".
    QString trimmed = path;
    // QFileInfo gives an empty file name for a path ending in a slash, so "/srv/app//" is cut to
    // "/srv/app" and yields "app". The size test leaves a lone "/" as it is.
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return QFileInfo(trimmed).fileName();
}

// Invalid times are the distant past: later than nothing.
bool completionLater(const QDateTime& a, const QDateTime& b)
{
    if (!a.isValid())
        return false;
    // Two invalid times never reach this line, so neither is later and the sort treats them as
    // equal.
    if (!b.isValid())
        return true;
    return a > b;
}

} // namespace

std::vector<Completion> Completions::list(const SupervisorSnapshot& snapshot)
{
    std::vector<Completion> out;
    for (const QueueDoneEntry& entry : snapshot.queue.done)
        out.push_back({.id = QStringLiteral("q-") + entry.dirName,
                       .projectName = completionFolderName(entry.projectPath),
                       .detail = entry.task,
                       .outcome = entry.outcome,
                       .time = entry.finishedAt.value_or(QDateTime())});
    for (const SupervisorInstance& instance : snapshot.instances) {
        if (!instance.doneResult)
            continue;
        // Surrounding whitespace is cut before the word is matched; a word that matches no outcome
        // still lists the instance, as Unknown.
        const QString word = instance.doneResult->trimmed();
        out.push_back({.id = QStringLiteral("i-") + instance.slug,
                       .projectName = completionFolderName(instance.projectPath),
                       .detail = instance.branch ? QStringLiteral("branch ") + *instance.branch
                                                 : QStringLiteral("corvathane run"),
                       .outcome = enumFromRaw<QueueOutcome>(word).value_or(QueueOutcome::Unknown),
                       .time = instance.finishedAt.value_or(instance.lastActivity.value_or(QDateTime()))});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Completion& a, const Completion& b) { return completionLater(a.time, b.time); });
    return out;
}

int Completions::passedInLastDay(const SupervisorSnapshot& snapshot, const QDateTime& now)
{
    const QDateTime since = now.addSecs(-kDaySeconds);
    int count = 0;
    // The bound is strict: work finished exactly 86400 seconds ago is left out, one second later
    // is counted.
    for (const Completion& completion : list(snapshot))
        if (completion.outcome == QueueOutcome::Passed && completion.time.isValid() && completion.time > since)
            ++count;
    return count;
}

int Completions::blockedCount(const SupervisorSnapshot& snapshot, const QDateTime& now)
{
    int count = static_cast<int>(snapshot.queue.needsUser.size());
    for (const SupervisorInstance& instance : snapshot.instances)
        if (instance.phase(now) == WorkerPhase::Blocked)
            ++count;
    return count;
}

} // namespace orvane
