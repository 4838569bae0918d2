#include "ProseTestSupport.h"

#include "prose/views/LinkedSource.h"
#include "prose/views/ProseMatches.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

QList<ProseMatch> matchesOf(const QString& markdown, const std::optional<ProseFindRequest>& find)
{
    const auto doc = ProseDocument::build(markdown, {}, ProseAppearance::Light);
    const auto all = ProseMatches::perPart(*doc, find);
    EXPECT_EQ(all.size(), doc->parts().size());
    return all.isEmpty() ? QList<ProseMatch>{} : all.first();
}

TEST(proseMatches, NoRequestOrEmptyQueryGivesOneEmptyListPerPart)
{
    const auto doc = ProseDocument::build("alpha beta alpha", {}, ProseAppearance::Light);
    for (const std::optional<ProseFindRequest>& find :
         {std::optional<ProseFindRequest>{}, std::optional<ProseFindRequest>{ProseFindRequest{"", "a", 0}}}) {
        const auto all = ProseMatches::perPart(*doc, find);
        ASSERT_EQ(all.size(), 1);
        EXPECT_TRUE(all.first().isEmpty());
    }
    const auto empty = ProseDocument::build("", {}, ProseAppearance::Light);
    EXPECT_TRUE(ProseMatches::perPart(*empty, ProseFindRequest{"x", "", 0}).isEmpty());
}

TEST(proseMatches, NumbersHitsInOrderIgnoringCaseAndFlagsOnlyTheActiveOne)
{
    struct Case {
        const char* query;
        std::optional<int> active;
        QList<ProseMatch> expected;
    };
    // "Alpha alpha ALPHA": three hits whatever their case, never overlapping.
    const Case cases[] = {
        {"alpha", 1, {{0, 5, 0, false}, {6, 5, 1, true}, {12, 5, 2, false}}},
        {"ALPHA", std::nullopt, {{0, 5, 0, false}, {6, 5, 1, false}, {12, 5, 2, false}}},
        {"aa", 0, {}},
        {"a", 5, {{0, 1, 0, false}, {4, 1, 1, false}, {6, 1, 2, false}, {10, 1, 3, false}, {12, 1, 4, false},
                  {16, 1, 5, true}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesOf("Alpha alpha ALPHA", ProseFindRequest{c.query, "", c.active}), c.expected) << c.query;
}

TEST(proseMatches, AHitAcrossAListMarkerCoversTheMarker)
{
    const auto doc = ProseDocument::build("- one\n- two", {}, ProseAppearance::Light);
    const ProseTextSegment& segment = *doc->parts().first().segment;
    const auto matches = ProseMatches::perPart(*doc, ProseFindRequest{"one\ntwo", "", std::nullopt}).first();
    ASSERT_EQ(matches.size(), 1);
    // The range in the shown text runs from "one" through "two", the second bullet inside.
    const QString shown = segment.text().mid(matches[0].start, matches[0].length);
    EXPECT_TRUE(shown.startsWith("one")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("two")) << shown.toStdString();
    EXPECT_EQ(segment.copyText(matches[0].start, matches[0].start + matches[0].length), QString("one\n• two"));
}

TEST(proseMatches, AnchorNamesEndInTheOccurrence)
{
    EXPECT_EQ(ProseMatches::anchorName("find.block.X.b1", 3), QString("find.block.X.b1@3"));
}

// The linked-text memo on a clock the test moves.
struct MemoHarness {
    std::chrono::steady_clock::time_point now{};
    int links = 0;
    LinkedSource source{[this] { return now; }, [this](const QString& text, const QStringList& roots) {
                            ++links;
                            return text + "|" + roots.join(",");
                        }};
};

TEST(proseLinkedSource, ReusesALinkedTextForTenSecondsWithoutRenewingIt)
{
    MemoHarness h;
    EXPECT_EQ(h.source.linked("see /a", {"/r"}), QString("see /a|/r"));
    h.now += std::chrono::milliseconds(9999);
    EXPECT_EQ(h.source.linked("see /a", {"/r"}), QString("see /a|/r"));
    EXPECT_EQ(h.links, 1);
    // The hit at 9.999 s did not renew it: at 10 s it is linked again.
    h.now += std::chrono::milliseconds(1);
    (void)h.source.linked("see /a", {"/r"});
    EXPECT_EQ(h.links, 2);
    // Roots count in order and unaltered.
    (void)h.source.linked("see /a", {"/r/"});
    (void)h.source.linked("see /a", {"/s", "/r"});
    (void)h.source.linked("see /a", {"/r", "/s"});
    EXPECT_EQ(h.links, 5);
}

TEST(proseLinkedSource, AtSixHundredOldEntriesGoAndAFullFreshMemoIsEmptied)
{
    MemoHarness h;
    for (int i = 0; i < 300; ++i)
        (void)h.source.linked(QString::number(i), {"/r"});
    h.now += std::chrono::seconds(10);
    for (int i = 300; i < 600; ++i)
        (void)h.source.linked(QString::number(i), {"/r"});
    ASSERT_EQ(h.source.size(), 600);
    (void)h.source.linked("new", {"/r"});
    EXPECT_EQ(h.source.size(), 301);

    MemoHarness fresh;
    for (int i = 0; i < 600; ++i)
        (void)fresh.source.linked(QString::number(i), {"/r"});
    (void)fresh.source.linked("new", {"/r"});
    EXPECT_EQ(fresh.source.size(), 1);
    fresh.links = 0;
    (void)fresh.source.linked("new", {"/r"});
    EXPECT_EQ(fresh.links, 0);
}

} // namespace
} // namespace orvane
