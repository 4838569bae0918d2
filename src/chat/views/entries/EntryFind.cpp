/*
 * Turns a find mark into the search request for one prose view, working on the text as displayed
 * and not on the markdown source.
 */
#include "chat/views/entries/EntryFind.h"

#include "chat/find/DisplayedTextMemo.h"
#include "chat/find/FindPlace.h"

namespace orvane {

std::optional<ProseFindRequest> proseFindRequest(const FindMark& mark, const QString& markdown,
                                                 const std::optional<QUuid>& entryID,
                                                 const std::optional<QString>& blockID)
{
    if (!entryID || mark.query.isEmpty())
        return std::nullopt;
    const QString displayed = DisplayedTextMemo::shared().displayed(markdown);
    const std::optional<ProseFind> find = ProseFind::make(mark, displayed, entryID, blockID);
    if (!find)
        return std::nullopt;
    // A block id gives the narrower anchor; entryID is known to be set from the first check.
    const QString anchor = blockID ? FindPlace::blockAnchorID(*entryID, *blockID) : FindPlace::entryAnchorID(*entryID);
    return ProseFindRequest{find->query, anchor, find->activeOccurrence};
}

} // namespace orvane
