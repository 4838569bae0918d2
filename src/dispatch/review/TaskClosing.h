#pragma once

#include "model/work/BacklogTask.h"

#include <QString>

#include <optional>

namespace orvane {

class DispatchModel;
class ReviewNeighbours;
struct SupervisorInstance;
struct WorkItem;

// Ending a task other than by a merge: marking a task that changed nothing as reviewed, and
// closing a task or every open task of a work item, stopping the task's own worker. Main
// thread; every operation returns at once.
class TaskClosing final {
public:
    TaskClosing(DispatchModel& model, ReviewNeighbours& neighbours);

    // Returns at once: the task's package is loaded first, and only a task whose branch holds
    // no changed file and no commit is approved; any other gets the "changed something" toast.
    void markReviewed(const BacklogTask& task);
    // A reason of only spaces and line breaks counts as none.
    void closeTask(const BacklogTask& task, const std::optional<QString>& reason = std::nullopt);
    // Closes the work item's tasks that are not finished, in the order of its streams.
    void closeWorkItemTasks(const WorkItem& item, const std::optional<QString>& reason = std::nullopt);

    // The engine instance that runs this task itself: the one in the task's own copy, else the
    // one with its bound run, else its bound session. Another task's worker in the same
    // project folder is never it, and a task never dispatched has none.
    [[nodiscard]] static const SupervisorInstance* ownInstance(const BacklogTask& task,
                                                               const std::vector<SupervisorInstance>& instances);
    [[nodiscard]] static bool atWork(TaskState state);

private:
    void refuseMarkingReviewed();
    void approveReviewed(const BacklogTask& task);

    DispatchModel& m_model;
    ReviewNeighbours& m_neighbours;
    // Answers of stops still running when this goes are dropped with it.
    QObject m_context;
};

} // namespace orvane
