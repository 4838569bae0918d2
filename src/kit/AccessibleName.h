#pragma once

#include <QString>

class QAbstractButton;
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

// The words a screen reader says for a tooltip: its plain text, on one line.
[[nodiscard]] QString toolTipWords(const QString& toolTip);

} // namespace orvane::kit
