#pragma once

#include "core/DispatchModel.h"
#include "model/work/BacklogTask.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

struct SupervisorInstance;

// A launched task follows the end of its engine run: a run that passed (or passed with
// checks owed) leaves the task in review, one that stops on the director leaves it blocked,
// any other end leaves it failed, each with the worker's outcome word. The engine writes no
// backlog of its own, so without this a finished task would read as running for ever. Main
// thread only.
class TaskEnding final : public QObject {
    Q_OBJECT

public:
    struct Ending {
        TaskState state = TaskState::Review;
        // The worker's outcome word ("succeeded_changes", ...); none when the engine gave none.
        std::optional<QString> outcome;
        bool operator==(const Ending&) const = default;
    };
    // Told once per snapshot that ended any, with every task it ended in backlog order, after
    // the backlog holds their new states: what follows an ending can be one change too.
    using Ended = std::function<void(const std::vector<BacklogTask>& tasks)>;

    TaskEnding(DispatchModel& model, Ended ended, QObject* parent = nullptr);

    // What the run's end makes of the task; none while it runs, when the run that ended is
    // not the task's own launch (an earlier run of the folder), or when the task is not at work.
    [[nodiscard]] static std::optional<Ending> endingFor(const BacklogTask& task, const SupervisorInstance& instance);

    // Applies every ended run of the current snapshot; called on each new snapshot.
    void apply();

private:
    DispatchModelPointer m_model;
    Ended m_ended;
    // The engine's instance name of each work folder met, kept: naming walks the folder's
    // characters, and a poll meets the same folders again.
    QHash<QString, QString> m_instanceNames;
};

} // namespace orvane
