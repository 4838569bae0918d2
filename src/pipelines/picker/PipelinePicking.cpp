/*
 * Turns library rows into what the picker displays: panel groups, reasons, guarantee lines, titles
 * and the tooltip. The functions keep no state and work from their arguments, so a caller passes
 * the library, the selected id and the language each time. Building the groups uses the reason and
 * guarantee helpers for each row, and menu titles share the same reason texts.
 */
#include "pipelines/picker/PipelinePicking.h"

#include "model/common/UiText.h"
#include "model/pipeline/PipelineLayout.h"

#include <QStringList>

namespace orvane::pipelinepicking {

bool cannotRun(const QList<PipelineSummary>& library, const QString& id)
{
    // Nothing is judged before the library is read.
    if (library.isEmpty())
        return false;
    const std::optional<PipelineSummary> row = pipelinechoice::rowWithID(library, id);
    // The library has rows but none with this id, for example after the chat's pipeline was
    // removed, so there is nothing to run.
    if (!row)
        return true;
    // An absent `armed` counts as switched on.
    return row->broken.has_value() || (row->errors && *row->errors != 0) || (row->armed && !*row->armed);
}

QString reasonText(pipelinechoice::Unavailable reason)
{
    switch (reason) {
    case pipelinechoice::Unavailable::CannotBeRead: return uiText("cannot be read");
    case pipelinechoice::Unavailable::NeedsFixing: return uiText("needs fixing");
    case pipelinechoice::Unavailable::SwitchedOff: return uiText("switched off");
    }
    // Reached only by a value outside the three named reasons. Without a default case, compilers
    // can warn when a reason is added and not handled.
    return {};
}

QString guaranteeLine(const PipelineSummary& row, bool ukrainian)
{
    if (!row.guarantees)
        return {};
    QStringList texts;
    for (const PipelineGuarantee& g : *row.guarantees)
        texts << (ukrainian ? g.t.uk : g.t.en);
    return texts.join(QStringLiteral(" · "));
}

std::vector<PanelGroup> panelGroups(const QList<PipelineSummary>& library, const QString& selected, bool ukrainian)
{
    PanelGroup builtIn{uiText("Built in"), {}};
    PanelGroup yours{uiText("Yours"), {}};
    for (const PipelineSummary& row : library) {
        PanelRow shown;
        shown.id = row.id;
        shown.name = pipelinelayout::displayName(row, ukrainian);
        // A row gets a reason or a guarantee line, not both. Setting the reason is also what makes
        // enabled() false.
        if (const auto reason = pipelinechoice::unavailableReason(row))
            shown.reason = reasonText(*reason);
        else
            shown.guarantees = guaranteeLine(row, ukrainian);
        shown.selected = row.id == selected;
        // The row is moved into its group next, so its fields must be filled before that. A kind
        // other than exactly "builtin" goes under "Yours".
        shown.description = pipelinelayout::displayDescription(row, ukrainian).value_or(QString());
        (row.kind == QLatin1StringView("builtin") ? builtIn : yours).rows.push_back(std::move(shown));
    }
    // An empty library therefore still gives one group, "Built in", without rows.
    std::vector<PanelGroup> groups{std::move(builtIn)};
    if (!yours.rows.empty())
        groups.push_back(std::move(yours));
    return groups;
}

QString menuItemTitle(const pipelinechoice::MenuItem& item)
{
    if (!item.checked && item.reason)
        return item.name + QStringLiteral(" — ") + reasonText(*item.reason);
    return item.name;
}

QString pickerToolTip(bool cannotRun)
{
    return cannotRun ? uiText("This pipeline cannot run as it is. Open it to see why.")
                     : uiText("What this chat’s messages go through");
}

QString openButtonTitle(const QString& shownName)
{
    return uiText("Open “%@”", {shownName});
}

} // namespace orvane::pipelinepicking
