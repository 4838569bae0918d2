#pragma once

#include "dispatch/presentation/ResultAction.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/BacklogTask.h"
#include "model/work/ReviewPackage.h"
#include "model/work/WorkState.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

class PresentationNeighbours;

// A backlog task in words and buttons, decided once for every surface that shows tasks: the
// label of a worker's phase, a task's one-line status, the actions on a task and those on a
// finished result. Recomputed on every redraw; holds no state. Main thread only.
class TaskPresentation final {
public:
    // `neighbours` outlives this object.
    explicit TaskPresentation(const PresentationNeighbours& neighbours);

    [[nodiscard]] static QString phaseLabel(WorkerPhase phase);

    // From the task, its engine instance and whether it waits on the user.
    [[nodiscard]] WorkState workState(const BacklogTask& task) const;
    [[nodiscard]] std::optional<QString> statusLine(const BacklogTask& task) const;
    // Why a failed task stopped.
    [[nodiscard]] QString stopReason(const BacklogTask& task) const;
    // In display order; none of them is disabled.
    [[nodiscard]] std::vector<ResultAction> taskActions(const BacklogTask& task) const;
    // In display order. `mergeHint` is why the result cannot be accepted yet, or none; it
    // disables the accept action (or the acknowledgement of an answer) and nothing else.
    [[nodiscard]] std::vector<ResultAction> reviewActions(const BacklogTask& task,
                                                          const std::optional<ReviewPackage>& package,
                                                          const std::optional<QString>& mergeHint) const;

private:
    [[nodiscard]] bool canRunAgain(const BacklogTask& task) const;

    const PresentationNeighbours& m_neighbours;
};

} // namespace orvane
