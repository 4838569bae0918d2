#pragma once

#include "kit/Theme.h"

#include <QLabel>

namespace orvane::app {

// A label of the window frame: always plain text (names from users and agents are shown
// as written), a pixel-sized font and a theme colour that follows light and dark.
class ShellLabel final : public QLabel {
    Q_OBJECT
public:
    ShellLabel(qreal pixels, QFont::Weight weight, kit::ThemeColor color, QWidget* parent = nullptr);

    void setColor(kit::ThemeColor color);
    [[nodiscard]] const kit::ThemeColor& color() const { return m_color; }

private:
    void restyle();
    kit::ThemeColor m_color;
};

} // namespace orvane::app
