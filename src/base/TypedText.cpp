#include "base/TypedText.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orvane {

namespace {

// Inclusive ranges refused wherever they stand; the engine's table is the same.
constexpr std::array<std::pair<char32_t, char32_t>, 15> kInvisible{{
    {0x00AD, 0x00AD},   // soft hyphen
    {0x061C, 0x061C},   // Arabic letter mark
    {0x180E, 0x180E},   // Mongolian vowel separator
    {0x200B, 0x200B},   // zero width space
    {0x200E, 0x200F},   // left-to-right and right-to-left marks
    {0x202A, 0x202E},   // embeddings and overrides
    {0x2060, 0x206F},   // word joiner, invisible operators, isolates, deprecated format characters
    {0xE000, 0xF8FF},   // private use
    {0xFEFF, 0xFEFF},   // zero width no-break space (a byte order mark inside text)
    {0xFFF9, 0xFFFB},   // interlinear annotation
    {0x13430, 0x1343F}, // Egyptian hieroglyph format controls
    {0x1BCA0, 0x1BCA3}, // shorthand format controls
    {0x1D173, 0x1D17A}, // musical symbol format controls
    {0xE0000, 0xE007F}, // tags
    {0xF0000, 0x10FFFF}, // supplementary private use
}};

bool variationSelector(char32_t c)
{
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

// Calls `each(code point, index, length)` for every code point; a lone surrogate is one.
template <typename Each>
void codePoints(QStringView text, Each each)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (!each(QChar::surrogateToUcs4(c, text[i + 1]), i, 2))
                return;
            i += 2;
        } else {
            if (!each(char32_t(c.unicode()), i, 1))
                return;
            ++i;
        }
    }
}

} // namespace

bool TypedText::isControl(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7f && u <= 0x9f);
}

bool TypedText::holdsControl(QStringView text)
{
    return std::ranges::any_of(text, &TypedText::isControl);
}

bool TypedText::isInvisible(char32_t c)
{
    return std::ranges::any_of(kInvisible, [c](const auto& range) { return c >= range.first && c <= range.second; });
}

std::optional<char32_t> TypedText::firstInvisible(QStringView text)
{
    std::optional<char32_t> found;
    char32_t previous = 0;
    codePoints(text, [&](char32_t c, qsizetype, qsizetype) {
        if (isInvisible(c) || (variationSelector(c) && variationSelector(previous))) {
            found = c;
            return false;
        }
        previous = c;
        return true;
    });
    return found;
}

QString TypedText::withoutHidden(QStringView text)
{
    QString kept;
    kept.reserve(text.size());
    char32_t previous = 0;
    codePoints(text, [&](char32_t c, qsizetype at, qsizetype length) {
        // Controls go first, as the engine drops them before the rest.
        if (length == 1 && isControl(text[at]))
            return true;
        if (!isInvisible(c) && !(variationSelector(c) && variationSelector(previous)))
            kept.append(text.sliced(at, length));
        previous = c;
        return true;
    });
    return kept;
}

QString TypedText::codeName(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace orvane
