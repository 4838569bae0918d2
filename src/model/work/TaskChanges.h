#pragma once

#include <QList>
#include <QSet>
#include <QUuid>

namespace orvane {

// What one change of the backlog touched, so that a listener can redo only its part. The
// products are those the tasks were in before and are in after the change, by their own
// product id (a null id for a task without one). `whole` when the list was read in (a load):
// a listener then reads everything again; `added` names the tasks read.
struct TaskChanges {
    QList<QUuid> added{};
    QList<QUuid> changed{};
    QList<QUuid> removed{};
    QSet<QUuid> products{};
    bool whole = false;

    [[nodiscard]] qsizetype size() const { return added.size() + changed.size() + removed.size(); }
    // The change may touch the task: it names it, or the whole list was read.
    [[nodiscard]] bool concerns(const QUuid& id) const
    {
        return whole || added.contains(id) || changed.contains(id) || removed.contains(id);
    }
    bool operator==(const TaskChanges&) const = default;
};

} // namespace orvane
