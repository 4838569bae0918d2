/*
 * Checks that text packed into a smaller form still reads, compares and tests as blank just like
 * the QString it came from. The tests set a value from a QString, call pack(), which may leave the
 * text as it was, and compare the result with the QString or with other values in either form. An
 * append or an assignment from a QString gives an unpacked value and must leave copies made
 * earlier untouched.
 */
#include "model/common/PackedText.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(PackedText, PackedReadsBackAsTheSameText)
{
    struct Case {
        const char* name;
        QString text;
        bool packs;
    };
    // Packing pays only where UTF-8 is shorter than UTF-16. The dash and arrow case is 29 code
    // units, so 58 bytes, against 27 + 3 + 3 = 33 bytes in UTF-8.
    const Case cases[] = {
        {"ascii prose", QStringLiteral("## Step 1\n\nThe *cart* total, see `Cart::total`.\n"), true},
        {"mostly ascii with a dash and an arrow", QStringLiteral(u"Done \u2014 the tests pass \u2192 merge"), true},
        {"an emoji among ascii", QStringLiteral(u"Shipped \U0001F680 to the store"), true},
        // Cyrillic takes two bytes a letter in UTF-8 as in UTF-16: nothing to gain.
        {"cyrillic", QStringLiteral(u"\u0413\u043e\u0442\u043e\u0432\u043e"), false},
        // A lone surrogate has no UTF-8: it would come back as a replacement character.
        {"a lone surrogate", QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd"), false},
        {"empty", QString(), false},
    };
    for (const Case& c : cases) {
        PackedText text = c.text;
        // Never packed, so the comparisons below also meet one packed and one wide operand, in
        // both orders.
        const PackedText wide = c.text;
        text.pack();
        EXPECT_EQ(text.isPacked(), c.packs) << c.name;
        EXPECT_EQ(text.toString(), c.text) << c.name;
        EXPECT_EQ(QString(text), c.text) << c.name;
        EXPECT_EQ(text.toUtf8(), c.text.toUtf8()) << c.name;
        EXPECT_EQ(text.isEmpty(), c.text.isEmpty()) << c.name;
        EXPECT_TRUE(text == c.text) << c.name;
        EXPECT_TRUE(text == wide && wide == text) << c.name;
        PackedText other = c.text;
        other.pack();
        EXPECT_TRUE(text == other) << c.name;
        EXPECT_FALSE(text == QString(c.text + QStringLiteral("!"))) << c.name;
    }
}

TEST(PackedText, DifferentTextsDifferInEveryForm)
{
    // The two have the same length and differ only in the case of the last letter, so neither a
    // length check nor a caseless comparison would pass here.
    PackedText a = QStringLiteral("first answer");
    PackedText b = QStringLiteral("first answeR");
    EXPECT_FALSE(a == b);
    a.pack();
    EXPECT_FALSE(a == b);
    b.pack();
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == QStringLiteral("first answeR"));
    EXPECT_FALSE(a == PackedText());
}

TEST(PackedText, AChangeUnpacksOnlyThatCopy)
{
    PackedText text = QStringLiteral("The lines are summed");
    text.pack();
    const PackedText copy = text;
    text += QStringLiteral(", then taxed");
    EXPECT_FALSE(text.isPacked());
    EXPECT_EQ(text.toString(), QStringLiteral("The lines are summed, then taxed"));
    EXPECT_TRUE(copy.isPacked());
    EXPECT_EQ(copy.toString(), QStringLiteral("The lines are summed"));

    PackedText replaced = copy;
    replaced = QStringLiteral("other");
    EXPECT_FALSE(replaced.isPacked());
    EXPECT_EQ(replaced, QStringLiteral("other"));
}

TEST(PackedText, BlankAsTrimmingSeesIt)
{
    // trimmed() counts U+00A0 and U+2028 as space, and neither is a single byte in UTF-8, so a
    // check that looked only for ASCII spaces would get the third case wrong.
    const QString cases[] = {QString(), QStringLiteral(" \n\t"), QStringLiteral(u"\u00a0 \u2028"), QStringLiteral("x"),
                             QStringLiteral(u"  \u00e9  ")};
    for (const QString& c : cases) {
        PackedText text = c;
        EXPECT_EQ(text.isBlank(), c.trimmed().isEmpty()) << c.toStdString();
        text.pack();
        EXPECT_EQ(text.isBlank(), c.trimmed().isEmpty()) << c.toStdString();
    }
}

} // namespace
} // namespace orvane
