/*
 * Turns a find query into highlight ranges, one list for each part in part order, so a list can be
 * looked up by its part's index. Each part is searched on its own, which means no hit crosses from
 * one part into the next, and its hits are then mapped from searchable to displayed positions.
 */
#include "prose/views/ProseMatches.h"

#include "model/common/TextOccurrences.h"

namespace orvane::ProseMatches {

QList<QList<ProseMatch>> perPart(const ProseDocument& document, const std::optional<ProseFindRequest>& find)
{
    QList<QList<ProseMatch>> out;
    out.reserve(document.parts().size());
    if (!find || find->query.isEmpty()) {
        for (qsizetype i = 0; i < document.parts().size(); ++i)
            out.append(QList<ProseMatch>{});
        return out;
    }
    int running = 0;
    for (const ProseDocument::Part& part : document.parts()) {
        QList<ProseMatch> matches;
        const ProseTextSegment& segment = *part.segment;
        const std::vector<TextRange> ranges = TextOccurrences::ranges(segment.searchable(), find->query);
        int index = 0;
        for (const TextRange& range : ranges) {
            ProseMatch match;
            match.start = segment.attributedIndex(range.start);
            // An empty range has no last unit to map, so its length stays 0.
            if (range.length > 0) {
                // The end is the mapped last unit, so markers inside the hit are covered.
                const qsizetype last = segment.attributedIndex(range.start + range.length - 1);
                match.length = last - match.start + 1;
            }
            // Numbers go on from the earlier parts: after a first part with two hits, the next
            // part's hits are 2, 3 and so on.
            match.occurrence = running + index;
            match.isActive = find->activeOccurrence && *find->activeOccurrence == match.occurrence;
            matches.append(match);
            ++index;
        }
        running += index;
        out.append(matches);
    }
    return out;
}

QString anchorName(const QString& anchorID, int occurrence)
{
    return anchorID + u'@' + QString::number(occurrence);
}

} // namespace orvane::ProseMatches
