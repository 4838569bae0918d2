#pragma once

#include "dispatch/launch/LaunchRecords.h"
#include "model/work/BacklogTask.h"

#include <QUuid>

#include <optional>

namespace orvane {

class DispatchModel;

// What handing ready work to the launch asks of the application. Main thread.
class ReadyDispatchNeighbours {
public:
    virtual ~ReadyDispatchNeighbours() = default;
    // The one launch of a task, with all its checks, gates and notices (TaskLaunch::launch);
    // it decides for itself whether the task can start now.
    virtual void launch(const BacklogTask& task, LaunchContinuing continuing, LaunchAnnounce announce) = 0;
    // The product the task belongs to (ProductLookups::productForTask); none when no product
    // owns it.
    [[nodiscard]] virtual std::optional<QUuid> productForTask(const BacklogTask& task) const = 0;
};

// Ready backlog work handed to the launch: every dispatchable task at once, by priority, or
// one note taken into work. Main thread; the launches go on by themselves.
class ReadyDispatch final {
public:
    // Both outlive this object.
    ReadyDispatch(DispatchModel& model, ReadyDispatchNeighbours& neighbours);

    // Launches each dispatchable task whose folder may be written, in launch order, then
    // logs how many; with none, says that nothing waits.
    void dispatchReadyTasks();
    // False only when the task's product connects the task's project read-only; a product,
    // project or resource that cannot be found leaves the decision to the launch.
    [[nodiscard]] bool taskFolderIsWritable(const BacklogTask& task) const;
    // The note becomes a ready chore of priority p2, is logged and launched as the backlog
    // then holds it. A note the backlog no longer holds is not launched: nobody could review
    // its work.
    void takeNote(const BacklogTask& note);

private:
    DispatchModel& m_model;
    ReadyDispatchNeighbours& m_neighbours;
};

} // namespace orvane
