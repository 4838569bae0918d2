/*
 * Checks the rebuild of a conversation that has entries but no built row, and the return to the
 * reader's place after it. DrawnRowsCheck::schedule starts a first wait; if no current row is
 * built when it ends, the host is told to rebuild, and after a second, short wait it is told where
 * to scroll. BuiltRows carries the state between these steps: the counts of built rows, the rows
 * last seen, the pending flag, the token and the rebuild times. Time moves only when a test
 * advances the manual scheduler, and the recording host lists the calls it gets.
 */
#include "ConversationTestSupport.h"
#include "chat/find/BuiltRows.h"
#include "chat/find/DrawnRowsCheck.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

std::vector<QUuid> ids(int count)
{
    std::vector<QUuid> out;
    for (int i = 0; i < count; ++i)
        out.push_back(QUuid::createUuid());
    return out;
}

TEST(BuiltRows, CountsAppearancesAndKeepsTheLastRowSeen)
{
    const auto id = ids(3);
    BuiltRows rows;
    rows.noteAppeared(id[0]);
    // The same row may appear again before its first appearance has ended, so rows are counted:
    // two appearances less one disappearance leave 1.
    rows.noteAppeared(id[0]);
    rows.noteAppeared(id[1]);
    rows.noteDisappeared(id[0]);
    EXPECT_EQ(rows.counts.value(id[0]), 1);
    EXPECT_EQ(rows.lastSeen, (QSet<QUuid>{id[0], id[1]}));
    rows.noteDisappeared(id[1]);
    EXPECT_EQ(rows.lastSeen, (QSet<QUuid>{id[0], id[1]}));
    // At each step here `lastSeen` equals the rows built just before the disappearance: still {0,
    // 1} when 1 went, now {0}. It is therefore not empty once the last row is gone.
    rows.noteDisappeared(id[0]);
    EXPECT_EQ(rows.lastSeen, QSet<QUuid>{id[0]});
    EXPECT_TRUE(rows.counts.isEmpty());
    // A row that never appeared must not leave a count below zero behind.
    rows.noteDisappeared(id[2]);
    EXPECT_TRUE(rows.counts.isEmpty());
}

class DrawnRowsCheckTest : public ::testing::Test {
protected:
    DrawnRowsCheckTest()
        : m_check(m_rows, m_host, m_clock, &m_context)
    {
        m_host.ids = ids(5);
        // A rebuild forgets the counted rows, yet the return afterwards still goes to a seen row,
        // so forgetRows must keep what the return needs.
        m_host.onRebuild = [this] { m_rows.forgetRows(); };
    }

    BuiltRows m_rows;
    RecordingScrollHost m_host;
    ManualScheduler m_clock;
    QObject m_context;
    // Declared last, since it is constructed from the four members above.
    DrawnRowsCheck m_check;
};

TEST_F(DrawnRowsCheckTest, ABlankThreadIsRebuiltAndReturnsByTheRules)
{
    struct Case {
        const char* name;
        bool following;
        bool pinned;
        bool activePlace;
        int seenRows;
        QString expected;
    };
    // A pinned place wins only while find has an active one. Next comes following, which goes to
    // the end. Otherwise the middle of the seen rows is centred: index 2 of the four at 0 to 3,
    // index 0 of one, and the end when there are none.
    const std::vector<Case> cases = {
        {"pinned to a find place", false, true, true, 0, QStringLiteral("find find.entry.")},
        {"pinned without an active place, following", true, true, false, 4, QStringLiteral("end")},
        {"following", true, false, false, 4, QStringLiteral("end")},
        {"four seen rows go to the third", false, false, false, 4, QStringLiteral("centre 2")},
        {"one seen row", false, false, false, 1, QStringLiteral("centre 0")},
        {"nothing seen", false, false, false, 0, QStringLiteral("end")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_check.reset();
        // Fresh rows also drop the recorded rebuild times. Six cases of 360 ms fit well inside ten
        // seconds, so from the fourth on the limit on rebuilds would hold them back.
        m_rows = BuiltRows{};
        m_host.calls.clear();
        m_host.followState.following = c.following;
        m_host.followState.pinned = c.pinned;
        m_host.find = FindSession{};
        if (c.activePlace) {
            FindPlace place;
            place.entryID = m_host.ids[1];
            m_host.find.query = QStringLiteral("x");
            m_host.find.setPlaces({place});
        }
        for (int i = 0; i < c.seenRows; ++i)
            m_rows.noteAppeared(m_host.ids[static_cast<size_t>(i)]);
        // The rows went without telling (a stack built afresh); only current ids count.
        m_rows.forgetRows();
        m_rows.counts.insert(QUuid::createUuid(), 1);

        m_check.schedule();
        // The first wait is exactly 300 ms: nothing at 299, the rebuild at the next millisecond.
        m_clock.advance(299ms);
        EXPECT_TRUE(m_host.calls.isEmpty());
        m_clock.advance(1ms);
        ASSERT_EQ(m_host.calls.value(0), QStringLiteral("rebuild"));
        m_clock.advance(60ms);
        ASSERT_EQ(m_host.calls.size(), 2);
        EXPECT_TRUE(m_host.calls[1].startsWith(c.expected)) << m_host.calls[1].toStdString();
        EXPECT_FALSE(m_rows.checkPending);
    }
}

TEST_F(DrawnRowsCheckTest, BuiltRowsOrNoEntriesNeverRebuild)
{
    m_rows.noteAppeared(m_host.ids[2]);
    m_check.schedule();
    m_clock.advance(1s);
    // Without entries, having no rows is the normal state and calls for no rebuild.
    m_host.ids.clear();
    m_rows.forgetRows();
    m_check.schedule();
    m_clock.advance(1s);
    EXPECT_TRUE(m_host.calls.isEmpty());
    EXPECT_FALSE(m_rows.checkPending);
}

TEST_F(DrawnRowsCheckTest, AtMostThreeRebuildsInTenSeconds)
{
    for (int i = 0; i < 3; ++i) {
        m_check.schedule();
        // Two seconds outlast both waits, so each round is over before the next schedule, and all
        // three lie within the ten seconds.
        m_clock.advance(2s);
    }
    EXPECT_EQ(m_host.calls.count(QStringLiteral("rebuild")), 3);
    // The fourth blank state is found 1 s after the third rebuild: it waits until the first
    // rebuild is 10.05 s old.
    m_clock.advance(700ms);
    m_check.schedule();
    EXPECT_TRUE(m_rows.checkPending);
    m_clock.advance(300ms);
    // The age is read from the recorded time, so the two advances below stop 1 ms short of the
    // 10050 ms mark and then on it.
    const qint64 firstAge = m_rows.earliestRebuild()->msecsTo(m_clock.now());
    m_clock.advance(std::chrono::milliseconds(10050 - firstAge - 1));
    EXPECT_EQ(m_host.calls.count(QStringLiteral("rebuild")), 3);
    m_clock.advance(1ms);
    EXPECT_EQ(m_host.calls.count(QStringLiteral("rebuild")), 4);
    // Four rebuilds took place but three times are kept: the oldest has left the window.
    EXPECT_EQ(m_rows.rebuilds.size(), 3);
}

TEST_F(DrawnRowsCheckTest, ArmingWhilePendingChangesNothing)
{
    m_check.schedule();
    const int token = m_rows.drawnToken;
    m_check.schedule();
    EXPECT_EQ(m_rows.drawnToken, token);
    EXPECT_EQ(m_clock.pending(), 1);
}

TEST_F(DrawnRowsCheckTest, AChatSwitchOrHandScrollingEndsTheCheckQuietly)
{
    // Switched during the first wait: nothing happens.
    m_check.schedule();
    m_host.chat = QUuid::createUuid();
    m_clock.advance(1s);
    EXPECT_TRUE(m_host.calls.isEmpty());
    EXPECT_FALSE(m_rows.checkPending);

    // Switched during the return wait: rebuilt, but nothing scrolls.
    m_check.schedule();
    // Ends the first wait only, so the rebuild is done and the return is still to come when the
    // chat changes.
    m_clock.advance(300ms);
    m_host.chat = QUuid::createUuid();
    m_clock.advance(100ms);
    EXPECT_EQ(m_host.calls, QStringList{QStringLiteral("rebuild")});

    // Scrolling by hand: rebuilt, no scroll.
    m_host.calls.clear();
    m_host.byHand = true;
    m_check.schedule();
    m_clock.advance(1s);
    EXPECT_EQ(m_host.calls, QStringList{QStringLiteral("rebuild")});
}

TEST_F(DrawnRowsCheckTest, ResetEndsTheOldCheckAndKeepsANewOne)
{
    m_check.schedule();
    m_clock.advance(100ms);
    m_check.reset();
    m_check.schedule();
    const int token = m_rows.drawnToken;
    // The old check is due at 300 ms and the new one, begun at 100 ms, at 400 ms. At 350 ms only
    // the old one has woken, and it must leave the flag and token of the new one alone.
    m_clock.advance(250ms);
    // The old check woke and ended; the new one is still pending.
    EXPECT_TRUE(m_host.calls.isEmpty());
    EXPECT_TRUE(m_rows.checkPending);
    EXPECT_EQ(m_rows.drawnToken, token);
    m_clock.advance(1s);
    EXPECT_EQ(m_host.calls.value(0), QStringLiteral("rebuild"));
}

TEST_F(DrawnRowsCheckTest, AGoneContextDropsTheWait)
{
    // The wait is tied to a context of its own here, because the fixture's context lives as long
    // as the test.
    auto context = std::make_unique<QObject>();
    DrawnRowsCheck check(m_rows, m_host, m_clock, context.get());
    check.schedule();
    context.reset();
    m_clock.advance(1s);
    EXPECT_TRUE(m_host.calls.isEmpty());
}

} // namespace
} // namespace orvane::test
