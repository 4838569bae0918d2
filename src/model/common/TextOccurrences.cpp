#include "model/common/TextOccurrences.h"

#include <QTextBoundaryFinder>

namespace orvane {
namespace {

// Qt folds case one character to one character; these are the full foldings that grow a
// character (Unicode CaseFolding.txt, status F, Latin and ligatures), so "ß" finds "SS".
struct FullFold {
    char16_t from;
    const char16_t* to;
};
constexpr FullFold kFullFolds[] = {
    {u'\u00DF', u"ss"},           {u'\u0130', u"i\u0307"},      {u'\u0149', u"\u02BCn"},
    {u'\u01F0', u"j\u030C"},      {u'\u0587', u"\u0565\u0582"}, {u'\u1E96', u"h\u0331"},
    {u'\u1E97', u"t\u0308"},      {u'\u1E98', u"w\u030A"},      {u'\u1E99', u"y\u030A"},
    {u'\u1E9A', u"a\u02BE"},      {u'\u1E9E', u"ss"},           {u'\uFB00', u"ff"},
    {u'\uFB01', u"fi"},           {u'\uFB02', u"fl"},           {u'\uFB03', u"ffi"},
    {u'\uFB04', u"ffl"},          {u'\uFB05', u"st"},           {u'\uFB06', u"st"},
};

QString foldCase(const QString& text)
{
    QString folded = text.toCaseFolded();
    bool grows = false;
    for (const QChar c : folded) {
        for (const FullFold& f : kFullFolds)
            grows = grows || c.unicode() == f.from;
    }
    if (!grows)
        return folded;
    QString out;
    out.reserve(folded.size() + 4);
    for (const QChar c : folded) {
        const FullFold* hit = nullptr;
        for (const FullFold& f : kFullFolds) {
            if (c.unicode() == f.from)
                hit = &f;
        }
        if (hit)
            out += QString::fromUtf16(hit->to);
        else
            out += c;
    }
    return out;
}

// Normal form C of the case folded normal form C: the comparison form of one user character.
QString comparable(QStringView piece)
{
    if (piece.size() == 1 && piece.front().unicode() < 0x80) {
        const char16_t c = piece.front().unicode();
        return QString(QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c));
    }
    return foldCase(piece.toString().normalized(QString::NormalizationForm_C)).normalized(QString::NormalizationForm_C);
}

// The whole text in comparison form, with each folded code unit's user character.
struct Folded {
    QString text;
    std::vector<qsizetype> pieceOf;   // folded index -> piece number
    std::vector<qsizetype> foldedAt;  // piece number -> first folded index (one extra at the end)
    std::vector<qsizetype> originalAt; // piece number -> start in the original (one extra at the end)
};

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

Folded fold(const QString& text)
{
    Folded f;
    f.text.reserve(text.size());
    auto addPiece = [&](qsizetype from, qsizetype to) {
        const qsizetype piece = qsizetype(f.originalAt.size());
        f.originalAt.push_back(from);
        f.foldedAt.push_back(f.text.size());
        const QString c = comparable(QStringView(text).sliced(from, to - from));
        f.text += c;
        f.pieceOf.insert(f.pieceOf.end(), size_t(c.size()), piece);
    };
    if (isAscii(text)) {
        // Every ASCII character but CR LF is a user character of its own.
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype end = (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? i + 2 : i + 1;
            addPiece(i, end);
            i = end;
        }
    } else {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
        qsizetype from = 0;
        for (qsizetype to = finder.toNextBoundary(); to != -1; to = finder.toNextBoundary()) {
            if (to > from)
                addPiece(from, to);
            from = to;
        }
    }
    f.originalAt.push_back(text.size());
    f.foldedAt.push_back(f.text.size());
    return f;
}

QString foldQuery(const QString& query)
{
    return foldCase(query.normalized(QString::NormalizationForm_C)).normalized(QString::NormalizationForm_C);
}

} // namespace

std::vector<TextRange> TextOccurrences::ranges(const QString& text, const QString& query)
{
    std::vector<TextRange> found;
    if (text.isEmpty() || query.isEmpty())
        return found;
    const QString needle = foldQuery(query);
    if (needle.isEmpty())
        return found;
    const Folded f = fold(text);
    qsizetype from = 0;
    while (from < f.text.size()) {
        const qsizetype at = f.text.indexOf(needle, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        const qsizetype end = at + needle.size();
        const qsizetype first = f.pieceOf[size_t(at)];
        const qsizetype last = f.pieceOf[size_t(end - 1)];
        // A match that takes only part of a user character is no match.
        if (f.foldedAt[size_t(first)] != at || f.foldedAt[size_t(last + 1)] != end) {
            from = at + 1;
            continue;
        }
        const qsizetype start = f.originalAt[size_t(first)];
        found.push_back({start, f.originalAt[size_t(last + 1)] - start});
        from = end;
    }
    return found;
}

qsizetype TextOccurrences::count(const QString& text, const QString& query)
{
    return qsizetype(ranges(text, query).size());
}

bool TextOccurrences::contains(const QString& text, const QString& query)
{
    return !ranges(text, query).empty();
}

} // namespace orvane
