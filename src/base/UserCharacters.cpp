#include "base/UserCharacters.h"

#include <QTextBoundaryFinder>

namespace orvane {

namespace {

// The code-unit length of the first `count` characters, or -1 when the text has no more
// than `count` characters.
qsizetype cutPosition(const QString& text, qsizetype count)
{
    // Every character is at least one code unit: a short text can never be too long.
    if (text.size() <= count)
        return -1;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype position = 0;
    while (seen < count) {
        const qsizetype next = clusters.toNextBoundary();
        if (next < 0 || next >= text.size())
            return -1;
        position = next;
        ++seen;
    }
    return position < text.size() ? position : -1;
}

} // namespace

QString UserCharacters::head(const QString& text, qsizetype count)
{
    if (count <= 0)
        return {};
    const qsizetype cut = cutPosition(text, count);
    return cut < 0 ? text : text.left(cut);
}

bool UserCharacters::exceeds(const QString& text, qsizetype count)
{
    if (count < 0)
        return true;
    if (count == 0)
        return !text.isEmpty();
    return cutPosition(text, count) >= 0;
}

QString UserCharacters::capped(const QString& text, qsizetype count, QStringView mark)
{
    if (!exceeds(text, count))
        return text;
    return head(text, count).append(mark);
}

QString UserCharacters::headAtWord(const QString& text, qsizetype count)
{
    if (count <= 0)
        return {};
    const qsizetype cut = cutPosition(text, count);
    if (cut < 0)
        return text;
    // The text goes on in a blank: the head ends with a whole word already.
    if (text.at(cut).isSpace())
        return text.left(cut).trimmed();
    qsizetype blank = cut;
    while (blank > 0 && !text.at(blank - 1).isSpace())
        --blank;
    if (blank > 0 && !text.left(blank).trimmed().isEmpty())
        return text.left(blank).trimmed();
    // One long word (a path, an address): its last edge inside the head.
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(cut);
    while (words.toPreviousBoundary() > 0) {
        const qsizetype edge = words.position();
        if (words.boundaryReasons() & QTextBoundaryFinder::EndOfItem)
            return text.left(edge).trimmed();
    }
    return text.left(cut);
}

qsizetype UserCharacters::count(const QString& text)
{
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (clusters.toNextBoundary() > 0)
        ++n;
    return n;
}

QStringList UserCharacters::split(QStringView text)
{
    QStringList out;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text.toString());
    qsizetype start = 0;
    for (qsizetype next = clusters.toNextBoundary(); next >= 0; next = clusters.toNextBoundary()) {
        if (next > start)
            out.append(text.mid(start, next - start).toString());
        start = next;
    }
    return out;
}

} // namespace orvane
