/*
 * Settles which pipeline id applies to a chat and turns library rows into what a picker shows.
 * shownRows() filters the raw rows into the list that the lookups and menuGroups() are given as
 * the library; lookups by id go through rowWithID(), and menu items take their state from
 * unavailableReason(). Nothing is cached or changed, so results are as current as the arguments.
 */
#include "model/pipeline/PipelineChoice.h"

#include "model/pipeline/PipelineLayout.h"
#include "model/product/AppSettings.h"

namespace orvane::pipelinechoice {

QString pipelineIDForChat(const std::optional<QString>& chatPipeline, const AppSettings& settings)
{
    // An id that is set wins without being looked up in a library, so the result may name a
    // pipeline that has no row.
    if (chatPipeline)
        return *chatPipeline;
    if (settings.defaultPipelineID)
        return *settings.defaultPipelineID;
    return settings.chatMode == ChatEngineMode::ClaudeAndCodex ? QStringLiteral("review-team") : QStringLiteral("plain");
}

std::optional<Unavailable> unavailableReason(const PipelineSummary& row)
{
    // The first match is the one reported: a broken row that is also switched off gives
    // CannotBeRead.
    if (row.broken)
        return Unavailable::CannotBeRead;
    if (row.errors && *row.errors >= 1)
        return Unavailable::NeedsFixing;
    // An unset flag does not block the row; only an explicit false does. The same goes for an
    // unset error count above.
    if (row.armed && !*row.armed)
        return Unavailable::SwitchedOff;
    return std::nullopt;
}

std::optional<Unavailable> unavailableFromWords(const QString& words)
{
    // The match is exact and case-sensitive, so these words must stay identical to the ones the
    // engine sends.
    if (words == QLatin1String("cannot be read"))
        return Unavailable::CannotBeRead;
    if (words == QLatin1String("needs fixing"))
        return Unavailable::NeedsFixing;
    if (words == QLatin1String("switched off"))
        return Unavailable::SwitchedOff;
    return std::nullopt;
}

QList<PipelineSummary> shownRows(const std::vector<PipelineSummary>& rows)
{
    QList<PipelineSummary> shown;
    for (const PipelineSummary& row : rows) {
        // A row that doesn't say whether it is hidden is shown.
        if (!row.hidden.value_or(false))
            shown.append(row);
    }
    return shown;
}

std::optional<PipelineSummary> rowWithID(const QList<PipelineSummary>& library, const QString& id)
{
    for (const PipelineSummary& row : library) {
        // With duplicate ids the first row wins. The caller gets a copy, which stays valid after
        // the library changes.
        if (row.id == id)
            return row;
    }
    return std::nullopt;
}

QString shownName(const QList<PipelineSummary>& library, const QString& id, bool ukrainian)
{
    const std::optional<PipelineSummary> row = rowWithID(library, id);
    return row ? pipelinelayout::displayName(*row, ukrainian) : id;
}

bool nobodyReviews(const QList<PipelineSummary>& library, const QString& id)
{
    const std::optional<PipelineSummary> row = rowWithID(library, id);
    if (!row)
        return false;
    if (!row->guarantees)
        return true;
    for (const PipelineGuarantee& g : *row->guarantees) {
        // One review guarantee with the tone "ok" settles it; a review with another tone doesn't
        // count, and the search goes on.
        if (g.k == QLatin1StringView("review") && g.tone == QLatin1StringView("ok"))
            return false;
    }
    return true;
}

std::vector<MenuGroup> menuGroups(const QList<PipelineSummary>& library, const std::optional<QString>& selected,
                                  bool ukrainian)
{
    MenuGroup builtIn{MenuGroup::Kind::BuiltIn, {}};
    MenuGroup yours{MenuGroup::Kind::Yours, {}};
    for (const PipelineSummary& row : library) {
        // With nothing selected the comparison is false for every row. The check mark and the
        // reason are independent, so the selected row can be both checked and disabled.
        MenuItem item{row.id, pipelinelayout::displayName(row, ukrainian), unavailableReason(row), selected == row.id};
        (row.kind == QLatin1StringView("builtin") ? builtIn : yours).items.push_back(std::move(item));
    }
    // The built-in group is first even when it has no items, so the result is never empty.
    std::vector<MenuGroup> groups{std::move(builtIn)};
    if (!yours.items.empty())
        groups.push_back(std::move(yours));
    return groups;
}

} // namespace orvane::pipelinechoice
