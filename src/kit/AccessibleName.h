#pragma once

#include <QString>

class QAbstractButton;
class QComboBox;
class QWidget;

namespace orvane::kit {

// Keeps the widget's accessible name on its tooltip's words (rich text read as plain), so a
// control that shows only a glyph is not heard as a bare "button". A name the caller gives
// of its own is kept, and so is a button's text. Main thread only.
void nameFromToolTip(QWidget* widget);

// Makes assistive technologies hear the button, a row or a plate with its content laid into
// it, as a button named by the words its labels show, read whenever asked (a label's text
// changes without telling the button); by its tooltip when it shows no words, which
// otherwise describes it. A glyph button inside it is a control of its own and names
// itself. A name given with setAccessibleName wins. Main thread only.
void nameByShownWords(QAbstractButton* button);

// Makes assistive technologies hear the checkable button as a tab (named by its text),
// selected while it is checked: one of a row of buttons that switch the page below them.
// Main thread only.
void hearAsTab(QAbstractButton* button);

// Makes assistive technologies hear the menu by the name it is given (its label's words) and
// its choice as its value: Qt names a menu by its choice here, so a row of them reads as a
// list of values. Without a name it is heard by its choice. Main thread only.
void nameByLabel(QComboBox* menu);

// The words of a control's labels as one name: a sentence's end is followed by a space, other
// words by a comma.
[[nodiscard]] QString joinedWords(const QStringList& words);

// The words a screen reader says for a tooltip: its plain text, on one line.
[[nodiscard]] QString toolTipWords(const QString& toolTip);

} // namespace orvane::kit
