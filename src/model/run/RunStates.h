#pragma once

#include "model/pipeline/PipelineDocument.h"
#include "model/run/RunGraph.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace orvane {

// What every view of a pipeline run reads off the run alone: whether it moves, one state
// for a group of nodes, the states of the document's columns, the step at work and the
// words of the overall state. Pure, main thread or not.
namespace runstates {

// Returned, preparing, working or checking: the one test of a run under way (waiting for
// the user, for Codex or for the usage limit does not count).
[[nodiscard]] bool isMoving(const RunOverall& overall);

// Whether the run's glyphs may pulse and its rails flow: it moves and the chat has not
// halted under it. An ended run never counts, whatever its nodes were left saying.
[[nodiscard]] bool isLive(const RunOverall& overall, bool halted);

// One state standing for a group of node states; the first rule that applies wins.
[[nodiscard]] RunNodeState combined(const std::vector<RunNodeState>& states);

// The combined state of each column of the run's document, in column order (a node id the
// graph has no entry for counts as queued); none without a document.
[[nodiscard]] std::vector<RunNodeState> columnStates(const ChatRun& run);

// The first node, columns in order and ids in order within a column, that works or wants
// attention (running, delivered, failed, retrying, waiting, parked) and that the document
// holds; null without one or without a document. Points into the run's document.
[[nodiscard]] const PipelineNode* currentStep(const ChatRun& run);

// The words of the overall state in the interface language; a round's numbers fill the
// table's sentence.
[[nodiscard]] QString overallLabel(const RunOverall& overall);

} // namespace runstates

} // namespace orvane
