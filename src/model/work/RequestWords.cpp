#include "model/work/RequestWords.h"

#include <QTextBoundaryFinder>

#include <array>

namespace orvane {

namespace {

constexpr std::array kNegations{
    u"не", u"ні", u"нет", u"без", u"not", u"no", u"non", u"never", u"without",
    u"don't", u"don\u2019t", u"dont", u"doesn't", u"doesn\u2019t", u"isn't", u"isn\u2019t", u"aren't", u"aren\u2019t",
};

// Words that may stand between a negation and what it negates.
constexpr std::array kFillers{
    u"so", u"very", u"too", u"that", u"a", u"an", u"the", u"on", u"by", u"in", u"for", u"until", u"till",
    u"дуже", u"так", u"надто", u"занадто", u"такий", u"така", u"таке", u"в", u"у", u"до", u"на", u"к", u"во",
    u"очень", u"слишком", u"такой", u"такая", u"такое",
};

template <std::size_t N>
bool contains(const std::array<const char16_t*, N>& list, QStringView word)
{
    for (const char16_t* entry : list) {
        if (word == QStringView(entry))
            return true;
    }
    return false;
}

bool hasLetterOrDigit(QStringView segment)
{
    for (qsizetype i = 0; i < segment.size(); ++i) {
        char32_t code = segment.at(i).unicode();
        if (QChar::isHighSurrogate(code) && i + 1 < segment.size() && segment.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(segment.at(i), segment.at(i + 1));
            ++i;
        }
        if (QChar::isLetterOrNumber(code))
            return true;
    }
    return false;
}

} // namespace

RequestWords::RequestWords(const QString& text)
{
    const QString lower = text.toLower();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, lower);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QStringView segment = QStringView(lower).mid(start, end - start);
        if (hasLetterOrDigit(segment))
            m_words.append(segment.toString());
        start = end;
    }
}

bool RequestWords::matchesAt(qsizetype index, QStringView term, Ending ending) const
{
    const auto parts = term.split(u' ');
    if (index < 0 || index + parts.size() > m_words.size())
        return false;
    for (qsizetype j = 0; j < parts.size(); ++j) {
        const QString& word = m_words.at(index + j);
        const bool last = j + 1 == parts.size();
        const bool ok = (last && ending == Ending::Stem) ? word.startsWith(parts.at(j)) : word == parts.at(j);
        if (!ok)
            return false;
    }
    return true;
}

std::vector<qsizetype> RequestWords::find(QStringView term, Ending ending) const
{
    std::vector<qsizetype> found;
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        if (matchesAt(i, term, ending))
            found.push_back(i);
    }
    return found;
}

bool RequestWords::negatedAt(qsizetype index) const
{
    if (index >= 1 && contains(kNegations, m_words.at(index - 1)))
        return true;
    return index >= 2 && contains(kFillers, m_words.at(index - 1)) && contains(kNegations, m_words.at(index - 2));
}

} // namespace orvane
