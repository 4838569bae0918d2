#include "base/Blanks.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(Blanks, TrimsSpaceSeparatorsAndTabsButKeepsLineBreaks)
{
    const struct {
        const char16_t* given;
        const char16_t* expected;
    } cases[] = {
        {u"", u""},
        {u" \t ", u""},
        {u"\t a b \u00A0", u"a b"},          // no-break space
        {u"\u2003word\u3000", u"word"},       // em space, ideographic space
        {u"\n a \n", u"\n a \n"},             // a line break is not a blank
        {u" \u200Bx\u200B ", u"\u200Bx\u200B"}, // zero-width space is a format character
    };
    for (const auto& c : cases)
        EXPECT_EQ(Blanks::trimmed(QStringView(c.given)), QString::fromUtf16(c.expected)) << QString::fromUtf16(c.given).toStdString();
}

} // namespace
} // namespace orvane
