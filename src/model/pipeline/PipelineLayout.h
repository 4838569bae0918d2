#pragma once

#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineRegistry.h"
#include "model/pipeline/PipelineSummary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace orvane {

// How screens lay out and name a pipeline document: its steps in processing order and by
// depth, and the titles of nodes and library rows in the interface language. Pure.
namespace pipelinelayout {

struct Layering {
    // Every node id once: the ordinary edges' topological order, then the nodes on or behind
    // a cycle in document order.
    QStringList order;
    // The longest chain of ordinary (loop-free) edges leading to a node; nodes only a cycle
    // reaches have none.
    std::map<QString, qint64> depths;
};

[[nodiscard]] Layering layering(const PipelineDocument& document);
// The order grouped by depth (a node without one counts as depth 0), shallowest first.
[[nodiscard]] std::vector<QStringList> columns(const PipelineDocument& document);

// The interface language is Ukrainian (the default locale the language choice sets).
[[nodiscard]] bool ukrainian();

// The document's English "node.<id>" outside Ukrainian, else the node's title, else the
// module's title in the registry, else the node id.
[[nodiscard]] QString nodeTitle(const PipelineNode& node, const PipelineDocument* document,
                                const PipelineRegistry* registry, bool ukrainian);

// Whose titles a document's steps carry: the user's own, shown as typed, or a built-in
// pipeline's, whose titles (the engine's, in English) are shown in the interface language.
enum class Titles { AsTyped, BuiltIn };
// BuiltIn when the library lists the pipeline as built in; without an id, or with a library
// that does not know it (not read yet), the titles are the user's.
[[nodiscard]] Titles titlesOf(const std::optional<QString>& pipelineID, const QList<PipelineSummary>& library);
// A step's title in the interface language (nodeTitle), a built-in's own title translated.
// Every view that names a run's step or a pipeline's node to the user goes through it.
[[nodiscard]] QString stepTitle(const PipelineNode& node, const PipelineDocument* document,
                                const PipelineRegistry* registry, Titles titles);
// The names and descriptions below prefer the document's (or row's) own i18n table of the
// language on screen: "en" outside Ukrainian, "uk" in it. The engine writes its built-ins in
// English with a Ukrainian table, documents from elsewhere may be the other way round; an
// empty table text counts as none.
//
// A built-in row's translated name, else its name when not empty, else its id.
[[nodiscard]] QString displayName(const PipelineSummary& row, bool ukrainian);
// The row's translated description, whatever its kind, else its own (absent stays absent).
[[nodiscard]] std::optional<QString> displayDescription(const PipelineSummary& row, bool ukrainian);
// A built-in document's translated name, else its name when not empty, else its id.
[[nodiscard]] QString displayName(const PipelineDocument& document, bool ukrainian);
// The document's translated description, built in or not, else its own, even when empty.
[[nodiscard]] QString displayDescription(const PipelineDocument& document, bool ukrainian);

} // namespace pipelinelayout

} // namespace orvane
