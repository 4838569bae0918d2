/*
 * Records which task ids and folders a card's facts depended on, then tells whether a backlog
 * change touches them. Both factories fill a fresh object through read(); follows() checks ids
 * first and asks for folders only when no id settles it.
 */
#include "dispatch/cards/CardReads.h"

#include "dispatch/cards/CardNeighbours.h"

namespace orvane {

CardReads CardReads::ofTask(const BacklogTask& task, const CardNeighbours& neighbours)
{
    CardReads reads;
    reads.read(task, neighbours);
    return reads;
}

CardReads CardReads::ofItem(const WorkItem& item, const CardNeighbours& neighbours)
{
    CardReads reads;
    for (const WorkItem::Stream& stream : item.streams) {
        // A stream's task that is not there yet is read too: its arrival redraws the row.
        reads.m_tasks.insert(stream.id);
        // Inserted from the stream itself, since read() runs only for a task that exists.
        for (const QUuid& dependency : stream.dependsOn)
            reads.m_tasks.insert(dependency);
        if (const std::optional<BacklogTask> task = neighbours.task(stream.id))
            reads.read(*task, neighbours);
    }
    return reads;
}

void CardReads::read(const BacklogTask& task, const CardNeighbours& neighbours)
{
    m_tasks.insert(task.id);
    for (const QUuid& dependency : task.dependsOn)
        m_tasks.insert(dependency);
    if (const std::optional<CardNeighbours::FolderHold> hold = neighbours.folderHold(task)) {
        for (const QUuid& holder : hold->holders)
            m_tasks.insert(holder);
        // A task never dispatched gets an invalid date, which Qt orders before every valid one, so
        // any real dispatch in the same folder replaces it.
        const QDateTime since = task.dispatchedAt.value_or(QDateTime());
        const auto known = m_folders.constFind(hold->folder);
        // Two tasks of the card dispatched at 10:00 and 12:00 in one folder keep 12:00, so another
        // task from 11:00 still counts as earlier in follows().
        if (known == m_folders.constEnd() || *known < since)
            m_folders.insert(hold->folder, since);
    }
}

bool CardReads::follows(const TaskChanges& changes, const CardNeighbours& neighbours) const
{
    if (changes.whole)
        return true;
    bool unnamed = false;
    for (const QList<QUuid>* ids : {&changes.added, &changes.changed, &changes.removed}) {
        for (const QUuid& id : *ids) {
            if (m_tasks.contains(id))
                return true;
            unnamed = true;
        }
    }
    // With no unfamiliar id in the change, or no folder recorded, the folder lookup cannot alter
    // the answer.
    if (!unnamed || m_folders.isEmpty())
        return false;
    // A task it did not read may have come to hold one of its folders first (started again
    // with its earlier dispatch, say).
    const QHash<QString, QDateTime> atWork = neighbours.foldersAtWork(changes);
    for (auto it = atWork.constBegin(); it != atWork.constEnd(); ++it) {
        const auto mine = m_folders.constFind(it.key());
        if (mine != m_folders.constEnd() && it.value() < *mine)
            return true;
    }
    return false;
}

} // namespace orvane
