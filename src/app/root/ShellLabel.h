#pragma once

#include "kit/ElidedLabel.h"

namespace orvane::app {

// A label of the window frame: always plain text (names from users and agents are shown
// as written), a pixel-sized font and a theme colour that follows light and dark. It keeps
// its whole width unless given an elide mode (`setElideMode`), as titles that must stay on
// one line are.
class ShellLabel final : public kit::ElidedLabel {
    Q_OBJECT
public:
    ShellLabel(qreal pixels, QFont::Weight weight, kit::ThemeColor color, QWidget* parent = nullptr);
};

} // namespace orvane::app
