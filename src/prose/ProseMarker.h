#pragma once

#include <QList>
#include <QString>

namespace orvane {

// A run of a prose document that is decoration rather than text: list markers, rules,
// images, and the document's own frame characters where no line break stands. Copying writes
// `copy` in its place; find never sees it. Positions are positions of the QTextDocument.
struct ProseMarker {
    qsizetype start = 0;
    qsizetype length = 0;
    QString copy;

    [[nodiscard]] qsizetype end() const { return start + length; }
    bool operator==(const ProseMarker&) const = default;
};

// The character format property that carries a marker's copy text on its run.
inline constexpr int kProseMarkerProperty = 0x100000 + 10;

} // namespace orvane
