#include "products/inspector/StatusMark.h"

#include <QTextBoundaryFinder>

namespace orvane {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028)
           || c == QChar(0x2029);
}

// White space other than line breaks, at both ends.
QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).isSpace() && !isLineBreak(text.at(from)))
        ++from;
    while (to > from && text.at(to - 1).isSpace() && !isLineBreak(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

// Whether `text` begins with `mark` as whole grapheme clusters: the mark's end is a cluster
// boundary of the text.
bool beginsWithWhole(const QString& text, const QString& mark)
{
    if (!text.startsWith(mark))
        return false;
    if (text.size() == mark.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(mark.size());
    return finder.isAtBoundary();
}

} // namespace

QString stripStatusMark(const QString& text)
{
    static const QString marks[] = {QStringLiteral("\u274C"), QStringLiteral("\u26A0\uFE0F"), QStringLiteral("\U0001F6AB"),
                                    QStringLiteral("\u23F8"), QStringLiteral("\U0001F5D1")};
    QString out = text.trimmed();
    for (const QString& mark : marks) {
        if (beginsWithWhole(out, mark))
            out = trimBlanks(out.mid(mark.size()));
    }
    return out;
}

} // namespace orvane
