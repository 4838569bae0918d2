#pragma once

#include <QString>

#include <map>
#include <optional>

namespace orvane {

struct RunStrategy;

// The words and SUPERVISOR_* variables a run or a delivery hands to the engine. Pure; any thread.
class RunEnvironment final {
public:
    // The pipeline word handed to the engine: the word itself when every character is "a" to
    // "z", "-" or a character with the Unicode numeric property, else "plain" (never cleaned
    // in part).
    [[nodiscard]] static QString sanitizedPipelineID(const QString& word);
    // SUPERVISOR_CLAUDE_EFFORT, SUPERVISOR_CODEX_EFFORT, SUPERVISOR_CLAUDE_MODEL and
    // SUPERVISOR_CODEX_MODEL for the values given and not empty, as they stand.
    [[nodiscard]] static std::map<QString, QString> modelEnvironment(const std::optional<QString>& claudeEffort,
                                                                     const std::optional<QString>& codexEffort,
                                                                     const std::optional<QString>& claudeModel,
                                                                     const std::optional<QString>& codexModel);
    // The SUPERVISOR_* variables of an engine run: the model variables, SUPERVISOR_APP_ANSWERS
    // always, and the report language, work branch and report writer when not empty;
    // SUPERVISOR_PIPELINE, the pipeline whose worker step does the run, cleaned as a pipeline
    // word, when one is given.
    [[nodiscard]] static std::map<QString, QString> of(const RunStrategy& strategy);
};

} // namespace orvane
