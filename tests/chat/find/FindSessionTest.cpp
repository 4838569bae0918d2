#include "chat/find/FindMark.h"
#include "chat/find/FindSession.h"
#include "chat/find/FoldedByDefault.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::u;
using Mark = FindPlace::Mark;

const QUuid kA = QUuid::fromString(u("{0b6e1d2a-3c4f-4a5b-9c8d-7e6f5a4b3c2d}"));
const QUuid kB = QUuid::fromString(u("{1b6e1d2a-3c4f-4a5b-9c8d-7e6f5a4b3c2d}"));

FindPlace range(const QUuid& e, std::optional<QString> block, int n) { return {e, block, Mark::range(n), 1, false, false}; }
FindPlace whole(const QUuid& e, std::optional<QString> block, int mentions) { return {e, block, Mark::whole(), mentions, true, false}; }

TEST(FindPlace, IdsAndAnchors)
{
    EXPECT_EQ(range(kA, std::nullopt, 2).id(), u("find.entry.0B6E1D2A-3C4F-4A5B-9C8D-7E6F5A4B3C2D#2"));
    EXPECT_EQ(whole(kA, u("tool_1"), 3).id(), u("find.block.0B6E1D2A-3C4F-4A5B-9C8D-7E6F5A4B3C2D.tool_1"));
    EXPECT_EQ(FindPlace::proseAnchorID(range(kA, u("m"), 4).anchorID(), 4),
              u("find.block.0B6E1D2A-3C4F-4A5B-9C8D-7E6F5A4B3C2D.m@4"));
    EXPECT_EQ(Mark::whole(), (Mark{Mark::Kind::Whole, 7}));
    EXPECT_NE(Mark::range(0), Mark::whole());
}

TEST(FindSession, SetPlacesKeepsTheActivePlaceWhileItExists)
{
    FindSession s;
    s.setPlaces({range(kA, std::nullopt, 0), range(kA, std::nullopt, 1), range(kB, std::nullopt, 0)});
    EXPECT_EQ(s.activeID, range(kA, std::nullopt, 0).id());
    s.step(+1);
    s.step(+1);
    EXPECT_EQ(s.activeID, range(kB, std::nullopt, 0).id());
    s.setPlaces({range(kA, std::nullopt, 0), range(kB, std::nullopt, 0)});
    EXPECT_EQ(s.activeID, range(kB, std::nullopt, 0).id());
    s.setPlaces({range(kA, std::nullopt, 0), range(kA, std::nullopt, 1)});
    EXPECT_EQ(s.activeID, range(kA, std::nullopt, 0).id());
    s.setPlaces({});
    EXPECT_FALSE(s.activeID.has_value());
}

TEST(FindSession, StepTable)
{
    const std::vector<FindPlace> three{range(kA, std::nullopt, 0), range(kA, std::nullopt, 1), whole(kB, u("c"), 2)};
    struct Row {
        const char* name;
        std::optional<qsizetype> startAt; // none: no active place
        int by;
        qsizetype expected;
    };
    const Row rows[] = {
        {"next without active selects first", std::nullopt, +1, 0},
        {"previous without active selects last", std::nullopt, -1, 2},
        {"next from last wraps", 2, +1, 0},
        {"previous from first wraps", 0, -1, 2},
        {"next", 0, +1, 1},
        {"two back", 0, -2, 1},
        {"zero keeps", 1, 0, 1},
        {"zero without active", std::nullopt, 0, 2},
    };
    for (const Row& row : rows) {
        FindSession s;
        s.places = three;
        if (row.startAt)
            s.activeID = three[size_t(*row.startAt)].id();
        const auto got = s.step(row.by);
        ASSERT_TRUE(got.has_value()) << row.name;
        EXPECT_EQ(*got, three[size_t(row.expected)]) << row.name;
        EXPECT_EQ(s.placeIndex(s.activeID), row.expected) << row.name;
    }
    FindSession empty;
    EXPECT_FALSE(empty.step(+1).has_value());
    EXPECT_FALSE(empty.activeID.has_value());
    EXPECT_FALSE(empty.placeIndex(std::nullopt).has_value());
    EXPECT_FALSE(empty.placeIndex(u("find.entry.X")).has_value());
}

TEST(FindMark, FollowsTheActivePlace)
{
    FindSession s;
    s.query = u("ready");
    s.setPlaces({range(kA, u("m"), 1), whole(kB, std::nullopt, 2)});
    FindMark mark = FindMark::of(s, FindMark::Find::Shown);
    EXPECT_EQ(mark, (FindMark{u("ready"), kA, u("m"), 1}));
    EXPECT_EQ(FindMark::of(s, FindMark::Find::Hidden), FindMark{});
    s.step(+1);
    EXPECT_EQ(FindMark::of(s, FindMark::Find::Shown), (FindMark{u("ready"), kB, std::nullopt, std::nullopt}));

    EXPECT_TRUE(mark.isActive(kA, u("m")));
    EXPECT_FALSE(mark.isActive(kA, std::nullopt));
    EXPECT_FALSE(mark.isActive(kB, u("m")));
    EXPECT_FALSE(FindMark{}.isActive(QUuid(), std::nullopt));
}

TEST(FindMark, HighlightAndRanges)
{
    const FindMark mark{u("aa"), kA, u("m"), 1};
    EXPECT_EQ(mark.highlight(u("xaax"), kA, u("m")), FindHighlightState::Active);
    EXPECT_EQ(mark.highlight(u("xaax"), kB, u("m")), FindHighlightState::Matched);
    EXPECT_EQ(mark.highlight(u("xyz"), kA, u("m")), FindHighlightState::None);
    EXPECT_EQ(FindMark{}.highlight(u("aa"), kA, u("m")), FindHighlightState::None);

    const auto ranges = mark.highlightedRanges(u("<b>aaaa</b>"), kA, u("m"));
    ASSERT_TRUE(ranges.has_value());
    EXPECT_EQ(*ranges, (std::vector<MarkedRange>{{{3, 2}, false}, {{5, 2}, true}}));
    const auto elsewhere = mark.highlightedRanges(u("aaaa"), kB, u("m"));
    ASSERT_TRUE(elsewhere.has_value());
    EXPECT_FALSE((*elsewhere)[1].active);
    EXPECT_FALSE(mark.highlightedRanges(u("b"), kA, u("m")).has_value());
    EXPECT_FALSE(FindMark{}.highlightedRanges(u("aa"), kA, u("m")).has_value());
}

TEST(ProseFind, MadeOnlyForAKnownEntryWithAMatch)
{
    const FindMark mark{u("ready"), kA, u("m"), 0};
    EXPECT_EQ(ProseFind::make(mark, u("ready"), kA, u("m")), (ProseFind{u("ready"), u("ready"), kA, u("m"), 0}));
    EXPECT_EQ(ProseFind::make(mark, u("ready"), kB, u("m"))->activeOccurrence, std::nullopt);
    EXPECT_FALSE(ProseFind::make(mark, u("ready"), std::nullopt, u("m")).has_value());
    EXPECT_FALSE(ProseFind::make(mark, u("nothing"), kA, u("m")).has_value());
    EXPECT_FALSE(ProseFind::make(FindMark{}, u("ready"), kA, u("m")).has_value());
}

TEST(FoldedByDefault, FindOpensUntilTheUserOverrules)
{
    using enum FoldedByDefault::ActivePlace;
    // Opened by find, then closed by the user: stays closed while active.
    FoldedByDefault f;
    EXPECT_FALSE(f.isOpen(Elsewhere));
    EXPECT_TRUE(f.isOpen(Here));
    f.toggle(Here);
    EXPECT_FALSE(f.isOpen(Here));
    // Stepping away and back opens it again.
    EXPECT_FALSE(f.isOpen(Elsewhere));
    f.becameActive();
    EXPECT_TRUE(f.isOpen(Here));

    // Opened by the user, closed while active: stays closed; toggling again opens it.
    FoldedByDefault g;
    g.toggle(Elsewhere);
    EXPECT_TRUE(g.isOpen(Elsewhere));
    g.toggle(Here);
    EXPECT_EQ(g, (FoldedByDefault{false, true}));
    EXPECT_FALSE(g.isOpen(Here));
    g.toggle(Here);
    EXPECT_TRUE(g.isOpen(Here));
    EXPECT_EQ(g, (FoldedByDefault{true, false}));
}

TEST(FoldedByDefault, EveryToggleFlipsTheShownState)
{
    for (bool expanded : {false, true}) {
        for (bool overruled : {false, true}) {
            for (bool active : {false, true}) {
                FoldedByDefault f{expanded, overruled};
                const auto place = active ? FoldedByDefault::ActivePlace::Here : FoldedByDefault::ActivePlace::Elsewhere;
                const bool before = f.isOpen(place);
                f.toggle(place);
                EXPECT_NE(f.isOpen(place), before) << expanded << overruled << active;
            }
        }
    }
}

} // namespace
} // namespace orvane
