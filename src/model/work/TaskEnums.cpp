/*
 * Turns task states into labels, tells which states allow dispatch, and checks stored priority
 * numbers.
 */
#include "model/work/TaskEnums.h"

#include "model/common/UiText.h"

namespace orvane {

const char* englishLabel(TaskState state)
{
    switch (state) {
    case TaskState::NeedsClarification: return "Needs clarification";
    case TaskState::Ready: return "Ready";
    case TaskState::Researching: return "Researching";
    case TaskState::Planning: return "Planning";
    case TaskState::Executing: return "Executing";
    case TaskState::Verifying: return "Verifying";
    case TaskState::Finalizing: return "Finalizing";
    case TaskState::Blocked: return "Blocked";
    case TaskState::Review: return "Waiting for review";
    case TaskState::Approved: return "Approved";
    case TaskState::Merged: return "Merged";
    case TaskState::Failed: return "Failed";
    case TaskState::Closed: return "Closed";
    }
    // Reached only by a value that is no enumerator, as each named state returns above.
    return "";
}

QString localizedLabel(TaskState state)
{
    return uiText(englishLabel(state));
}

bool isDispatchableState(TaskState state)
{
    switch (state) {
    case TaskState::NeedsClarification:
    case TaskState::Ready:
    case TaskState::Blocked:
    case TaskState::Failed:
        return true;
    // A newly added state is not dispatchable until it is listed above.
    default:
        return false;
    }
}

std::optional<Priority> priorityFromRaw(qint64 raw)
{
    // Tested on the full 64-bit value before the cast narrows it: 4294967296 would otherwise wrap
    // to 0 and pass as P0.
    if (raw < 0 || raw > 3)
        return std::nullopt;
    return static_cast<Priority>(raw);
}

} // namespace orvane
