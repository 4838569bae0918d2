#pragma once

#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineLayout.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/run/RunGraph.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvane {

// What the inspector's run section says and how it colours it, from a chat's run alone:
// the words of node and overall states, a step's one state, the graph's steps, the texts of
// node rows, the started line and the event log's columns. Pure; texts are looked up in the
// interface language at each call.
namespace runwords {

// The colour a state is told in; the views turn it into the theme's colours.
enum class Tone { Green, DeepGreen, Red, Amber, Grey, DimGrey, FaintGrey };

// Returned, preparing, working or checking: not waiting for Codex or the usage limit.
[[nodiscard]] bool isMoving(const RunOverall& overall);
// The graph still says the run is under way although nothing works on the chat any more.
[[nodiscard]] bool isHalted(const ChatRun& run, bool chatWorks);

[[nodiscard]] QString nodeLabel(RunNodeState state);
[[nodiscard]] Tone nodeTone(RunNodeState state);
[[nodiscard]] QString overallLabel(const RunOverall& overall);
// The section's headline and its dot: "Not running now" and grey while halted.
[[nodiscard]] QString statusText(const ChatRun& run, bool halted);
[[nodiscard]] Tone statusTone(const RunOverall& overall, bool halted);
// The line under the headline; empty when there is none.
[[nodiscard]] QString statusDetail(const ChatRun& run, bool halted);

// One state for a step's nodes.
[[nodiscard]] RunNodeState combined(const std::vector<RunNodeState>& states);

// A step: the nodes of one depth of the document, in layering order; ids without a node
// are left out, so a step may have none.
struct Step {
    std::vector<const PipelineNode*> nodes;
    RunNodeState state = RunNodeState::Queued;
};
// Pointers into the run's document, valid while the run is.
[[nodiscard]] std::vector<Step> steps(const ChatRun& run);

// The rail under a step is finished (done, verified, skipped, unavailable) / flows.
[[nodiscard]] bool railFinished(RunNodeState stepState);
[[nodiscard]] bool railFlows(RunNodeState stepState, bool live, const ChatRun& run);
// The graph's glyphs may pulse and its rails flow: the run moves and is not halted.
[[nodiscard]] bool graphLive(const ChatRun& run, bool halted);

// "round R of M" when M is 1 or more; empty otherwise. Texts with numbers are looked up as
// finished texts, so they read in English unless the table holds that exact text.
[[nodiscard]] QString roundText(const RunNodeStatus& status);
// The second line of a node row; empty when it shows none.
[[nodiscard]] QString detailText(const RunNodeStatus& status);

// "Started <short time> · <duration>", measured to now while the run moves and is not
// halted, else to the last event (now without one); empty without a start.
[[nodiscard]] QString startedText(const RunGraph& graph, bool moving, const QDateTime& now);

// The event log: the event's step name, its state with " · round[/max]", its clock time.
[[nodiscard]] QString stepName(const RunEvent& event, const std::optional<PipelineDocument>& document,
                               const PipelineRegistry* registry,
                               pipelinelayout::Titles titles = pipelinelayout::Titles::AsTyped);
[[nodiscard]] QString stateWithRound(const RunEvent& event);
[[nodiscard]] QString clockText(const RunEvent& event);

} // namespace runwords

} // namespace orvane
