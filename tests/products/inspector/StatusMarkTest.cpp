#include "products/inspector/StatusMark.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Marks are dropped in one pass in table order, each only as a whole character as the reader
// sees it; after a mark only blanks are trimmed.
TEST(StatusMarkTest, DropsLeadingMarksInTableOrderAsWholeCharacters)
{
    struct Case {
        const char* name;
        QString in;
        QString out;
    };
    const Case cases[] = {
        {"cross with spaces and a break", QStringLiteral("  \u274C  failed\n"), QStringLiteral("failed")},
        {"waste basket", QStringLiteral("\U0001F5D1 gone"), QStringLiteral("gone")},
        {"warning keeps the break before line two", QStringLiteral("\u26A0\uFE0F\nsecond"), QStringLiteral("\nsecond")},
        {"warning without its selector stays", QStringLiteral("\u26A0 careful"), QStringLiteral("\u26A0 careful")},
        {"only a mark", QStringLiteral("\u23F8"), QString()},
        {"cross then warning: both", QStringLiteral("\u274C \u26A0\uFE0F both"), QStringLiteral("both")},
        {"warning then cross: the cross stays", QStringLiteral("\u26A0\uFE0F \u274C x"), QStringLiteral("\u274C x")},
        {"a tab after the mark is a blank", QStringLiteral("\U0001F6AB\tblocked"), QStringLiteral("blocked")},
        // The pause sign with its emoji selector is another character than the bare sign.
        {"pause joined to its selector stays", QStringLiteral("\u23F8\uFE0F paused"), QStringLiteral("\u23F8\uFE0F paused")},
        {"cross joined to a combining mark stays", QStringLiteral("\u274C\u0301 x"), QStringLiteral("\u274C\u0301 x")},
        {"no mark", QStringLiteral(" plain text "), QStringLiteral("plain text")},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stripStatusMark(c.in), c.out) << c.name;
}

} // namespace
} // namespace orvane::test
