#pragma once

#include "model/common/RawEnum.h"

namespace orvane {

// The work state shown for a task or a work item. Stored and sent as its raw text, which
// equals the case name; any other text reads as no state.
enum class WorkState { Planned, Running, NeedsAnswer, ReportReady, Paused, Done, Partial, Failed, Stopped };

template <>
struct EnumTraits<WorkState> {
    static constexpr std::array table{
        EnumEntry<WorkState>{WorkState::Planned, "planned"},
        EnumEntry<WorkState>{WorkState::Running, "running"},
        EnumEntry<WorkState>{WorkState::NeedsAnswer, "needsAnswer"},
        EnumEntry<WorkState>{WorkState::ReportReady, "reportReady"},
        EnumEntry<WorkState>{WorkState::Paused, "paused"},
        EnumEntry<WorkState>{WorkState::Done, "done"},
        EnumEntry<WorkState>{WorkState::Partial, "partial"},
        EnumEntry<WorkState>{WorkState::Failed, "failed"},
        EnumEntry<WorkState>{WorkState::Stopped, "stopped"},
    };
};

} // namespace orvane
