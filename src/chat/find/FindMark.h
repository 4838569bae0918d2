#pragma once

#include "chat/find/FindSession.h"
#include "model/common/TextOccurrences.h"

#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// How a view that stands for a whole place is outlined.
enum class FindHighlightState { None, Matched, Active };

// One occurrence to mark in a shown text; the views give it its colours.
struct MarkedRange {
    TextRange range;
    bool active = false;
    bool operator==(const MarkedRange&) const = default;
};

// What the entry and block views of a conversation need to highlight: the query and the
// active place. The empty mark highlights nothing. Safe from any thread (a value).
struct FindMark {
    QString query;
    std::optional<QUuid> activeEntryID;
    std::optional<QString> activeBlockID;
    // Set only when the active place is one occurrence of a range.
    std::optional<int> activeOccurrence;

    // Whether the find bar shows.
    enum class Find { Hidden, Shown };
    // The mark of the session's active place while find is shown, else the empty mark.
    [[nodiscard]] static FindMark of(const FindSession& session, Find find);

    // True only for a non-empty query whose active place is this entry and block (two absent
    // block ids are equal; absent and present differ).
    [[nodiscard]] bool isActive(const QUuid& entryID, const std::optional<QString>& blockID) const;
    [[nodiscard]] FindHighlightState highlight(const QString& text, const QUuid& entryID,
                                               const std::optional<QString>& blockID) const;
    // Every occurrence of the query in the text, the active one flagged; none when the
    // query is empty or does not occur. The text itself is never changed, so what an agent
    // wrote stays plain text.
    [[nodiscard]] std::optional<std::vector<MarkedRange>>
    highlightedRanges(const QString& text, const QUuid& entryID, const std::optional<QString>& blockID) const;

    bool operator==(const FindMark&) const = default;
};

// The find request a markdown view hands to the prose view.
struct ProseFind {
    QString query;
    QString displayed;
    QUuid entryID;
    std::optional<QString> blockID;
    std::optional<int> activeOccurrence;

    // Only for a known entry, a non-empty query that occurs in the displayed text.
    [[nodiscard]] static std::optional<ProseFind> make(const FindMark& mark, const QString& displayed,
                                                       const std::optional<QUuid>& entryID,
                                                       const std::optional<QString>& blockID);

    bool operator==(const ProseFind&) const = default;
};

} // namespace orvane
