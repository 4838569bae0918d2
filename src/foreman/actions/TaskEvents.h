#pragma once

#include "engine/files/LookResult.h"
#include "model/work/BacklogTask.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {

class ActionNeighbours;
class ForemanModel;

// Small steps around backlog tasks that the foreman and the task screens share: adding and
// deleting a task with its event, ending the engine run of a finished task, and telling the
// outcome of a read-only look at a project. Main thread.
class TaskEvents final {
public:
    TaskEvents(ForemanModel& model, ActionNeighbours& neighbours);

    // Stored and logged; launched when `start` is set and it has a folder, else the director
    // is told it waits in the backlog.
    BacklogTask addTask(const BacklogTask& task, bool start);
    // Gone from the backlog, the work items and its product's conversation, and logged.
    void deleteTask(const BacklogTask& task);
    // Ends the run and the terminal of the folder's instance once the engine has its result;
    // a worker still at work is left alone. `done(true)` after the refresh that follows a stop,
    // `done(false)` at once when nothing was stopped.
    void stopTaskInstanceIfLive(const QString& projectFolder, std::function<void(bool stopped)> done = {});
    // The look's answer, or what stopped it, in the product's conversation.
    void postLookOutcome(const LookResult& outcome, const std::optional<QUuid>& productID);

private:
    ForemanModel& m_model;
    ActionNeighbours& m_neighbours;
    QObject m_context;
};

} // namespace orvane
