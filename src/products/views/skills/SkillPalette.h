/*
 * Gives the skill views one set of theme colours, text sizes and a label maker. Each colour is a
 * function-local static, built on first call and returned by reference for the rest of the run;
 * callers resolve it with now() at the moment they need a plain colour.
 */
#pragma once

#include "kit/Theme.h"

#include <QFont>
#include <QLabel>

// The colours and labels of the skill views, light value first.
namespace orvane::skillpalette {

inline const kit::ThemeColor& amber()
{
    static const auto c = kit::ThemeColor::adaptive(0x8A4E12, 0xE8A35D);
    return c;
}
inline const kit::ThemeColor& amberBanner()
{
    static const auto c = kit::ThemeColor::adaptive(0x8A4E12, 0xE8A35D, 0.10);
    return c;
}
inline const kit::ThemeColor& quietGrey()
{
    static const auto c = kit::ThemeColor::adaptive(0x7C7C84, 0x7C7C83);
    return c;
}
inline const kit::ThemeColor& textGrey()
{
    static const auto c = kit::ThemeColor::adaptive(0x626268, 0xB5B5BB);
    return c;
}
inline const kit::ThemeColor& mutedGrey()
{
    static const auto c = kit::ThemeColor::adaptive(0x64646B, 0x92929A);
    return c;
}
inline const kit::ThemeColor& hairline()
{
    static const auto c = kit::ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075);
    return c;
}

constexpr qreal kSmall = 9.5;
constexpr qreal kBody = 11;
constexpr qreal kTitle = 11.5;

// A label that shows its text as given, never as markup.
inline QLabel* label(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Set before the text, so Qt's automatic format detection does not act on names containing
    // tags.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(kit::fonts::themeFont(pixels, weight));
    QPalette p = l->palette();
    // The colour is resolved once, here; the label keeps it until its palette is set again.
    p.setColor(QPalette::WindowText, color.now());
    l->setPalette(p);
    return l;
}

} // namespace orvane::skillpalette
