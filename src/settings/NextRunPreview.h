#pragma once

#include "model/product/AppSettings.h"
#include "model/product/ClaudeModelCatalog.h"

#include <QString>

namespace orvane {

// The two command lines the next run of a task would start with, as the agents section
// shows them: the base efforts of a run with the settings and the Claude catalogue applied.
class NextRunPreview final {
public:
    // "claude --effort high · (per task)\ncodex -c model_reasoning_effort=high" for the first
    // values of the settings; only the per-task note is looked up.
    [[nodiscard]] static QString text(const AppSettings& settings, const ClaudeModelCatalog& claudeModels);
};

} // namespace orvane
