#pragma once

#include "prose/ProseDocument.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// One find hit in a part of a prose document: a range of the part's displayed text (UTF-16
// units), its number across the whole document from 0, and whether the user is on it.
struct ProseMatch {
    qsizetype start = 0;
    qsizetype length = 0;
    int occurrence = 0;
    bool isActive = false;

    bool operator==(const ProseMatch&) const = default;
};

// What a conversation asks of a markdown text while find runs: the query, the scroll id of
// the entry or block the text belongs to (anchors are named after it; empty for none) and the
// occurrence the user is on, when it lies in this text.
struct ProseFindRequest {
    QString query;
    QString anchorID;
    std::optional<int> activeOccurrence;

    bool operator==(const ProseFindRequest&) const = default;
};

namespace ProseMatches {

// The hits of the query in each part's searchable text, found by the conversation's one
// occurrence search (so numbers agree with find's), numbered across the parts in order and
// moved onto the displayed text: a hit that spans a list marker covers the marker. One empty
// list per part when there is no request or its query is empty. Pure; any thread.
[[nodiscard]] QList<QList<ProseMatch>> perPart(const ProseDocument& document,
                                                const std::optional<ProseFindRequest>& find);

// The scroll id of one occurrence inside a prose text: the anchor id, "@" and the number.
[[nodiscard]] QString anchorName(const QString& anchorID, int occurrence);

} // namespace ProseMatches

} // namespace orvane
