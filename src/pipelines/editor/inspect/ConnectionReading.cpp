/*
 * Reads a document's connections into inspector rows and writes the inspectors' changes back
 * through the editing state. connectionRow builds a row from the endpoint titles and, for a loop,
 * a rounds control whose limits come from the registry. The registry may be null while it is not
 * loaded, and the limits then fall back to the constants below. disconnect and setRounds find
 * edges by the same key a row carries, so a row can be acted on without holding the edge itself.
 */
#include "pipelines/editor/inspect/ConnectionReading.h"

#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/editor/PipelineEdits.h"
#include "pipelines/editor/PipelineEditorState.h"

#include <QCoreApplication>

#include <algorithm>

namespace orvane::connectionreading {

namespace {

constexpr qint64 kUnboundedRounds = 1000;
constexpr qint64 kRoundsBeforeRegistry = 20;
// Zero stands for "no limit", so the smallest real limit is 1.
constexpr qint64 kFewestRounds = 1;
// What a new loop gets before the registry is read.
constexpr qint64 kDefaultRoundsBeforeRegistry = 3;

} // namespace

QString endpointTitle(const QString& endpoint, const PipelineDocument& document, const PipelineRegistry* registry,
                      bool ukrainian, pipelinelayout::Titles titles)
{
    const QString nodeID = pipelineedits::endpointNode(endpoint);
    if (const PipelineNode* node = document.nodeWithID(nodeID))
        return titles == pipelinelayout::Titles::BuiltIn ? pipelinelayout::stepTitle(*node, &document, registry, titles)
                                                         : pipelinelayout::nodeTitle(*node, &document, registry, ukrainian);
    return nodeID;
}

std::vector<PipelineEdge> stepConnections(const PipelineDocument& document, const QString& nodeID)
{
    std::vector<PipelineEdge> edges;
    for (const PipelineEdge& edge : document.edges) {
        // One test for both ends, so a connection from a step back to itself is listed once.
        if (pipelineedits::endpointNode(edge.from) == nodeID || pipelineedits::endpointNode(edge.to) == nodeID)
            edges.push_back(edge);
    }
    return edges;
}

qint64 roundsUpperBound(const PipelineRegistry* registry)
{
    if (!registry)
        return kRoundsBeforeRegistry;
    // A ceiling of zero or less means the registry sets none.
    return registry->reviewCeiling > 0 ? registry->reviewCeiling : kUnboundedRounds;
}

QString roundsLabel(qint64 rounds)
{
    if (rounds == 0)
        return uiText("Rounds back to the worker: no limit");
    // The finished sentence is its own key, so a table may word a number differently; the
    // pattern covers every number a table does not name.
    const QString finished = QStringLiteral("Rounds back to the worker, at most: ") + QString::number(rounds);
    const QByteArray key = finished.toUtf8();
    // translate returns its source text when the table has no entry. For 3 rounds the key is
    // "Rounds back to the worker, at most: 3"; getting that same text back means no entry of its
    // own, and the general pattern is used.
    const QString translated = QCoreApplication::translate("orvane", key.constData());
    if (translated != finished)
        return translated;
    return uiText("Rounds back to the worker, at most: %lld", {QString::number(rounds)});
}

qint64 limitedRounds(const PipelineRegistry* registry)
{
    const qint64 wanted = registry ? registry->reviewDefault : kDefaultRoundsBeforeRegistry;
    // std::clamp requires the lower end not to exceed the upper one, which the inner max ensures.
    // A default of 5 under a ceiling of 3 gives 3, and a default of 0 gives 1, so switching "No
    // limit" off cannot set "no limit" again.
    return std::clamp(wanted, kFewestRounds, std::max(kFewestRounds, roundsUpperBound(registry)));
}

ConnectionRowContent connectionRow(const PipelineEdge& edge, const PipelineDocument& document,
                                   const PipelineRegistry* registry, bool ukrainian, pipelinelayout::Titles titles)
{
    ConnectionRowContent row;
    row.key = edge.id();
    row.loop = edge.loop.has_value();
    row.text = endpointTitle(edge.from, document, registry, ukrainian, titles) + QStringLiteral(" → ")
        + endpointTitle(edge.to, document, registry, ukrainian, titles);
    // `value` is the stored limit as it stands. A loop stored with 0 offers the switch even under
    // a ceiling of 10, while one stored with 3 offers it just where a loaded registry has no
    // ceiling.
    if (edge.loop)
        row.rounds = RoundsControl{.value = edge.loop->max,
                                   .lower = kFewestRounds,
                                   .upper = std::max(kFewestRounds, roundsUpperBound(registry)),
                                   .offersNoLimit = (registry && registry->reviewCeiling <= 0) || edge.loop->max == 0,
                                   .whenLimited = limitedRounds(registry),
                                   .label = roundsLabel(edge.loop->max)};
    return row;
}

QString explanation(bool loop)
{
    return loop ? uiText("When the check fails, the work goes back to the worker with the findings — at most this many "
                         "times, then it waits for you.")
                : uiText("What the step on the left produces goes into the step on the right.");
}

// The pointer leads into document.edges and is good until that list changes; null when no edge has
// the key.
const PipelineEdge* edgeWithKey(const PipelineDocument& document, const QString& edgeKey)
{
    const auto found = std::ranges::find_if(document.edges, [&](const PipelineEdge& e) { return e.id() == edgeKey; });
    return found == document.edges.end() ? nullptr : &*found;
}

void disconnect(PipelineEditorState& state, const QString& edgeKey)
{
    state.edit([&edgeKey](PipelineDocument& document) {
        std::erase_if(document.edges, [&](const PipelineEdge& e) { return e.id() == edgeKey; });
    });
}

void setRounds(PipelineEditorState& state, const QString& edgeKey, qint64 rounds)
{
    state.edit([&](PipelineDocument& document) {
        const auto found = std::ranges::find_if(document.edges, [&](const PipelineEdge& e) { return e.id() == edgeKey; });
        // A key that is gone or names a plain connection leaves the document as it was. `rounds`
        // is stored as given, with 0 lifting the limit.
        if (found != document.edges.end() && found->loop)
            found->loop->max = rounds;
    });
}

} // namespace orvane::connectionreading
