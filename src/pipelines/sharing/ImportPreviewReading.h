#pragma once

#include "engine/files/PipelineToolResults.h"

#include <QString>

namespace orvane {

// How the import sheet reads an audited download: the look of the audit's verdict, the line
// that says where it came from, its steps in order and what the validator said. Pure.
namespace importpreview {

// The audit box's look; any verdict the audit may add later reads as a caution.
enum class VerdictLook { Passed, Rejected, Caution };
[[nodiscard]] VerdictLook verdictLook(const QString& verdict);
// The English title of a look (a key of the interface tables).
[[nodiscard]] const char* verdictTitle(VerdictLook look);

// What the audit box says after the findings.
enum class ReviewLine { NotRead, Notes, Nothing };
[[nodiscard]] ReviewLine reviewLine(const PipelineImportPreview& preview);

// The repository (even when empty), the folder and "@" with the first 10 characters of the
// commit, those present and not empty, joined by spaces.
[[nodiscard]] QString originLine(const PipelineImportPreview& preview);
// The steps in processing order, each by its title, else its module key, joined by " → ".
[[nodiscard]] QString stepLine(const PipelineDocument& document);
// The description in the interface language: the English table's one outside Ukrainian when
// it has one, else the stored description.
[[nodiscard]] QString shownDescription(const PipelineDocument& document, bool ukrainian);
// An issue's text in the interface language.
[[nodiscard]] QString issueText(const PipelineIssue& issue, bool ukrainian);
// Only "error" counts as an error; every other level reads as a warning.
[[nodiscard]] bool isError(const PipelineIssue& issue);

} // namespace importpreview

} // namespace orvane
