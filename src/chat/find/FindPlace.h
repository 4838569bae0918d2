#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// One place where the find query occurs in a conversation.
struct FindPlace {
    // `Range`: the occurrence with that number (from 0) in the searched text; `Whole`: the
    // place stands for all occurrences of the searched text (a question, a consult block).
    struct Mark {
        enum class Kind { Range, Whole };
        Kind kind = Kind::Whole;
        int occurrence = 0;

        [[nodiscard]] static Mark range(int occurrence) { return {Kind::Range, occurrence}; }
        [[nodiscard]] static Mark whole() { return {Kind::Whole, 0}; }
        [[nodiscard]] bool isRange() const { return kind == Kind::Range; }
        // Two whole marks are equal whatever `occurrence` holds.
        bool operator==(const Mark& other) const
        {
            return kind == other.kind && (kind == Kind::Whole || occurrence == other.occurrence);
        }
    };

    QUuid entryID;
    // Absent for the entry's own text and for a whole entry; "explain" for its explanation.
    std::optional<QString> blockID;
    Mark mark;
    int mentions = 1;
    // The place lies in a view folded by default that opens while the place is active.
    bool opensBlock = false;
    // The occurrence lies in rendered markdown: its scroll target is inside the prose view.
    bool inProse = false;

    // "find.block.<ENTRY>.<block>" or "find.entry.<ENTRY>": the scroll id of the row or block.
    [[nodiscard]] QString anchorID() const;
    // The anchor id, plus "#<n>" for a range place.
    [[nodiscard]] QString id() const;
    // Inside rendered markdown: the anchor id, "@" and the occurrence number.
    [[nodiscard]] static QString proseAnchorID(const QString& anchorID, int occurrence);
    [[nodiscard]] static QString entryAnchorID(const QUuid& entryID);
    [[nodiscard]] static QString blockAnchorID(const QUuid& entryID, const QString& blockID);

    bool operator==(const FindPlace&) const = default;
};

// The block id of an entry's explanation row.
inline const QString kExplainBlockID = QStringLiteral("explain");

} // namespace orvane
