#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace orvane {

// The words of a user's request, lower-cased, for the work-item readers. Words are found with
// the Unicode word boundaries, so a term can only match at the start of a word ("ten" is not
// found in "content", "сім" not in "всім").
//
// The words fall into clauses: punctuation between two words (",", ";", ":", ".", "!", "?",
// brackets, a dash) or a contrasting "but", "але", "но", "а" begins a new one. A negation
// reaches to the end of its clause and never into the next, so a standalone "No," answering
// something else leaves what follows it alone.
class RequestWords final {
public:
    // How the last word of a term matches: as the whole word, or as the start of a word (a stem).
    enum class Ending { Whole, Stem };

    explicit RequestWords(const QString& text);

    [[nodiscard]] const QStringList& words() const { return m_words; }

    // Whether the term (words separated by single spaces, lower case) begins at word `index`,
    // all of it in one clause; every word of it but the last must match whole.
    [[nodiscard]] bool matchesAt(qsizetype index, QStringView term, Ending ending) const;
    // Every word index at which the term begins.
    [[nodiscard]] std::vector<qsizetype> find(QStringView term, Ending ending) const;

    // A negation stands anywhere before word `index` in its clause ("not so urgent", "не то щоб
    // терміново", "nothing urgent").
    [[nodiscard]] bool negatedAt(qsizetype index) const;
    [[nodiscard]] bool sameClause(qsizetype first, qsizetype second) const;
    // The text between word `index` and the word before it (or the text's start).
    [[nodiscard]] QStringView gapBefore(qsizetype index) const;

    // The one list of negating words ("не", "ні", "нет", "not", "no", "never", "nothing",
    // "нічого", any "...n't", ...), for every reader of free text. `word` is lower case.
    [[nodiscard]] static bool isNegation(QStringView word);

private:
    QStringList m_words;
    QStringList m_gaps;
    std::vector<int> m_clauses;
};

} // namespace orvane
