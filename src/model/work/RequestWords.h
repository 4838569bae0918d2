#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace orvane {

// The words of a user's request, lower-cased, for the work-item readers. Words are found with
// the Unicode word boundaries, so a term can only match at the start of a word ("ten" is not
// found in "content", "сім" not in "всім").
class RequestWords final {
public:
    // How the last word of a term matches: as the whole word, or as the start of a word (a stem).
    enum class Ending { Whole, Stem };

    explicit RequestWords(const QString& text);

    [[nodiscard]] const QStringList& words() const { return m_words; }

    // Whether the term (words separated by single spaces, lower case) begins at word `index`;
    // every word of it but the last must match whole.
    [[nodiscard]] bool matchesAt(qsizetype index, QStringView term, Ending ending) const;
    // Every word index at which the term begins.
    [[nodiscard]] std::vector<qsizetype> find(QStringView term, Ending ending) const;

    // A negation ("не", "ні", "нет", "not", "no", "never", "don't", ...) stands right before word
    // `index`, or with one filler word between ("not so urgent", "не в понеділок").
    [[nodiscard]] bool negatedAt(qsizetype index) const;

private:
    QStringList m_words;
};

} // namespace orvane
