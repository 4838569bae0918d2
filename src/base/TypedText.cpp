#include "base/TypedText.h"

#include <algorithm>

namespace orvane {

bool TypedText::isControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7f && u <= 0x9f);
}

bool TypedText::holdsControl(QStringView text)
{
    return std::ranges::any_of(text, &TypedText::isControl);
}

QString TypedText::withoutControls(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (!isControl(c))
            kept.append(c);
    }
    return kept;
}

} // namespace orvane
