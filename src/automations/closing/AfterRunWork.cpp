/*
 * Builds the services that act after a run in the order their dependencies set: closing before
 * merging, merging before chat copies and reports, and chat copies before continuation.
 */
#include "automations/closing/AfterRunWork.h"

namespace orvane {

AfterRunWork makeAfterRunWork(AutomationStore& store, ConversationStore& conversations,
                              const AfterRunNeighbours& neighbours)
{
    AfterRunWork work;
    work.closing = makeCopyClosingSteps(store, conversations, neighbours);
    // Takes the closing pointer by its present value, so this line cannot move above the one that
    // sets it.
    work.merging = makeCopyHandoffSteps(store, conversations, work.closing, neighbours);
    work.sweep = makeCopySweepSteps(store, neighbours);
    work.chatCopies = std::make_shared<ChatCopies>(store, conversations, work.merging, neighbours);
    work.continuation = std::make_shared<RunContinuation>(store, conversations, work.chatCopies, neighbours);
    work.reports = std::make_shared<RunReports>(store, conversations, work.merging, neighbours);
    return work;
}

} // namespace orvane
