/*
 * Reads the queue folder into a QueueState, afresh on each call; the reader itself holds just the
 * path of the state folder. queueState reads the runner, the current entry and the stop request,
 * lists the pending entries, and leaves both finished folders to queueDoneEntries. In all three
 * lists a folder counts as an entry once its "project" file exists. Missing texts become defaults,
 * so a half-written entry does not fail the whole reading.
 */
#include "engine/files/QueueReader.h"

#include "engine/files/EngineFiles.h"
#include "engine/files/InstanceDeliveryReader.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <QFileInfo>

namespace orvane {

QueueReader::QueueReader(QString stateDir)
    : m_stateDir(std::move(stateDir))
{
}

int QueueReader::entryNumber(QStringView dirName)
{
    // The loop returns within its first round, so later pieces do not count: "007-fix" gives 7,
    // "+5-x" gives 5, "fix-3" gives 0.
    for (const QStringView piece : dirName.split(u'-', Qt::SkipEmptyParts)) {
        QStringView digits = piece;
        if (digits.startsWith(u'+'))
            digits = digits.mid(1);
        if (digits.isEmpty())
            return 0;
        qint64 value = 0;
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                return 0;
            value = value * 10 + (c.unicode() - u'0');
            // Checked after each digit, so value is at most 2147483647 before the next step and
            // the multiplication by ten cannot overflow 64 bits.
            if (value > std::numeric_limits<int>::max())
                return 0;
        }
        return int(value);
    }
    return 0;
}

bool QueueReader::runnerAlive(const QString& pidFile)
{
    const auto text = enginefiles::readTrimmedText(pidFile);
    if (!text)
        return false;
    const auto pid = enginefiles::parsePid(*text);
    if (!pid || *pid < 1)
        return false;
    return enginefiles::processRuns(*pid, {QStringLiteral("queue.sh"), QStringLiteral("pelquist")});
}

QueueState QueueReader::queueState() const
{
    const QString queue = m_stateDir + QStringLiteral("/queue");
    QueueState state;
    state.runnerAlive = runnerAlive(queue + QStringLiteral("/runner.pid"));
    state.current = enginefiles::readTrimmedText(queue + QStringLiteral("/current"));
    // The existence of the file is the request; its content is not read.
    state.stopRequested = QFileInfo::exists(queue + QStringLiteral("/stop"));

    const QString pending = queue + QStringLiteral("/pending");
    QStringList names = InstanceDeliveryReader::listNames(pending);
    listorder::fileNames(names);
    for (const QString& name : names) {
        const QString entry = pending + u'/' + name;
        // A folder without this file is passed over, while an existing but unreadable one still
        // gives an entry with an empty path.
        if (!QFileInfo::exists(entry + QStringLiteral("/project")))
            continue;
        QueuePendingEntry item;
        item.dirName = name;
        item.number = entryNumber(name);
        item.projectPath = enginefiles::readTrimmedText(entry + QStringLiteral("/project")).value_or(QString());
        item.task = enginefiles::readTrimmedText(entry + QStringLiteral("/task")).value_or(QString());
        state.pending.push_back(std::move(item));
    }
    state.done = queueDoneEntries(queue + QStringLiteral("/done"));
    state.needsUser = queueDoneEntries(queue + QStringLiteral("/needs-user"));
    return state;
}

std::vector<QueueDoneEntry> QueueReader::queueDoneEntries(const QString& folder)
{
    std::vector<QueueDoneEntry> entries;
    for (const QString& name : InstanceDeliveryReader::listNames(folder)) {
        const QString entry = folder + u'/' + name;
        if (!QFileInfo::exists(entry + QStringLiteral("/project")))
            continue;
        QueueDoneEntry item;
        item.dirName = name;
        item.projectPath = enginefiles::readTrimmedText(entry + QStringLiteral("/project")).value_or(QString());
        item.task = enginefiles::readTrimmedText(entry + QStringLiteral("/task")).value_or(QString());
        const QString result = enginefiles::readTrimmedText(entry + QStringLiteral("/result")).value_or(QStringLiteral("unknown"));
        // A result word that enumFromRaw does not recognise ends as Unknown, so the entry stays in
        // the list.
        item.outcome = enumFromRaw<QueueOutcome>(result).value_or(QueueOutcome::Unknown);
        // The finishing time is the modification date of the entry's folder, so changing the
        // folder's contents later can move the entry in the list.
        item.finishedAt = enginefiles::modificationDate(entry);
        item.workerOutcome = parseWorkerOutcome(enginefiles::readTrimmedText(entry + QStringLiteral("/outcome")));
        entries.push_back(std::move(item));
    }
    // Sorting comes last because the order, newest first, needs the finished entries with their
    // dates.
    listorder::queueFinished(entries);
    return entries;
}

} // namespace orvane
