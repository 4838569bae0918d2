/*
 * Checks how a query becomes an ordered list of places in the entries of a conversation, and how
 * the two memos used on the way behave. The kind and blocks of an entry decide which text is
 * searched, and Markdown goes through DisplayedTextMemo first, so that matches are counted in the
 * text as displayed. EntryPlacesMemo keeps the places of an entry and gives them back only while
 * the entry, the query and the explanation are all unchanged. The fixture gives its
 * DisplayedTextMemo a small markup stripper as renderer; one test compares the shared memo with
 * ProseDocument instead.
 */
#include "chat/find/ConversationFind.h"
#include "chat/find/DisplayedTextMemo.h"
#include "chat/find/EntryPlacesMemo.h"

#include "prose/ProseDocument.h"

#include "FindTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::u;
using findtest::block;
using findtest::entry;
using Kind = ConversationEntry::Kind;
using BKind = ConversationBlock::Kind;
using Mark = FindPlace::Mark;

class ConversationFindTest : public ::testing::Test {
protected:
    // A memo constructed without a renderer returns Markdown as written, so the stripper must be
    // passed here for the expectations on displayed text to hold.
    DisplayedTextMemo displayed{findtest::stripMarkup};
    EntryPlacesMemo memo;

    // Calls entryPlaces directly and so goes past `memo`; tests that need the memo use places(),
    // lookup() or store().
    std::vector<FindPlace> placesOf(const ConversationEntry& e, const QString& query,
                                    std::optional<QString> explained = std::nullopt)
    {
        return ConversationFind::entryPlaces(e, query, explained, displayed);
    }
};

// One row per entry or block kind: which text is searched, and the places it yields.
TEST_F(ConversationFindTest, PlacesPerKind)
{
    // The tuple holds, in order, the block id, the mark, the number of mentions, whether the place
    // opens its block, and whether it lies in prose.
    struct Row {
        const char* name;
        ConversationEntry e;
        std::vector<std::tuple<std::optional<QString>, Mark, int, bool, bool>> expected;
    };
    const QString q = u("ready");
    std::vector<Row> rows;
    // Displayed as "ready and ready", which gives two places. The number in a range counts
    // occurrences, not characters: the second match is range(1) although it starts at character
    // 10.
    rows.push_back({"foreman markdown text, as displayed", entry(Kind::Foreman, u("**ready** and ready")),
                    {{std::nullopt, Mark::range(0), 1, false, true}, {std::nullopt, Mark::range(1), 1, false, true}}});
    rows.push_back({"codex without blocks", entry(Kind::Codex, u("ready")), {{std::nullopt, Mark::range(0), 1, false, true}}});
    rows.push_back({"user text is raw", entry(Kind::User, u("**ready**")), {{std::nullopt, Mark::range(0), 1, false, false}}});
    // The two matches in the entry's own text are not counted once a block has content. The block
    // is Markdown and so counts as prose, unlike plain user text.
    rows.push_back({"user blocks replace the text",
                    entry(Kind::User, u("ready ready"), {block(u("m"), BKind::Markdown, u("`ready`"))}),
                    {{u("m"), Mark::range(0), 1, false, true}}});
    // A block of nothing but white space must not hide the text of its entry.
    rows.push_back({"empty blocks are dropped, text searched",
                    entry(Kind::Foreman, u("ready"), {block(u("m"), BKind::Markdown, u("  \n"))}),
                    {{std::nullopt, Mark::range(0), 1, false, true}}});
    // One match in the text and two in the detail make 1 + 2 = 3 mentions, all on a single place,
    // since a whole mark does not number its matches.
    rows.push_back({"consult: text and detail, one whole place",
                    entry(Kind::Foreman, QString(), {block(u("c"), BKind::Consult, u("ready"), u("ready, ready"))}),
                    {{u("c"), Mark::whole(), 3, true, false}}});
    // The asterisks stay part of the searched text here, yet both words still match and are
    // numbered 0 and 1.
    rows.push_back({"error raw ranges",
                    entry(Kind::Codex, QString(), {block(u("e"), BKind::Error, u("**ready** ready"))}),
                    {{u("e"), Mark::range(0), 1, false, false}, {u("e"), Mark::range(1), 1, false, false}}});
    rows.push_back({"unknown opens its block",
                    entry(Kind::Codex, QString(), {block(u("x"), BKind::Unknown, u("ready"))}),
                    {{u("x"), Mark::range(0), 1, true, false}}});
    rows.push_back({"activity, file and gallery are not searched",
                    entry(Kind::Foreman, QString(),
                          {block(u("a"), BKind::Activity, u("ready"), u("ready")), block(u("f"), BKind::File, u("ready")),
                           block(u("g"), BKind::Gallery, u("ready"))}),
                    {}});
    rows.push_back({"question text", entry(Kind::Question, u("ready? ready!")), {{std::nullopt, Mark::whole(), 2, false, false}}});
    // For an event the `shown` flag alone decides: the same text gives one place with it and none
    // without.
    ConversationEntry shownEvent = entry(Kind::Event, u("ready"));
    shownEvent.shown = true;
    rows.push_back({"shown event", shownEvent, {{std::nullopt, Mark::whole(), 1, false, false}}});
    rows.push_back({"unshown event", entry(Kind::Event, u("ready")), {}});
    rows.push_back({"task", entry(Kind::Task, u("ready")), {}});
    rows.push_back({"report", entry(Kind::Report, u("ready")), {}});
    rows.push_back({"decision", entry(Kind::Decision, u("ready")), {}});

    for (const Row& row : rows) {
        const std::vector<FindPlace> found = placesOf(row.e, q);
        // The sizes must agree before the loop below uses positions in `found` to index
        // `expected`.
        ASSERT_EQ(found.size(), row.expected.size()) << row.name;
        for (size_t i = 0; i < found.size(); ++i) {
            const auto& [blockID, mark, mentions, opens, prose] = row.expected[i];
            EXPECT_EQ(found[i].entryID, row.e.id) << row.name;
            EXPECT_EQ(found[i].blockID, blockID) << row.name << " #" << i;
            EXPECT_EQ(found[i].mark, mark) << row.name << " #" << i;
            EXPECT_EQ(found[i].mentions, mentions) << row.name << " #" << i;
            EXPECT_EQ(found[i].opensBlock, opens) << row.name << " #" << i;
            EXPECT_EQ(found[i].inProse, prose) << row.name << " #" << i;
        }
    }
}

TEST_F(ConversationFindTest, MarkupIsNotSearchedInMarkdown)
{
    const ConversationEntry e = entry(Kind::Foreman, u("**ready**"));
    // The displayed text is just "ready", so a query for the markup itself finds nothing.
    EXPECT_TRUE(placesOf(e, u("**")).empty());
    EXPECT_EQ(placesOf(e, u("ready")).size(), 1u);
}

TEST_F(ConversationFindTest, WithoutARendererMarkdownIsSearchedAsWritten)
{
    DisplayedTextMemo plain;
    EXPECT_EQ(plain.displayed(u("**ready**")), u("**ready**"));
    EXPECT_EQ(ConversationFind::entryPlaces(entry(Kind::Foreman, u("**ready**")), u("ready"), std::nullopt, plain).size(), 1u);
}

// Find must count in the text the prose view shows, or its numbering disagrees with the marks.
TEST_F(ConversationFindTest, TheSharedMemoSearchesWhatTheProseDocumentShows)
{
    const QString markdown = u("# Plan\n\n- **ready** to `ship`\n- [x] tested\n\n| a | b |\n|---|---|\n| 1 | 2 |\n");
    const QString shown = DisplayedTextMemo::shared().displayed(markdown);
    // This equality is the real check; the ones after it make sure that the two sides do not agree
    // merely by both returning the raw Markdown.
    EXPECT_EQ(shown, ProseDocument::displayedText(markdown));
    EXPECT_FALSE(shown.contains(u("**")));
    EXPECT_FALSE(shown.contains(u("|---")));
    EXPECT_TRUE(shown.contains(u("ready to ship")));
}

TEST_F(ConversationFindTest, QuestionWithDecisionSearchesItsRecordNotItsText)
{
    // Four matches in the text against three in the record, so the count of mentions tells which
    // of them was searched.
    ConversationEntry e = entry(Kind::Question, u("plan plan plan plan"));
    DecisionRecord record;
    record.headline = u("Which plan?");
    record.situation = u("The plan is late.");
    DecisionRecord::Item item;
    item.question = u("Keep the plan?");
    record.items.push_back(item);
    e.decision = record;
    // Headline, situation and the questions of the items are joined by line breaks, and each line
    // holds the word once.
    EXPECT_EQ(ConversationFind::findText(e), u("Which plan?\nThe plan is late.\nKeep the plan?"));
    const auto found = placesOf(e, u("plan"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].mentions, 3);
    // QUuid writes its digits in lower case, so the id has to be turned to upper case to match.
    EXPECT_EQ(found[0].id(), u("find.entry.") + e.id.toString(QUuid::WithoutBraces).toUpper());
}

TEST_F(ConversationFindTest, ExplanationPlaceComesLastAndOnlyForSearchedEntries)
{
    ConversationEntry e = entry(Kind::Foreman, u("ready"));
    // The text gives the first place and the explanation the second. The latter is one whole place
    // under a block id of its own, and it opens that block.
    const auto found = placesOf(e, u("ready"), u("ready, as explained"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].blockID, kExplainBlockID);
    EXPECT_EQ(found[1].mark, Mark::whole());
    EXPECT_TRUE(found[1].opensBlock);
    EXPECT_EQ(found[1].anchorID(),
              u("find.block.") + e.id.toString(QUuid::WithoutBraces).toUpper() + u(".explain"));

    // The explanation holds the query here and still yields nothing, because these kinds are not
    // searched at all.
    EXPECT_TRUE(placesOf(entry(Kind::Event, u("x")), u("ready"), u("ready")).empty());
    EXPECT_TRUE(placesOf(entry(Kind::Task, u("x")), u("ready"), u("ready")).empty());
}

TEST_F(ConversationFindTest, PlacesOfTheConversationComeInOrderAndEmptyQueryGivesNone)
{
    const ConversationEntry a = entry(Kind::User, u("one ready"));
    ConversationEntry b = entry(Kind::Foreman, u("ready ready"));
    const QHash<QUuid, QString> explained{{b.id, u("ready")}};
    // One place from the first entry, two from the second and one from its explanation make four.
    // The upper-case query matches lower-case text, and numbering restarts with each entry: the
    // third place is range(1), not range(2).
    const auto found = ConversationFind::places({a, b}, u("READY"), explained, memo, displayed);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].entryID, a.id);
    EXPECT_EQ(found[1].entryID, b.id);
    EXPECT_EQ(found[2].mark, Mark::range(1));
    EXPECT_EQ(found[3].blockID, kExplainBlockID);
    EXPECT_TRUE(ConversationFind::places({a, b}, QString(), explained, memo, displayed).empty());
    EXPECT_TRUE(ConversationFind::places({}, u("ready"), explained, memo, displayed).empty());
}

TEST_F(ConversationFindTest, AGrownEntryIsSearchedAgain)
{
    ConversationEntry e = entry(Kind::Codex, u("ready"));
    EXPECT_EQ(ConversationFind::places({e}, u("ready"), {}, memo, displayed).size(), 1u);
    // The entry keeps its id while its text grows, so a memo that compared ids alone would still
    // answer with one place.
    e.text += u(" and ready");
    EXPECT_EQ(ConversationFind::places({e}, u("ready"), {}, memo, displayed).size(), 2u);
    // Any field counts, not only the text.
    e.turnFinished = true;
    EXPECT_FALSE(memo.lookup(e, u("ready"), std::nullopt).has_value());
}

TEST_F(ConversationFindTest, MemoComparesTheExplanationToo)
{
    const ConversationEntry e = entry(Kind::Foreman, u("ready"));
    // The stored result is an empty list. A lookup must still have a value then, so that
    // "searched, nothing found" differs from "not searched yet".
    memo.store(e, u("ready"), u("old"), {});
    EXPECT_TRUE(memo.lookup(e, u("ready"), u("old")).has_value());
    EXPECT_FALSE(memo.lookup(e, u("ready"), std::nullopt).has_value());
    EXPECT_FALSE(memo.lookup(e, u("ready"), u("new")).has_value());
    EXPECT_FALSE(memo.lookup(e, u("other"), u("old")).has_value());
}

TEST_F(ConversationFindTest, MemosEmptyAtTheirLimit)
{
    const ConversationEntry e = entry(Kind::Foreman, u("x"));
    // A different query each time makes a separate record, although the entry stays the same.
    for (int i = 0; i < EntryPlacesMemo::kLimit; ++i)
        memo.store(e, QString::number(i), std::nullopt, {});
    EXPECT_EQ(memo.size(), 8000);
    // Storing into a full memo empties it whole instead of dropping one record: 8000 become 0,
    // then the new one is added, which leaves 1.
    memo.store(e, u("next"), std::nullopt, {});
    EXPECT_EQ(memo.size(), 1);
    EXPECT_TRUE(memo.lookup(e, u("next"), std::nullopt).has_value());

    for (int i = 0; i < DisplayedTextMemo::kLimit; ++i)
        displayed.store(QString::number(i), QString());
    EXPECT_EQ(displayed.size(), 8000);
    // The text is not in the memo yet, so displayed() renders and stores it, and that store meets
    // the limit in the same way.
    EXPECT_EQ(displayed.displayed(u("**b**")), u("b"));
    EXPECT_EQ(displayed.size(), 1);
}

TEST_F(ConversationFindTest, DisplayedTextsJoinTheNonEmptyOnes)
{
    // displayedText renders its first argument and takes the second as written, so the asterisks
    // around "b" remain; displayedTexts, further down, renders both.
    EXPECT_EQ(displayed.displayedText(u("**a**"), u("**b**")), u("a\n**b**"));
    // An empty text is left out together with its line break, as is an absent one, so no blank
    // line appears.
    EXPECT_EQ(displayed.displayedText(QString(), u("b")), u("b"));
    EXPECT_EQ(displayed.displayedText(u("a"), std::nullopt), u("a"));
    EXPECT_EQ(displayed.displayedTexts(u("**a**"), u("`b`")), u("a\nb"));
    EXPECT_EQ(displayed.displayedTexts(std::nullopt, u("b")), u("b"));
    EXPECT_EQ(displayed.displayedTexts(std::nullopt, std::nullopt), QString());
}

TEST_F(ConversationFindTest, ANewRendererForgetsOldRenderings)
{
    // This call leaves "a" in the memo. The same Markdown is asked for again below, and a
    // rendering kept from before would come back as "a" instead of "**A**".
    EXPECT_EQ(displayed.displayed(u("**a**")), u("a"));
    displayed.setRenderer([](const QString& md) { return md.toUpper(); });
    EXPECT_EQ(displayed.displayed(u("**a**")), u("**A**"));
}

} // namespace
} // namespace orvane
