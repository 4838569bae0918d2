#pragma once

#include "automations/AutomationSteps.h"
#include "automations/chatcopies/ChatCopies.h"
#include "automations/closing/AfterRunNeighbours.h"
#include "automations/closing/RunCopyClosing.h"
#include "automations/continuation/RunContinuation.h"
#include "automations/merge/RunCopyMerging.h"
#include "automations/reports/RunReports.h"
#include "automations/sweep/CopySweep.h"

#include <memory>

namespace orvane {

class AutomationStore;
class ConversationStore;

// The work after a run, made once over the same neighbours: the three steps the area calls
// (closing, hand-off, sweep) and the operations the screens and chat sending call.
struct AfterRunWork {
    std::shared_ptr<RunCopyClosing> closing;
    std::shared_ptr<RunCopyMerging> merging;
    std::shared_ptr<CopySweep> sweep;
    std::shared_ptr<ChatCopies> chatCopies;
    std::shared_ptr<RunContinuation> continuation;
    std::shared_ptr<RunReports> reports;

    // Hands the area's steps their implementations.
    void fill(AutomationSteps& steps) const
    {
        steps.closing = closing;
        steps.handoff = merging;
        steps.sweep = sweep;
    }
};

[[nodiscard]] AfterRunWork makeAfterRunWork(AutomationStore& store, ConversationStore& conversations,
                                            const AfterRunNeighbours& neighbours);

} // namespace orvane
