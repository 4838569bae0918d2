#pragma once

#include "model/pipeline/PipelineDocument.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace orvane {

// The editor's operations on a pipeline document; each alters the document it is given.
// A connection is named by its edge key (`PipelineEdge::id`: from, ">", to); an endpoint is
// a step id, ".", a port id. Pure.
namespace pipelineedits {

// The step part of an endpoint: the text before its last ".", or all of it without one.
[[nodiscard]] QString endpointNode(QStringView endpoint);
// The key under which a document's English title of a step is kept ("node." + id).
[[nodiscard]] QString titleTranslationKey(const QString& nodeID);

// Removes every step with that id, every connection that starts or ends at one of its
// ports, and its English title.
void removeNode(PipelineDocument& document, const QString& nodeID);
// An id for a new step of that module ("trigger.chat" gives "chat", then "chat-2", ...):
// the key's last "." piece, lower case, only ASCII letters, digits and "-"; "step" when
// nothing is left.
[[nodiscard]] QString newNodeID(const PipelineDocument& document, const QString& moduleKey);
// Sets (none clears) the title of the first step with that id and drops its English title,
// which would otherwise show instead of the user's.
void setTitle(PipelineDocument& document, const std::optional<QString>& title, const QString& nodeID);
// Drops the English title of every step whose title differs from the same step's in
// `older`; a missing title counts as the empty one.
void dropStaleTranslations(PipelineDocument& document, const PipelineDocument& older);
// The document with every step that lacks a position placed on a grid: the column is the
// step's depth, the row its place among the steps of that column.
[[nodiscard]] PipelineDocument laidOut(const PipelineDocument& document);

} // namespace pipelineedits

} // namespace orvane
