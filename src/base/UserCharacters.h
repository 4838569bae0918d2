#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace orvane {

// Counting and cutting text by the characters a reader sees (extended grapheme clusters),
// so a cap never splits an accented letter, an emoji or a surrogate pair.
class UserCharacters final {
public:
    // The first `count` characters of `text`; the whole text when it has no more.
    [[nodiscard]] static QString head(const QString& text, qsizetype count);
    // True when `text` has more than `count` characters.
    [[nodiscard]] static bool exceeds(const QString& text, qsizetype count);
    // `text` when it has at most `count` characters, else its first `count` characters
    // followed by `mark`.
    [[nodiscard]] static QString capped(const QString& text, qsizetype count, QStringView mark);
    // `text` when it has at most `count` characters, else its first `count` characters cut
    // back to the end of the last whole word among them: at a blank when there is one, else
    // at a word's edge, trailing blanks dropped; a first word longer than `count` is cut at
    // `count`. A subject or title cut this way never ends inside a word.
    [[nodiscard]] static QString headAtWord(const QString& text, qsizetype count);
    // How many characters `text` has.
    [[nodiscard]] static qsizetype count(const QString& text);
    // The text cut into its characters, in order; joined they give the text back.
    [[nodiscard]] static QStringList split(QStringView text);
};

} // namespace orvane
