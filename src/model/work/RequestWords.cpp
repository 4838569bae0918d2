/*
 * Cuts a text into lower-case words and numbers their clauses, so that terms and negations can be
 * looked up without crossing a clause border. The constructor fills three lists of equal length
 * that share one index: words, the gaps before them and clause numbers. The other members only
 * read these lists, and both term matching and negation depend on `sameClause`.
 */
#include "model/work/RequestWords.h"

#include <QTextBoundaryFinder>

#include <array>

namespace orvane {

namespace {

constexpr std::array kNegations{
    u"не",     u"ні",      u"нет",   u"ни",    u"нічого", u"ничего",  u"ніколи", u"никогда",
    u"not",    u"no",      u"non",   u"never", u"nothing", u"nope",   u"dont",
};

// Words that contrast what follows with what went before: each begins a clause of its own.
constexpr std::array kContrasts{
    u"but", u"however", u"instead", u"але", u"проте", u"однак", u"зате", u"а", u"но", u"однако", u"зато",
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
        // Joins a surrogate pair into one code point first, since neither half counts as a letter
        // by itself.
        if (QChar::isHighSurrogate(code) && i + 1 < segment.size() && segment.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(segment.at(i), segment.at(i + 1));
            ++i;
        }
        if (QChar::isLetterOrNumber(code))
            return true;
    }
    return false;
}

// Punctuation that ends a clause; a hyphen does only with space beside it (" - ").
bool endsClause(QStringView gap)
{
    static const QString kBreaks = QStringLiteral(",;:.!?\u2026()[]{}\u2014\u2013\n\u3002\uff0c");
    bool hyphen = false;
    bool space = false;
    for (const QChar c : gap) {
        if (kBreaks.contains(c))
            return true;
        hyphen = hyphen || c == u'-';
        space = space || c.isSpace();
    }
    return hyphen && space;
}

} // namespace

bool RequestWords::isNegation(QStringView word)
{
    if (contains(kNegations, word))
        return true;
    // The word boundaries keep an apostrophe between letters inside the word, so "isn't" arrives
    // whole, in any of three spellings.
    return word.endsWith(u"n't") || word.endsWith(u"n\u2019t") || word.endsWith(u"n\u02bct");
}

RequestWords::RequestWords(const QString& text)
{
    const QString lower = text.toLower();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, lower);
    qsizetype start = 0;
    qsizetype gapStart = 0;
    int clause = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        const QStringView segment = QStringView(lower).mid(start, end - start);
        if (hasLetterOrDigit(segment)) {
            const QString word = segment.toString();
            const QStringView gap = QStringView(lower).mid(gapStart, start - gapStart);
            // "Done? No, later" gives clauses 0, 1 and 2 with the gaps "", "? " and ", ". The
            // first word never opens a new clause, and ", but" raises the number once, not twice.
            if (!m_words.isEmpty() && (endsClause(gap) || contains(kContrasts, word)))
                ++clause;
            m_words.append(word);
            m_gaps.append(gap.toString());
            m_clauses.push_back(clause);
            gapStart = end;
        }
        start = end;
    }
}

bool RequestWords::matchesAt(qsizetype index, QStringView term, Ending ending) const
{
    // With the ending Stem, "not urg" matches "not urgent" but not "not, urgent", where the comma
    // parts the clauses. A term that would run past the last word doesn't match.
    const auto parts = term.split(u' ');
    if (index < 0 || index + parts.size() > m_words.size())
        return false;
    for (qsizetype j = 0; j < parts.size(); ++j) {
        const QString& word = m_words.at(index + j);
        const bool last = j + 1 == parts.size();
        const bool ok = (last && ending == Ending::Stem) ? word.startsWith(parts.at(j)) : word == parts.at(j);
        if (!ok || !sameClause(index, index + j))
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
    for (qsizetype i = index - 1; i >= 0 && sameClause(i, index); --i) {
        if (isNegation(m_words.at(i)))
            return true;
    }
    return false;
}

bool RequestWords::sameClause(qsizetype first, qsizetype second) const
{
    // Both indexes must name existing words; `at` throws for one out of range.
    return m_clauses.at(first) == m_clauses.at(second);
}

QStringView RequestWords::gapBefore(qsizetype index) const
{
    // The view points into `m_gaps`, so it must not outlive this object.
    return m_gaps.at(index);
}

} // namespace orvane
