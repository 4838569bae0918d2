/*
 * Checks a text search that ignores case but respects whole characters as a reader sees them. A
 * table of cases runs through one parameterised test that compares the ranges found with those
 * expected, and a last test ties count() and contains() to the same matches. Ranges are a start
 * and a length in UTF-16 code units of the searched text, not of the query.
 */
#include "model/common/TextOccurrences.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::u;

// One row of the table. The expected ranges are in text order, and an empty list means no match.
struct Case {
    const char* name;
    QString text;
    QString query;
    std::vector<TextRange> expected;
};

// Lists a case by its name; by default its bytes, addresses included, would name the test.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TextOccurrencesCases : public ::testing::TestWithParam<Case> {};

TEST_P(TextOccurrencesCases, FindsTheSameMatchesEverywhere)
{
    const Case& c = GetParam();
    EXPECT_EQ(TextOccurrences::ranges(c.text, c.query), c.expected) << c.name;
}

// The same letter in two spellings, one code unit against two. They must find each other, and the
// length reported is that of the spelling in the text: searching the four units of the composed
// word in the combining one gives {0, 5}.
const QString kEAcute = u("\u00E9");
const QString kECombining = u("e\u0301");
// A family emoji: four people joined by zero-width joiners, eleven code units.
const QString kFamily = u("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466");

// Case folding can change lengths: "STRASSE" is matched whole by the six units of its sharp s
// spelling, giving {0, 7}. A match may not begin or end inside a character, so "cafe" is not found
// where a combining accent follows the e, nor "\r" within "\r\n". After a match the search goes on
// behind it, so "aaa" holds "aa" once.
INSTANTIATE_TEST_SUITE_P(
    Corpus, TextOccurrencesCases,
    ::testing::Values(
        Case{"case", u("Build and BUILD and build"), u("build"), {{0, 5}, {10, 5}, {20, 5}}},
        Case{"upper query", u("build"), u("BUILD"), {{0, 5}}},
        Case{"accents kept", u("r\u00E9sum\u00E9"), u("resume"), {}},
        Case{"plain letter in accented", u("r\u00E9sum\u00E9"), u("e"), {}},
        Case{"accented query", u("R\u00C9SUM\u00C9"), u("r\u00E9sum\u00E9"), {{0, 6}}},
        Case{"composed finds combining", u("caf") + kECombining, u("caf") + kEAcute, {{0, 5}}},
        Case{"combining finds composed", u("caf") + kEAcute, u("CAF") + kECombining, {{0, 4}}},
        Case{"no half of a combining pair", u("caf") + kECombining, u("cafe"), {}},
        Case{"Ukrainian yi", u("\u0407\u0436\u0430 \u0457\u0436\u0430"), u("\u0457\u0436\u0430"), {{0, 3}, {4, 3}}},
        Case{"Ukrainian ghe", u("\u0490\u0430\u043D\u043E\u043A \u0491\u0430\u043D\u043E\u043A"), u("\u0491"),
             {{0, 1}, {6, 1}}},
        Case{"ghe is not ge", u("\u0490\u0430\u043D\u043E\u043A"), u("\u0433"), {}},
        Case{"sharp s finds SS", u("STRASSE"), u("stra\u00DFe"), {{0, 7}}},
        Case{"SS finds sharp s", u("Stra\u00DFe"), u("STRASSE"), {{0, 6}}},
        Case{"half of a sharp s", u("Stra\u00DFe"), u("stras"), {}},
        Case{"dotted capital I", u("\u0130stanbul"), u("i\u0307stanbul"), {{0, 8}}},
        Case{"dotted capital I is not i", u("\u0130stanbul"), u("istanbul"), {}},
        Case{"surrogate pair", u("a\U0001F600b\U0001F600"), u("\U0001F600"), {{1, 2}, {4, 2}}},
        Case{"emoji sequence whole", u("x") + kFamily + u("y"), kFamily, {{1, 11}}},
        Case{"no part of an emoji sequence", u("x") + kFamily, u("\U0001F468"), {}},
        Case{"non-overlapping four", u("aaaa"), u("aa"), {{0, 2}, {2, 2}}},
        Case{"non-overlapping three", u("aaa"), u("aa"), {{0, 2}}},
        Case{"empty query", u("text"), QString(), {}},
        Case{"empty text", QString(), u("a"), {}},
        Case{"crlf is one character", u("a\r\nb"), u("\r"), {}},
        Case{"markup literal", u("<b>&amp;</b>"), u("<B>"), {{0, 3}}}));

TEST(TextOccurrences, CountAndContainsFollowRanges)
{
    // Overlapping matches would make three.
    EXPECT_EQ(TextOccurrences::count(u("aaaa"), u("aa")), 2);
    EXPECT_TRUE(TextOccurrences::contains(u("Build"), u("BUILD")));
    // An empty query is found nowhere, unlike with QString::contains, which finds it in every
    // text.
    EXPECT_FALSE(TextOccurrences::contains(u("Build"), QString()));
}

} // namespace
} // namespace orvane
