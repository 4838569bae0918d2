#pragma once

#include <QString>

#include <optional>

namespace orvane {

// The marker lines the engine's scripts print on their output. Pure; any thread.
class EngineOutput final {
public:
    // True when one line of `output` (split at every line break character) is exactly `marker`.
    [[nodiscard]] static bool outputHasLine(const QString& output, const QString& marker);
    // The tool of the first acceptable "start-refused=tool:NAME" line.
    [[nodiscard]] static std::optional<QString> missingToolMarker(const QString& output);
    // The reason of the first "pipeline-refused=REASON" line (a few plain words); an empty
    // reason when the line names none that is plain.
    [[nodiscard]] static std::optional<QString> pipelineRefusalMarker(const QString& output);
    // The engine's refusal lines of a start output, joined by line feeds; empty when none.
    [[nodiscard]] static QString handshakeMarker(const QString& output);
    // The package that provides a missing tool, for the tools the engine needs.
    [[nodiscard]] static std::optional<QString> packageForTool(const QString& tool);
};

} // namespace orvane
