#include "dispatch/cards/CardReads.h"

#include "dispatch/cards/CardNeighbours.h"

namespace orvane {

namespace {

QSet<QUuid> cardReadsSet(const std::vector<QUuid>& ids)
{
    return QSet<QUuid>(ids.begin(), ids.end());
}

} // namespace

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
    if (const std::optional<std::vector<QUuid>> holders = neighbours.folderHolders(task)) {
        const QSet<QUuid> held = cardReadsSet(*holders);
        m_tasks.unite(held);
        m_inFolders.push_back({task, held});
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
    if (!unnamed)
        return false;
    // A task it did not read may have come to hold a folder first (started again with its
    // earlier dispatch, say): the holders are asked again.
    for (const InFolder& folder : m_inFolders) {
        const std::optional<std::vector<QUuid>> holders = neighbours.folderHolders(folder.task);
        if (cardReadsSet(holders.value_or(std::vector<QUuid>{})) != folder.holders)
            return true;
    }
    return false;
}

} // namespace orvane
