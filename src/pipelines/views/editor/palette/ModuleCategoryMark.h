#pragma once

#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QWidget>

namespace orvane {

// The painted symbol of a module category, the one its palette section, step cards and the
// step inspector show.
[[nodiscard]] kit::Symbol moduleCategorySymbol(const QString& category);

// A category's symbol of `glyph` pixels, centred at the top of a box `width` pixels wide.
// Main thread only.
class ModuleCategoryMark final : public QWidget {
    Q_OBJECT
public:
    ModuleCategoryMark(const QString& category, int glyph, int width, kit::ThemeColor color, QWidget* parent = nullptr);

    [[nodiscard]] kit::Symbol symbol() const { return m_symbol; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::Symbol m_symbol;
    int m_glyph;
    kit::ThemeColor m_color;
};

} // namespace orvane
