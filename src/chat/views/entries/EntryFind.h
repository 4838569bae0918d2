#pragma once

#include "chat/find/FindMark.h"
#include "prose/views/ProseMatches.h"

#include <optional>

namespace orvane {

// The find request a markdown text of an entry hands to its prose view: only for a known
// entry and a query that occurs in the text as displayed (from the shared memo, rendered
// without file roots). Anchors are named after the block's, or the entry's, scroll id.
[[nodiscard]] std::optional<ProseFindRequest> proseFindRequest(const FindMark& mark, const QString& markdown,
                                                               const std::optional<QUuid>& entryID,
                                                               const std::optional<QString>& blockID);

} // namespace orvane
