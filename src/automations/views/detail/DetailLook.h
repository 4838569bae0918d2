#pragma once

#include "automations/presentation/AutomationPresentation.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QLabel>
#include <QString>

#include <optional>

namespace orvane {

// How the automation screens draw what the presentation names: its colours as the kit's
// theme colours, its symbol names as the kit's painted symbols (none where the kit draws no
// such glyph), and labels that show record text as written.
namespace detaillook {

[[nodiscard]] kit::ThemeColor color(AutomationColor color);
[[nodiscard]] std::optional<kit::Symbol> symbol(const QString& systemImage);

} // namespace detaillook

// A label that shows its text as written (never as markup: names, briefs, summaries and watch
// errors come from records and outside), in a pixel-sized font and a theme colour that
// follows light and dark.
class DetailLabel final : public QLabel {
    Q_OBJECT
public:
    DetailLabel(qreal pixels, QFont::Weight weight, kit::ThemeColor color, QWidget* parent = nullptr);

    void setColor(kit::ThemeColor color);
    // A tooltip showing `text` as written.
    void setPlainToolTip(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();
    kit::ThemeColor m_color;
    bool m_restyling = false;
};

// One of the kit's painted symbols in a theme colour, centred in a square of `side`.
class SymbolMark final : public QWidget {
    Q_OBJECT
public:
    SymbolMark(kit::Symbol symbol, int side, int glyph, kit::ThemeColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    kit::Symbol m_symbol;
    int m_glyph;
    kit::ThemeColor m_color;
};

} // namespace orvane
