/*
 * Runs a table of Markdown samples through ProseDocument::build and compares the result with text
 * written out by hand. A row gives the displayed text with its markers and the searchable text
 * without them, and may pin how offsets in the searchable text map to document positions. A sample
 * that yields text must come out as one part, whose segment is then checked against its own clone
 * and, through attributedIndex, character by character. The table becomes one gtest case per row,
 * named after the row.
 */
#include "ProseTestSupport.h"

#include "prose/ProseDocument.h"

#include <gtest/gtest.h>

#include <QTextDocument>

namespace orvane {
namespace {

struct Golden {
    const char* name;
    const char* markdown;
    const char* marked;      // displayed text, markers as ⟦copy⟧, cell breaks as ⇥
    const char* searchable;
    std::vector<std::pair<qsizetype, qsizetype>> indexes {}; // searchable offset -> document position
};

// Lists a case by its name; by default its bytes, addresses included, would name the test.
void PrintTo(const Golden& c, std::ostream* os) { *os << c.name; }

// Where indexes are given they show what markers cost. In "tight bullets" a marker fills positions
// 0 to 2, so searchable offset 0 is position 3, the line break is 4, and "b" comes after a second
// marker at 8. In "thematic break" the rule takes position 4, which has no searchable offset, so
// offset 4 lands on 5.
const Golden kGoldens[] = {
    { "two paragraphs", "one\n\ntwo", "one\ntwo", "one\ntwo", { { 0, 0 }, { 4, 4 } } },
    { "empty", "", "", "" },
    { "only reference definitions", "[a]: /x\n[b]: /y\n", "", "" },
    { "heading then paragraph", "text\n\n# Title\n\nafter", "text\nTitle\nafter", "text\nTitle\nafter" },
    { "level five heading", "##### Five\n\n##### Six", "Five\nSix", "Five\nSix" },
    { "tight bullets", "- a\n- b\n- c", "⟦• ⟧a\n⟦• ⟧b\n⟦• ⟧c", "a\nb\nc", { { 0, 3 }, { 1, 4 }, { 2, 8 } } },
    { "nested bullets", "- a\n  - b\n    - c\n      - d",
      "⟦• ⟧a\n⟦    ◦ ⟧b\n⟦        ▪ ⟧c\n⟦            ▪ ⟧d", "a\nb\nc\nd" },
    { "ordered from 98", "98. a\n99. b\n100. c", "⟦98. ⟧a\n⟦99. ⟧b\n⟦100. ⟧c", "a\nb\nc" },
    { "task list", "- [x] done\n- [ ] open\n- plain", "⟦☑ ⟧done\n⟦☐ ⟧open\n⟦☐ ⟧plain", "done\nopen\nplain" },
    { "ordered task list", "1. [x] done\n2. open", "⟦☑ ⟧done\n⟦☐ ⟧open", "done\nopen" },
    { "item starting with code", "- ```\n  code\n  ```", "⟦• ⟧\ncode⟦⟧", "\ncode" },
    { "empty item", "-\n- b", "⟦• ⟧\n⟦• ⟧b", "\nb" },
    { "table with missing cell", "| a | b |\n|---|---|\n| c |\n| d | e |",
      "⟦⟧a⇥b\nc⇥ \nd⇥e⟦⟧", "a\tb\nc\t \nd\te" },
    { "table after paragraph", "p\n\n| a | b |\n|---|---|\n| c | d |\n\nq", "p\na⇥b\nc⇥d\nq", "p\na\tb\nc\td\nq" },
    { "thematic break", "one\n\n***\n\ntwo", "one\n⟦⟧\ntwo", "one\n\ntwo", { { 3, 3 }, { 4, 5 }, { 5, 6 } } },
    { "html block shown as text", "<div>\nhi\n</div>", "<div>\nhi\n</div>", "<div>\nhi\n</div>" },
    { "inline html as text", "a <u>b</u> c", "a <u>b</u> c", "a <u>b</u> c" },
    { "br tag", "a<br>\n  b\n\nc<BR />\nd", "a\nb\nc\nd", "a\nb\nc\nd" },
    { "hard break", "a  \nb", "a\nb", "a\nb" },
    { "quote", "> quoted\n\nafter", "⟦⟧quoted\nafter", "quoted\nafter" },
    { "code block first", "```\nx\ny\n```\n\nz", "⟦⟧x\ny\nz", "x\ny\nz" },
    { "tilde fence", "p\n\n~~~\n`a`\n~~~", "p\n`a`⟦⟧", "p\n`a`" },
    { "image alt text", "![alt *em* text](https://example.com/a.png)", "⟦alt  text⟧", "" },
    { "image without alt", "![](https://example.com/pics/a.png)", "⟦a.png⟧", "" },
    { "unmatched backtick", "a ` b", "a ` b", "a ` b" },
    { "link", "[site](https://example.com) and `code`", "site and code", "site and code" },
    { "strike", "~~gone~~ kept", "gone kept", "gone kept" },
    { "nested quote", "> a\n>\n> > b\n\nc", "⟦⟧a\nb⟦⟧\nc", "a\nb\nc" },
    { "quote holding a list and code", "> - x\n>\n>   ```\n>   y\n>   ```", "⟦⟧⟦• ⟧x\ny⟦⟧", "x\ny" },
    { "table in a list item", "- | a | b |\n  |---|---|\n  | c | d |", "⟦• ⟧\na⇥b\nc⇥d⟦⟧", "\na\tb\nc\td" },
    { "two codes in a row", "```\na\n```\n```\nb\n```", "⟦⟧a\n⟦⟧b⟦⟧", "a\nb" },
    { "empty heading between", "a\n\n#\n\nb", "a\n\nb", "a\n\nb" },
    { "rule then code", "***\n```\nx\n```", "⟦⟧⟦⟧\n⟦⟧x⟦⟧", "\nx" },
};

class proseGolden : public ::testing::TestWithParam<Golden> {};

TEST_P(proseGolden, MatchesTheWrittenDocument)
{
    const Golden& g = GetParam();
    const auto document = ProseDocument::build(QString::fromUtf8(g.markdown), {}, ProseAppearance::Light);
    // A row without marked text expects no parts at all; returning here keeps parts().first()
    // below from running on an empty list.
    if (QString::fromUtf8(g.marked).isEmpty()) {
        EXPECT_TRUE(document->parts().isEmpty());
        EXPECT_EQ(document->displayed(), QString());
        return;
    }
    ASSERT_EQ(document->parts().size(), 1);
    const ProseTextSegment& segment = *document->parts().first().segment;
    EXPECT_EQ(test::markedText(segment), QString::fromUtf8(g.marked)) << g.name;
    EXPECT_EQ(segment.searchable(), QString::fromUtf8(g.searchable)) << g.name;
    // With a single part, the document's displayed text and that part's searchable text are the
    // same string, so markers are left out of both.
    EXPECT_EQ(document->displayed(), segment.searchable());
    // The displayed characters are the document's own, position for position.
    const auto clone = segment.cloneDocument();
    // QTextDocument counts the final paragraph separator as a character, hence the minus one.
    EXPECT_EQ(clone->characterCount() - 1, segment.text().size()) << g.name;
    for (const auto& [offset, position] : g.indexes)
        EXPECT_EQ(segment.attributedIndex(offset), position) << g.name << " offset " << offset;
    // Every searchable character maps onto the same character of the document.
    const QString& out = segment.text();
    // Runs for every row, so the mapping is covered even where the row lists no indexes.
    for (qsizetype i = 0; i < segment.searchable().size(); ++i) {
        const qsizetype at = segment.attributedIndex(i);
        // Must stop the test rather than just record a failure, because out.at(at) below needs a
        // position within the text.
        ASSERT_LT(at, out.size()) << g.name;
        const QChar expected = segment.searchable().at(i);
        // A cell break is a tab in the searchable text but not in the document's own text, so it
        // is recognised by its position in cellBreaks() and read as a tab before comparing.
        const QChar shown = segment.cellBreaks().contains(at) ? QChar(u'\t') : out.at(at);
        EXPECT_EQ(shown, expected) << g.name << " offset " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, proseGolden, ::testing::ValuesIn(kGoldens),
                         [](const auto& info) {
                             std::string n;
                             // gtest accepts only letters, digits and underscores here, so "two
                             // paragraphs" becomes "two_paragraphs". Names must stay distinct
                             // after this replacement, since gtest rejects duplicates. The cast
                             // matters because std::isalnum is undefined for negative char values.
                             for (const char c : std::string(info.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

} // namespace
} // namespace orvane
