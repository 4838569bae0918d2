#include "chat/find/FindMark.h"

namespace orvane {

FindMark FindMark::of(const FindSession& session, Find find)
{
    if (find == Find::Hidden)
        return {};
    const FindPlace* place = session.activePlace();
    if (!place)
        return {};
    return {session.query, place->entryID, place->blockID,
            place->mark.isRange() ? std::optional<int>(place->mark.occurrence) : std::nullopt};
}

bool FindMark::isActive(const QUuid& entryID, const std::optional<QString>& blockID) const
{
    return !query.isEmpty() && activeEntryID == entryID && activeBlockID == blockID;
}

FindHighlightState FindMark::highlight(const QString& text, const QUuid& entryID,
                                       const std::optional<QString>& blockID) const
{
    if (query.isEmpty() || !TextOccurrences::contains(text, query))
        return FindHighlightState::None;
    return isActive(entryID, blockID) ? FindHighlightState::Active : FindHighlightState::Matched;
}

std::optional<std::vector<MarkedRange>> FindMark::highlightedRanges(const QString& text, const QUuid& entryID,
                                                                    const std::optional<QString>& blockID) const
{
    if (query.isEmpty())
        return std::nullopt;
    const std::vector<TextRange> found = TextOccurrences::ranges(text, query);
    if (found.empty())
        return std::nullopt;
    const bool active = isActive(entryID, blockID);
    std::vector<MarkedRange> marked;
    marked.reserve(found.size());
    for (size_t n = 0; n < found.size(); ++n)
        marked.push_back({found[n], active && activeOccurrence == int(n)});
    return marked;
}

std::optional<ProseFind> ProseFind::make(const FindMark& mark, const QString& displayed,
                                         const std::optional<QUuid>& entryID, const std::optional<QString>& blockID)
{
    if (!entryID || mark.query.isEmpty() || !TextOccurrences::contains(displayed, mark.query))
        return std::nullopt;
    return ProseFind{mark.query, displayed, *entryID, blockID,
                     mark.isActive(*entryID, blockID) ? mark.activeOccurrence : std::nullopt};
}

} // namespace orvane
