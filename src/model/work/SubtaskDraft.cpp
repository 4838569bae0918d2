/*
 * Narrows a plan's holds to those that concern one step.
 */
#include "model/work/SubtaskDraft.h"

namespace orvane {

void SubtaskDraft::takeHolds(const std::vector<TaskHold>& planHolds)
{
    std::vector<TaskHold> mine;
    for (const TaskHold& hold : planHolds) {
        // A hold with a path is never matched by name, even when the step has no path.
        const bool onFolder = !hold.path.isEmpty() && projectPath && hold.path == *projectPath;
        const bool onResource = hold.path.isEmpty() && hold.resource == projectName;
        if (onFolder || onResource)
            mine.push_back(hold);
    }
    holds = std::move(mine);
}

} // namespace orvane
