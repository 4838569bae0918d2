#pragma once

#include "prose/ProseDocument.h"

#include <QString>

#include <ostream>

QT_BEGIN_NAMESPACE
// Readable failures: the text itself, not its bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace orvane::test {

// The displayed characters with the document's own characters made visible: "{" and "}"
// open and close a frame, "¶" ends an empty block the writer did not write.
inline QString visibleText(const QString& out)
{
    QString s;
    for (const QChar c : out) {
        if (c.unicode() == 0xFDD0)
            s += u'{';
        else if (c.unicode() == 0xFDD1)
            s += u'}';
        else if (c == QChar::ParagraphSeparator)
            s += u'¶';
        else if (c == QChar::ObjectReplacementCharacter)
            s += u'▣';
        else
            s += c;
    }
    return s;
}

// The displayed text with each marker run written as ⟦copy text⟧ and each cell break as ⇥.
inline QString markedText(const ProseTextSegment& segment)
{
    const QString& out = segment.text();
    QString s;
    qsizetype next = 0;
    const QList<ProseMarker>& markers = segment.markers();
    for (qsizetype i = 0; i < out.size();) {
        if (next < markers.size() && markers.at(next).start == i) {
            s += u'⟦' + markers.at(next).copy + u'⟧';
            i = markers.at(next).end();
            ++next;
            continue;
        }
        s += segment.cellBreaks().contains(i) ? QStringLiteral("⇥") : visibleText(out.mid(i, 1));
        ++i;
    }
    return s;
}

} // namespace orvane::test
