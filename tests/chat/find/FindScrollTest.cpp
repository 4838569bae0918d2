/*
 * Checks the scroll to a find place whose row may not be built yet. FindScroll::start asks the
 * host for the place's anchor at once; timed steps then walk toward the row and, when it is built,
 * settle on the anchor. The steps learn from BuiltRows which rows exist, and they end once the
 * host no longer holds the place as current. Time moves only when a test advances the manual
 * scheduler.
 */
#include "ConversationTestSupport.h"
#include "chat/find/BuiltRows.h"
#include "chat/find/FindScroll.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

TEST(FindScroll, TargetsAnOccurrenceInProseElseTheAnchor)
{
    FindPlace place;
    place.entryID = QUuid::createUuid();
    place.blockID = QStringLiteral("b1");
    place.mark = FindPlace::Mark::range(3);
    place.inProse = true;
    // The occurrence suffix needs both prose and a numbered range; the two cases after this take
    // away one of them each.
    EXPECT_EQ(FindScroll::target(place), place.anchorID() + QStringLiteral("@3"));
    place.inProse = false;
    EXPECT_EQ(FindScroll::target(place), place.anchorID());
    place.inProse = true;
    place.mark = FindPlace::Mark::whole();
    EXPECT_EQ(FindScroll::target(place), place.anchorID());
}

TEST(FindScroll, WalksTwelveRowsFromTheNearestBuiltRow)
{
    struct Case {
        int target;
        std::vector<int> built;
        int next;
    };
    // The base is the built row nearest the target, and the step is 12 rows but never past it:
    // from 50 toward 250 gives 62, from 90 toward 100 stops at 100, and from 30 toward 10 gives
    // 18. With no row built, or the target built, the result is the target itself.
    const std::vector<Case> cases = {
        {250, {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}, 62},
        {250, {62, 63, 64}, 76},
        {100, {90, 110}, 100},
        {100, {80, 120}, 92},  // equal distance: the lower index is the base
        {10, {30, 31}, 18},    // built rows only below the target: up the list
        {7, {}, 7},
        {5, {5}, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindScroll::nextStep(c.target, c.built), c.next) << c.target;
}

class FindScrollTest : public ::testing::Test {
protected:
    FindScrollTest()
        : m_scroll(m_rows, m_host, m_clock, &m_context)
    {
        for (int i = 0; i < 300; ++i)
            m_host.ids.push_back(QUuid::createUuid());
    }

    // Pins the host to a place in the entry at `index`, as the view does before scrolling.
    FindPlace pin(int index)
    {
        FindPlace place;
        place.entryID = m_host.ids[static_cast<size_t>(index)];
        m_host.find.query = QStringLiteral("q");
        m_host.find.setPlaces({place});
        m_host.followState.following = false;
        m_host.followState.pinned = true;
        return place;
    }

    BuiltRows m_rows;
    RecordingScrollHost m_host;
    ManualScheduler m_clock;
    QObject m_context;
    FindScroll m_scroll;
};

TEST_F(FindScrollTest, WalksTowardAnUnbuiltRowThenSettles)
{
    for (int i = 40; i <= 50; ++i)
        m_rows.noteAppeared(m_host.ids[static_cast<size_t>(i)]);
    const FindPlace place = pin(250);
    m_scroll.start(place);
    // The anchor is asked for before the clock moves, which is enough when the row is built
    // already.
    EXPECT_EQ(m_host.calls, QStringList{QStringLiteral("anchor ") + place.anchorID()});
    m_clock.advance(40ms);
    EXPECT_EQ(m_host.calls.last(), QStringLiteral("top 62"));
    // The stack builds the rows it was scrolled to.
    m_rows.noteAppeared(m_host.ids[62]);
    // Row 62 is now the nearest to 250, so the next step is 62 + 12 = 74.
    m_clock.advance(40ms);
    EXPECT_EQ(m_host.calls.last(), QStringLiteral("top 74"));
    m_rows.noteAppeared(m_host.ids[250]);
    m_clock.advance(40ms);
    EXPECT_EQ(m_host.calls.last(), QStringLiteral("top 250"));
    // Steady geometry: three settling cycles, then it stops.
    m_host.calls.clear();
    m_clock.advance(10s);
    EXPECT_EQ(m_host.calls.count(QStringLiteral("anchor ") + place.anchorID()), 3);
    // Nothing left waiting shows that the settling ended by itself and not merely at the end of
    // the time given.
    EXPECT_EQ(m_clock.pending(), 0);
}

TEST_F(FindScrollTest, WithNoRowBuiltGoesStraightToTheRow)
{
    const FindPlace place = pin(120);
    m_scroll.start(place);
    m_clock.advance(40ms);
    EXPECT_EQ(m_host.calls.last(), QStringLiteral("top 120"));
}

TEST_F(FindScrollTest, StopsOnceNoLongerCurrent)
{
    struct Case {
        const char* name;
        std::function<void(RecordingScrollHost&)> change;
    };
    // Each change makes the place no longer current. The last one erases the pinned entry, so
    // index 120 then belongs to its neighbour, and a step that had kept the index would scroll
    // there.
    const std::vector<Case> cases = {
        {"the user scrolled by hand", [](RecordingScrollHost& h) { h.followState.pinned = false; }},
        {"find closed", [](RecordingScrollHost& h) { h.find = FindSession{}; }},
        {"another place active", [](RecordingScrollHost& h) {
             FindPlace other;
             other.entryID = h.ids[3];
             h.find.setPlaces({other});
         }},
        {"the entry left the chat", [](RecordingScrollHost& h) { h.ids.erase(h.ids.begin() + 120); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.ids.resize(200);
        const FindPlace place = pin(120);
        m_scroll.start(place);
        // Drops the anchor call made by start itself, so that whatever is listed later comes from
        // a timed step.
        m_host.calls.clear();
        c.change(m_host);
        m_clock.advance(10s);
        EXPECT_TRUE(m_host.calls.isEmpty()) << m_host.calls.join(u',').toStdString();
    }
}

TEST_F(FindScrollTest, UnsteadyGeometryEndsAfterFortyCycles)
{
    // The target row is built from the start, so there is no walk and the settling cycles alone
    // are counted.
    m_rows.noteAppeared(m_host.ids[5]);
    const FindPlace place = pin(5);
    m_scroll.start(place);
    int grow = 0;
    for (int i = 0; i < 600; ++i) {
        // The height grows before every 10 ms advance, so no cycle finds the geometry steady and
        // only the limit of 40 can end the settling. The extra 1 in the count is the call made by
        // start.
        m_rows.height = grow += 10;
        m_clock.advance(10ms);
    }
    EXPECT_EQ(m_host.calls.count(QStringLiteral("anchor ") + place.anchorID()), 1 + 40);
    EXPECT_EQ(m_clock.pending(), 0);
}

} // namespace
} // namespace orvane::test
