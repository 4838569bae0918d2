#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/TaskChanges.h"
#include "model/work/WorkItem.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

namespace orvane {

class CardNeighbours;

// The backlog tasks a card's facts read as it last drew, so that a change of the backlog
// redraws only the cards it concerns: a card it names a task of, one at work in a folder where
// a task it names is now at work since before the card's, and all of them on a whole reload.
// Main thread only.
class CardReads final {
public:
    // A task card: its task, the tasks it waits on and those that hold its folder before it.
    [[nodiscard]] static CardReads ofTask(const BacklogTask& task, const CardNeighbours& neighbours);
    // A work item card: every stream's task (there or not yet), what they wait on, and the
    // tasks holding their folders.
    [[nodiscard]] static CardReads ofItem(const WorkItem& item, const CardNeighbours& neighbours);

    [[nodiscard]] bool follows(const TaskChanges& changes, const CardNeighbours& neighbours) const;

    [[nodiscard]] const QSet<QUuid>& tasks() const { return m_tasks; }

private:
    void read(const BacklogTask& task, const CardNeighbours& neighbours);

    QSet<QUuid> m_tasks;
    // The folders whose instance a task of the card runs on once no other holds them, each
    // with the latest dispatch of those tasks: a task dispatched before it may hold the folder.
    QHash<QString, QDateTime> m_folders;
};

} // namespace orvane
