#pragma once

#include "dispatch/cards/TaskCardFacts.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"

#include <QString>

#include <optional>

class QLabel;
class QLayout;
class QWidget;

namespace orvane::cardlook {

// The kit's symbol for an SF Symbol name, or the nearest one it draws; none when it has none.
[[nodiscard]] std::optional<kit::Symbol> kitSymbol(const QString& name);
[[nodiscard]] kit::ThemeColor tint(CardTone tone);
[[nodiscard]] kit::ThemeColor wash(CardTone tone);

// The colours the cards use beyond the state hues.
[[nodiscard]] const kit::ThemeColor& secondaryGrey();
[[nodiscard]] const kit::ThemeColor& mutedText();
[[nodiscard]] const kit::ThemeColor& accentGreen();

// A plain, wrapping label in a theme colour.
[[nodiscard]] QLabel* text(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color,
                           QWidget* parent);
// The card's surface and hairline.
[[nodiscard]] QWidget* hairline(QWidget* parent);
// A section: `content` padded by the insets, after a hairline.
[[nodiscard]] QWidget* section(QWidget* content, int horizontal, int vertical, QWidget* parent,
                               bool withHairline = true);
// "&" doubled, so a text from outside never makes a mnemonic.
[[nodiscard]] QString buttonText(const QString& text);

} // namespace orvane::cardlook
