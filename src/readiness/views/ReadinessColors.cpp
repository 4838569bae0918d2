/*
 * Each function returns a reference to a colour built on its first call and kept until the program
 * ends, so callers may hold on to the reference. The language guarantees a single initialisation
 * even when first calls coincide.
 */
#include "readiness/views/ReadinessColors.h"

namespace orvane::readinessColors {

const kit::ThemeColor& primaryText()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0x202023, 0xF2F2F3);
    return color;
}
const kit::ThemeColor& secondaryText()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0x64646B, 0x92929A);
    return color;
}
const kit::ThemeColor& noteText()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0x626268, 0xB5B5BB);
    return color;
}
const kit::ThemeColor& faint()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0x7C7C84, 0x7C7C83);
    return color;
}
const kit::ThemeColor& amber()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0x8A4E12, 0xE8A45D);
    return color;
}
const kit::ThemeColor& amberTint()
{
    // Repeats the two base values of amber(), each with its own factor, so a change to the amber
    // has to be made in both functions.
    static const kit::ThemeColor color = kit::ThemeColor::perAppearance(0x8A4E12, 0.09, 0xE8A45D, 0.13);
    return color;
}
const kit::ThemeColor& green()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0x1F6B41, 0x69C58C);
    return color;
}
const kit::ThemeColor& red()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0xA83B36, 0xEF7770);
    return color;
}
const kit::ThemeColor& cardSurface()
{
    static const kit::ThemeColor color = kit::ThemeColor::adaptive(0xFFFFFF, 0x242426);
    return color;
}
const kit::ThemeColor& hairline()
{
    // Black for the light appearance and white for the dark, with the same factor, so the line
    // stands out from either card surface.
    static const kit::ThemeColor color = kit::ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075);
    return color;
}

} // namespace orvane::readinessColors
