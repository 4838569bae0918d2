#pragma once

#include <QChar>
#include <QSet>
#include <QString>

#include <optional>

class QApplication;
class QMenu;

namespace orvane::kit {

// Alt letters for menus built by hand (right-click menus, a button's pop-up), in whatever
// language their words are: the menu bar's menus carry letters of their own in each language.

// The letter a menu text marks with "&" ("&&" shows an ampersand and marks nothing), lower case.
[[nodiscard]] std::optional<QChar> menuLetterOf(const QString& text);
// The text with a letter of its own marked: the first letter of a word not in `taken`, else any
// letter not in it. A text that marks one already, or has no free letter, stays as it is.
// `taken` gains the letter.
[[nodiscard]] QString withMenuLetter(const QString& text, QSet<QChar>& taken);
// Each item of the menu that marks no letter gets one no other item of it marks.
void giveMenuLetters(QMenu& menu);
// From now on every menu of the application gets its letters as it shows. Main thread only.
void installMenuLetters(QApplication& app);

} // namespace orvane::kit
