/*
 * Builds themed text labels, owned by the parent passed in.
 */
#include "kit/PlainLabel.h"

#include "kit/ThemeInk.h"

#include <QLabel>

namespace orvane::kit {

QLabel* plainLabel(const QString& text, qreal pixels, QFont::Weight weight, const ThemeColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // By default a label guesses the format and could render markup found in `text`.
    label->setTextFormat(Qt::PlainText);
    label->setFont(fonts::themeFont(pixels, weight));
    ThemeInk::applyText(label, color);
    return label;
}

} // namespace orvane::kit
