#pragma once

#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineLayout.h"
#include "model/pipeline/PipelineRegistry.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

class PipelineEditorState;

// How many times a failed check may send the work back along a loop.
// 0 lets the work go back without end: no number of the stepper stands for it, so stepping
// down never lifts the limit, and only the "No limit" switch does.
struct RoundsControl {
    qint64 value = 0;
    // The range the stepper offers.
    qint64 lower = 1;
    qint64 upper = 0;
    // The "No limit" switch shows where the registry sets no ceiling, and on a loop that has
    // no limit already, so it can be given one.
    bool offersNoLimit = false;
    // What switching "No limit" off sets.
    qint64 whenLimited = 1;
    QString label;
    bool operator==(const RoundsControl&) const = default;
};

// One connection as the inspectors show it.
struct ConnectionRowContent {
    // The edge key.
    QString key;
    bool loop = false;
    // "from → to" with the steps' titles.
    QString text;
    // Only a loop has one.
    std::optional<RoundsControl> rounds;
    bool operator==(const ConnectionRowContent&) const = default;
};

// The connections of a document as the step and connection inspectors show and change them.
namespace connectionreading {

// The title of the step an endpoint names, or the step id when there is no such step; a
// built-in's own titles in the interface language.
[[nodiscard]] QString endpointTitle(const QString& endpoint, const PipelineDocument& document,
                                    const PipelineRegistry* registry, bool ukrainian,
                                    pipelinelayout::Titles titles = pipelinelayout::Titles::AsTyped);
// Every connection that starts or ends at one of the step's ports, in document order.
[[nodiscard]] std::vector<PipelineEdge> stepConnections(const PipelineDocument& document, const QString& nodeID);
// The registry's review ceiling; 1000 when it sets none, 20 before it is loaded.
[[nodiscard]] qint64 roundsUpperBound(const PipelineRegistry* registry);
[[nodiscard]] QString roundsLabel(qint64 rounds);
// The limit a loop gets when "No limit" is switched off: the registry's default, within the
// stepper's range.
[[nodiscard]] qint64 limitedRounds(const PipelineRegistry* registry);
[[nodiscard]] ConnectionRowContent connectionRow(const PipelineEdge& edge, const PipelineDocument& document,
                                                 const PipelineRegistry* registry, bool ukrainian,
                                                 pipelinelayout::Titles titles = pipelinelayout::Titles::AsTyped);
// What a selected connection does, said under its row.
[[nodiscard]] QString explanation(bool loop);
// The first connection with that key.
[[nodiscard]] const PipelineEdge* edgeWithKey(const PipelineDocument& document, const QString& edgeKey);

// Removes every connection with that key, as one undo step.
void disconnect(PipelineEditorState& state, const QString& edgeKey);
// Sets the round limit of the first connection with that key when it loops, as one undo step.
void setRounds(PipelineEditorState& state, const QString& edgeKey, qint64 rounds);

} // namespace connectionreading

} // namespace orvane
