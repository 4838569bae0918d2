/*
 * Measures each newline-separated line unwrapped and derives the height from the width this gives.
 */
#include "kit/WrappingLabel.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace orvane::kit {

WrappingLabel::WrappingLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

QSize WrappingLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    for (const QString& line : text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QMargins margins = contentsMargins();
    // Rounding up and the extra pixel keep a fractional advance from wrapping the last word: 80.3
    // gives 82 before margins.
    const int width = std::min(int(std::ceil(widest)) + 1 + margins.left() + margins.right() + 2 * margin(), maximumWidth());
    return {width, heightForWidth(width)};
}

} // namespace orvane::kit
