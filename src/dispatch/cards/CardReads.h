#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/TaskChanges.h"
#include "model/work/WorkItem.h"

#include <QSet>
#include <QUuid>

#include <vector>

namespace orvane {

class CardNeighbours;

// The backlog tasks a card's facts read as it last drew, so that a change of the backlog
// redraws only the cards it concerns: those it names, those whose task now shares its work
// folder with one it did not name, and all of them on a whole reload. Main thread only.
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
    // A task whose instance is its folder's, with the tasks that held the folder before it.
    struct InFolder {
        BacklogTask task;
        QSet<QUuid> holders;
    };

    void read(const BacklogTask& task, const CardNeighbours& neighbours);

    QSet<QUuid> m_tasks;
    std::vector<InFolder> m_inFolders;
};

} // namespace orvane
