#pragma once

#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineRegistry.h"

#include <QStringList>

namespace orvane {

// What a proposed change would do to a pipeline, read as plain sentences for the user to judge
// before applying it. Pure.
namespace changelines {

// The lines from `before` to `after`, in this order: the name, the description, added,
// removed and changed steps, new and removed connections, changed loop limits. Steps are named
// as the screens name them (the registry helps name untitled ones); positions, node fields
// other than the module, title, settings and prompt, and the order of steps and connections
// make no line. Each line is looked up whole in the interface tables.
[[nodiscard]] QStringList changeLines(const PipelineDocument& before, const PipelineDocument& after,
                                      const PipelineRegistry* registry, bool ukrainian);

} // namespace changelines

} // namespace orvane
