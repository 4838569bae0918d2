/*
 * Reads what a view shows straight off a run and keeps no state of its own. Node states come from
 * the run's graph, while grouping and order come from the pipeline document's columns, so
 * columnStates and currentStep yield nothing without a document. columnStates folds each column
 * through combined; currentStep walks the same columns but looks at single nodes. The overall
 * state is handled apart from the nodes, by isMoving, isLive and overallLabel.
 */
#include "model/run/RunStates.h"

#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"

#include <algorithm>

namespace orvane::runstates {

namespace {

bool anyIs(const std::vector<RunNodeState>& states, RunNodeState wanted)
{
    return std::ranges::find(states, wanted) != states.end();
}

// True for an empty list too, but combined has already dealt with that case before it calls this.
bool allAre(const std::vector<RunNodeState>& states, RunNodeState wanted)
{
    return std::ranges::all_of(states, [&](RunNodeState s) { return s == wanted; });
}

// The same six states that combined ranks first. A column can still combine to Running with no
// node passing here: Done beside Queued does so, and currentStep walks past it.
bool wantsLooking(RunNodeState state)
{
    using S = RunNodeState;
    return state == S::Running || state == S::Delivered || state == S::Failed || state == S::Retrying
           || state == S::Waiting || state == S::Parked;
}

} // namespace

bool isMoving(const RunOverall& overall)
{
    return overall.is<RunOverall::Returned>() || overall.is<RunOverall::Preparing>()
           || overall.is<RunOverall::Working>() || overall.is<RunOverall::Checking>();
}

bool isLive(const RunOverall& overall, bool halted)
{
    return isMoving(overall) && !halted;
}

RunNodeState combined(const std::vector<RunNodeState>& states)
{
    using S = RunNodeState;
    if (states.empty())
        return S::Queued;
    // The order is the priority, so one failed node outweighs running ones: Running, Failed, Done
    // gives Failed. The rules below rely on none of these six states being left.
    for (S first : {S::Failed, S::Retrying, S::Waiting, S::Parked, S::Running, S::Delivered})
        if (anyIs(states, first))
            return first;
    if (allAre(states, S::Queued))
        return S::Queued;
    if (allAre(states, S::Cancelled))
        return S::Cancelled;
    // An all-queued group has already returned, so queued nodes are mixed with others here: Done
    // with Queued gives Running.
    if (anyIs(states, S::Queued))
        return S::Running; // some started, some not
    if (anyIs(states, S::Verified))
        return S::Verified;
    if (anyIs(states, S::Done))
        return S::Done;
    // Skipped nodes end here, also when mixed with cancelled ones.
    return S::Skipped;
}

std::vector<RunNodeState> columnStates(const ChatRun& run)
{
    std::vector<RunNodeState> out;
    if (!run.document)
        return out;
    for (const QStringList& column : pipelinelayout::columns(*run.document)) {
        std::vector<RunNodeState> states;
        states.reserve(size_t(column.size()));
        for (const QString& id : column)
            states.push_back(run.graph.nodeStatus(id).state);
        out.push_back(combined(states));
    }
    return out;
}

const PipelineNode* currentStep(const ChatRun& run)
{
    if (!run.document)
        return nullptr;
    for (const QStringList& column : pipelinelayout::columns(*run.document))
        for (const QString& id : column)
            if (wantsLooking(run.graph.nodeStatus(id).state))
                if (const PipelineNode* node = run.document->nodeWithID(id))
                    return node;
    return nullptr;
}

QString overallLabel(const RunOverall& overall)
{
    if (const auto* returned = overall.as<RunOverall::Returned>()) {
        // Round 2 with a max of 3 reads "round 2 of 3"; a max of 0 takes the sentence without
        // numbers.
        if (returned->max >= 1)
            return uiText("Sent back · round %1$@ of %2$@",
                          {QString::number(returned->round), QString::number(returned->max)});
        return uiText("Sent back for another round");
    }
    if (overall.is<RunOverall::WaitingForYou>())
        return uiText("Waiting for you");
    // Any verdict other than "debt", an empty one included, reads as plainly accepted.
    if (const auto* finished = overall.as<RunOverall::Finished>())
        return finished->verdict == QLatin1StringView("debt") ? uiText("Accepted with notes") : uiText("Work accepted");
    if (overall.is<RunOverall::Failed>())
        return uiText("Stopped");
    if (overall.is<RunOverall::Preparing>())
        return uiText("Preparing the task");
    if (overall.is<RunOverall::Working>())
        return uiText("The worker is on it");
    if (overall.is<RunOverall::Checking>())
        return uiText("Checking the result");
    if (overall.is<RunOverall::WaitingForCodex>())
        return uiText("Waiting for Codex");
    if (overall.is<RunOverall::WaitingForLimit>())
        return uiText("Waiting for the usage limit");
    if (overall.is<RunOverall::Cancelled>())
        return uiText("Cancelled");
    // Catches whatever kind the tests above do not name, so a newly added kind shows as not
    // started until it gets its own test.
    return uiText("Not started");
}

} // namespace orvane::runstates
