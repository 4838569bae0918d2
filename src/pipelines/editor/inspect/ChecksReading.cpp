/*
 * Turns the validator's answer into the rows and lines the inspectors list. checksContent puts the
 * whole together from the smaller functions, each of which gets the language passed in and keeps
 * nothing between calls. selectIssue goes the other way and moves the editor's selection to the
 * step a row names.
 */
#include "pipelines/editor/inspect/ChecksReading.h"

#include "pipelines/editor/PipelineEditorState.h"

#include <QStringList>

namespace orvane::checksreading {

QString shownText(const PipelineText& text, bool ukrainian)
{
    return ukrainian ? text.uk : text.en;
}

IssueLine issueLine(const PipelineIssue& issue, bool ukrainian)
{
    // The comparison is exact: any level other than "error" yields a row that is not an error.
    return {issue.id(), issue.level == QLatin1StringView("error"), shownText(issue.msg, ukrainian), issue.node};
}

std::vector<IssueLine> issueLines(const std::vector<PipelineIssue>& issues, bool ukrainian)
{
    std::vector<IssueLine> lines;
    lines.reserve(issues.size());
    for (const PipelineIssue& issue : issues)
        lines.push_back(issueLine(issue, ukrainian));
    return lines;
}

std::vector<GuaranteeLine> guaranteeLines(const std::vector<PipelineGuarantee>& guarantees, bool ukrainian)
{
    std::vector<GuaranteeLine> lines;
    lines.reserve(guarantees.size());
    for (const PipelineGuarantee& guarantee : guarantees)
        lines.push_back({guarantee.id(), shownText(guarantee.t, ukrainian), guarantee.tone == QLatin1StringView("ok")});
    return lines;
}

QString needsLine(const std::vector<QString>& needs)
{
    // {"codex", "git"} becomes "Codex, git"; the order is kept and other names pass unchanged.
    QStringList shown;
    for (const QString& need : needs)
        shown.append(need == QLatin1StringView("codex") ? QStringLiteral("Codex") : need);
    return shown.join(QStringLiteral(", "));
}

ChecksContent checksContent(const PipelineValidation& validation, bool ukrainian)
{
    ChecksContent content;
    content.errors = issueLines(validation.errors(), ukrainian);
    content.warnings = issueLines(validation.warnings(), ukrainian);
    content.guarantees = guaranteeLines(validation.guarantees, ukrainian);
    // Left unset for an empty list, because a present but empty string would not read as "needs
    // nothing".
    if (!validation.needs.empty())
        content.needs = needsLine(validation.needs);
    return content;
}

void selectIssue(PipelineEditorState& state, const IssueLine& issue)
{
    if (issue.node)
        state.setSelection(*issue.node);
}

} // namespace orvane::checksreading
