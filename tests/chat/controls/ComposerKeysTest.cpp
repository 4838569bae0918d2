/*
 * Checks two independent rules of the composer's editor: which key presses are meant for the
 * autocomplete menu, and how tall the editor becomes for a given text height. Both are tables of
 * inputs and expected results passed to static functions, so no widget or application object is
 * needed.
 */
#include "chat/controls/ComposerAutocompleteKey.h"

#include <QtCore/qnamespace.h>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using K = ComposerAutocompleteKey;
using M = ComposerKeys::LineBreakModifier;
using C = ComposerKeys::Composition;

TEST(ComposerKeys, MapsKeysInTheOrderOfTheRules)
{
    struct Case {
        int key;
        M modifier;
        C composition;
        std::optional<K> expected;
    };
    // The modifier matters only for Return and Enter: Tab completes whether it is held or not. Qt
    // reports Shift+Tab as Key_Backtab, hence its own row.
    const Case cases[] = {
        {Qt::Key_Return, M::Up, C::Composing, std::nullopt}, // the input method commits first
        {Qt::Key_Up, M::Up, C::Composing, std::nullopt},
        {Qt::Key_Return, M::Held, C::None, std::nullopt}, // a line break, never the menu
        {Qt::Key_Enter, M::Held, C::None, std::nullopt},
        {Qt::Key_Return, M::Up, C::None, K::Complete},
        {Qt::Key_Enter, M::Up, C::None, K::Complete}, // keypad Enter counts as Return
        {Qt::Key_Tab, M::Up, C::None, K::Complete},
        {Qt::Key_Tab, M::Held, C::None, K::Complete},
        {Qt::Key_Backtab, M::Held, C::None, K::Complete},
        {Qt::Key_Escape, M::Held, C::None, K::Dismiss},
        {Qt::Key_Down, M::Up, C::None, K::Next},
        {Qt::Key_Up, M::Held, C::None, K::Previous},
        {Qt::Key_A, M::Up, C::None, std::nullopt},
        {Qt::Key_Left, M::Up, C::None, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposerKeys::forKey(c.key, c.modifier, c.composition), c.expected) << std::hex << c.key;
}

TEST(EditorHeight, GrowsFromOneLineToTheCapThenScrolls)
{
    struct Case {
        double used;
        EditorHeight::Fit expected;
    };
    // The height is the used height plus 4, rounded up and kept between 24 and 164: 20.2 becomes
    // 24.2 and then 25. Scrolling starts only past the cap, so 160 fits exactly while 160.5
    // scrolls.
    const Case cases[] = {
        {0, {24, false}},      {17, {24, false}},    {20.2, {25, false}}, // the next whole pixel
        {80, {84, false}},     {160, {164, false}},  {160.5, {164, true}},
        {5000, {164, true}},   {-3, {24, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditorHeight::fit(c.used), c.expected) << c.used;
    // A difference of exactly half a pixel does not count as a move; it has to be larger.
    EXPECT_FALSE(EditorHeight::moved(24, 24.5));
    EXPECT_TRUE(EditorHeight::moved(24, 24.51));
}

} // namespace
} // namespace orvane::test
