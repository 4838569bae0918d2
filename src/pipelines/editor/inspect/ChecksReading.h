#pragma once

#include "model/pipeline/PipelineText.h"
#include "model/pipeline/PipelineValidation.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

class PipelineEditorState;

// One finding of the validator as the inspectors list it.
struct IssueLine {
    // The finding's identity, which keys its row.
    QString id;
    bool error = false;
    // The message in the interface language, as the validator wrote it.
    QString text;
    // The step a click on it selects; none makes the row inert.
    std::optional<QString> node;
    bool operator==(const IssueLine&) const = default;
};

// One guarantee as the inspectors list it.
struct GuaranteeLine {
    QString id;
    QString text;
    // Tone "ok": the guarantee holds.
    bool kept = false;
    bool operator==(const GuaranteeLine&) const = default;
};

// What the checks tab shows of the last validation.
struct ChecksContent {
    std::vector<IssueLine> errors;
    std::vector<IssueLine> warnings;
    std::vector<GuaranteeLine> guarantees;
    // What the pipeline needs, as one line; none when it needs nothing.
    std::optional<QString> needs;

    // No finding at all: the tab says it can run.
    [[nodiscard]] bool allClear() const { return errors.empty() && warnings.empty(); }
    bool operator==(const ChecksContent&) const = default;
};

// Reading the validator's answer for the inspectors. Pure, apart from `selectIssue`.
namespace checksreading {

// The Ukrainian half under a Ukrainian interface, the English one under any other.
[[nodiscard]] QString shownText(const PipelineText& text, bool ukrainian);
[[nodiscard]] IssueLine issueLine(const PipelineIssue& issue, bool ukrainian);
[[nodiscard]] std::vector<IssueLine> issueLines(const std::vector<PipelineIssue>& issues, bool ukrainian);
[[nodiscard]] std::vector<GuaranteeLine> guaranteeLines(const std::vector<PipelineGuarantee>& guarantees, bool ukrainian);
// The needs joined by ", ", "codex" written as the product's name.
[[nodiscard]] QString needsLine(const std::vector<QString>& needs);
[[nodiscard]] ChecksContent checksContent(const PipelineValidation& validation, bool ukrainian);
// A finding that names a step selects it; any other does nothing.
void selectIssue(PipelineEditorState& state, const IssueLine& issue);

} // namespace checksreading

} // namespace orvane
