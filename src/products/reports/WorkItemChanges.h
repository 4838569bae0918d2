#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/WorkItem.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

class BacklogStore;

// Where the foreman's question goes when it is not clear which stream is meant, and the
// composer that asks for the changes.
class WorkItemChangeNeighbours {
public:
    virtual ~WorkItemChangeNeighbours() = default;
    virtual void postForemanMessage(const QString& text, const QUuid& productID) = 0;
    // Sets the composer to ask for changes to the task and gives it the focus.
    virtual void askForChanges(const QUuid& taskID) = 0;
};

// A request for changes to what a work item delivered goes to one task: the composer is set
// to ask for changes to it and takes the focus; when several delivered streams could be meant
// and none was named, the foreman asks which, listing them by number. Main thread.
class WorkItemChanges final {
public:
    WorkItemChanges(const BacklogStore& backlog, WorkItemChangeNeighbours& neighbours);

    // The streams' tasks in review or merged, in stream order (approved is not delivered here).
    [[nodiscard]] std::vector<BacklogTask> deliveredStreamTasks(const WorkItem& item) const;
    // The preferred task whether or not it is a candidate; else the only candidate; else none.
    [[nodiscard]] static std::optional<QUuid> changeTarget(const std::vector<QUuid>& candidates,
                                                           const std::optional<QUuid>& preferred);
    // The stream's project name, else its title, else the task's title.
    [[nodiscard]] static QString streamLabel(const BacklogTask& task, const WorkItem& item);

    // A preferred task that is gone counts as none. An item without any task changes nothing.
    void requestWorkItemChanges(const WorkItem& item, const std::optional<QUuid>& preferred);

private:
    [[nodiscard]] std::vector<BacklogTask> tasksOf(const WorkItem& item) const;
    void askForChanges(const BacklogTask& task);

    const BacklogStore& m_backlog;
    WorkItemChangeNeighbours& m_neighbours;
};

} // namespace orvane
