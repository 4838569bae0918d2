/*
 * Reads an audited download and its document into the values and lines the import sheet shows. The
 * functions hold no state and change nothing. Audit words are matched exactly, and those without a
 * meaning here fall back to the careful reading: a caution for the verdict. Missing parts of a
 * line are left out instead of leaving a placeholder.
 */
#include "pipelines/sharing/ImportPreviewReading.h"

#include "model/pipeline/PipelineLayout.h"

#include <QStringList>

namespace orvane::importpreview {

VerdictLook verdictLook(const QString& verdict)
{
    // The comparison is case-sensitive: "pass" or an empty verdict ends as Caution, not as Passed.
    if (verdict == QLatin1String("PASS"))
        return VerdictLook::Passed;
    if (verdict == QLatin1String("REJECT"))
        return VerdictLook::Rejected;
    return VerdictLook::Caution;
}

const char* verdictTitle(VerdictLook look)
{
    switch (look) {
    case VerdictLook::Passed:
        return "The audit found nothing wrong";
    case VerdictLook::Rejected:
        return "Rejected by the audit";
    // Leaves the switch for the shared return below, which also gives a value outside the enum the
    // cautious title.
    case VerdictLook::Caution:
        break;
    }
    return "Read the prompts before you switch it on";
}

ReviewLine reviewLine(const PipelineImportPreview& preview)
{
    // Tested before the notes, so a skipped review reads as NotRead even if notes came with it.
    if (preview.reviewVerdict == QLatin1String("SKIP"))
        return ReviewLine::NotRead;
    return preview.reviewNotes.isEmpty() ? ReviewLine::Nothing : ReviewLine::Notes;
}

QString originLine(const PipelineImportPreview& preview)
{
    QStringList parts;
    if (preview.repo)
        parts << *preview.repo;
    if (preview.path && !preview.path->isEmpty())
        parts << *preview.path;
    // A 40-character commit is cut to its first 10; a shorter one is kept whole.
    if (preview.sha && !preview.sha->isEmpty())
        parts << QLatin1Char('@') + preview.sha->left(10);
    return parts.join(QLatin1Char(' '));
}

QString stepLine(const PipelineDocument& document)
{
    QStringList names;
    for (const QString& id : pipelinelayout::layering(document).order) {
        // The order holds ids, so each is looked up again, and one without a node is left out of
        // the line.
        const PipelineNode* node = document.nodeWithID(id);
        if (!node)
            continue;
        names << (node->title && !node->title->isEmpty() ? *node->title : node->moduleKey());
    }
    return names.join(QStringLiteral(" \u2192 "));
}

QString shownDescription(const PipelineDocument& document, bool ukrainian)
{
    // An absent table, an absent entry and an empty English text all fall through to the stored
    // description.
    if (!ukrainian && document.i18n) {
        if (const auto english = document.i18n->find(QStringLiteral("en")); english != document.i18n->end()) {
            if (const auto text = english->second.find(QStringLiteral("description"));
                text != english->second.end() && !text->second.isEmpty())
                return text->second;
        }
    }
    return document.description;
}

QString issueText(const PipelineIssue& issue, bool ukrainian)
{
    return ukrainian ? issue.msg.uk : issue.msg.en;
}

bool isError(const PipelineIssue& issue)
{
    return issue.level == QLatin1String("error");
}

} // namespace orvane::importpreview
