#include "base/ConnectionRoom.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// "a,a,b" is three held connections, the first two from a, none of which has sent a byte; a
// trailing "~" marks one part-way through its opening, a "^" one stalled in it, a "!" one at
// work.
QList<ConnectionRoom::Held> heldOf(const char* text)
{
    QList<ConnectionRoom::Held> held;
    for (const QString& part : QString::fromLatin1(text).split(u',', Qt::SkipEmptyParts)) {
        if (part.endsWith(u'!'))
            held.append({part.chopped(1), ConnectionRoom::Stage::working});
        else if (part.endsWith(u'~'))
            held.append({part.chopped(1), ConnectionRoom::Stage::opening});
        else if (part.endsWith(u'^'))
            held.append({part.chopped(1), ConnectionRoom::Stage::stalled});
        else
            held.append({part, ConnectionRoom::Stage::silent});
    }
    return held;
}

} // namespace

TEST(ConnectionRoom, ANewcomerThatSpokeTakesTheOldestSilentPlaceAndNeverOneThatSpoke)
{
    using C = ConnectionRoom::Choice;
    struct Case {
        const char* held;
        const char* peer;
        bool spoke;
        bool pushedOutLately;
        C choice;
    };
    // Room of four, two per peer.
    const Case cases[] = {
        {"", "a", false, false, {true, std::nullopt}},
        {"a,b,c", "a", false, false, {true, std::nullopt}},
        {"a,a", "a", false, false, {}},                     // its own cap, even with room left
        {"a,a", "a", true, false, {}},
        // Judged by its first bytes: before they are in, only a free place.
        {"a,b,c,d", "e", false, false, {}},
        {"a,a,b,b", "c", false, false, {}},
        {"a,a,b,b", "c", true, false, {true, 0}},           // the oldest of the busiest
        {"b,a,a,b", "c", true, false, {true, 0}},           // equals: the earliest
        {"a,b,b,a", "c", true, false, {true, 0}},
        {"a,a,b,c", "d", true, false, {true, 0}},
        {"a!,b,b,a", "c", true, false, {true, 1}},          // one at work is never pushed out
        {"a!,a!,b!,b!", "c", true, false, {}},
        // Silent ones give way, the oldest first, from any number of addresses.
        {"a,b,c,d", "e", true, false, {true, 0}},
        {"a~,b,c,d", "e", true, false, {true, 1}},
        {"a,b~,c~,d", "e", true, false, {true, 0}},
        // One that has spoken keeps its place over a silent newcomer.
        {"a~,b~,c~,d~", "e", false, false, {}},
        {"a~,a~,b~,c~", "d", false, false, {}},
        // A newcomer that spoke takes one part-way only from a peer two ahead of it.
        {"a~,a~,b~,c~", "d", true, false, {true, 0}},
        {"a~,a~,b~,c~", "b", true, false, {}},
        {"a~,b~,c~,d~", "e", true, false, {}},
        {"a~,b~,c,d~", "e", true, false, {true, 2}},        // a silent one first
        // Its peer's place was just taken: no chase round the room.
        {"a,b,c,d", "e", true, true, {}},
        {"a~,a~,b~,c", "d", true, true, {true, 0}},
        // One stalled in its opening gives way to a newcomer that has spoken, never to a
        // silent one, a silent place first, the busiest peer's oldest stalled one next.
        {"a^,b~,c~,d~", "e", true, false, {true, 0}},
        {"a~,b^,c^,d~", "e", true, false, {true, 1}},
        {"a^,b^,b^,c~", "e", true, false, {true, 1}},
        {"a^,b^,c^,d^", "e", false, false, {}},
        {"a^,b^,c,d^", "e", true, false, {true, 2}},
        {"a!,b!,c!,d^", "e", true, false, {true, 3}},
        {"a^,a^", "a", true, false, {}},                    // its own cap still holds
        // ... and not to one whose peer's place was just taken, unless two ahead.
        {"a^,b^,c^,d^", "e", true, true, {}},
        {"a^,a^,b^,c~", "d", true, true, {true, 0}},
        {"a~,a~,b^,b^", "c", true, true, {true, 2}},
        {"a~,a~,b~,b^", "c", true, true, {true, 3}},       // among equals the stalled one
        // An IPv6 device counts once for its whole /64.
        {"fd00::1,fd00::2,fd01::1", "fd00::3", true, false, {}},
        {"fd00::1,fd00::1:2,fd01::1,fd02::1", "fd03::1", true, false, {true, 0}},
        {"fd00::1,fd00::1:2,fd01::1,fd02::1", "fd00:0:0:0:1::9", true, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionRoom::choose(heldOf(c.held), {QString::fromLatin1(c.peer), c.spoke, c.pushedOutLately}, 4, 2),
                  c.choice)
            << c.held << " + " << c.peer << (c.spoke ? " (spoke)" : "") << (c.pushedOutLately ? " (pushed out)" : "");
}

TEST(ConnectionRoom, APeerIsAnIPv4AddressOrAnIPv6Prefix)
{
    const std::pair<const char*, const char*> cases[] = {
        {"192.168.1.7", "192.168.1.7"},
        {"fd00:1:2:3:4:5:6:7", "fd00:1:2:3::/64"},
        {"fd00:1:2:3:ffff::1", "fd00:1:2:3::/64"},
        {"fe80::1%eth0", "fe80::/64"},
        {"::1", "::1"},
        {"::ffff:10.0.0.1", "::ffff:10.0.0.1"},
        {"not an address", "not an address"},
    };
    for (const auto& [host, peer] : cases)
        EXPECT_EQ(ConnectionRoom::peerOf(QString::fromLatin1(host)), QString::fromLatin1(peer)) << host;
}

TEST(ConnectionRoom, APeerPushedOutWaitsAMomentBeforeItTakesAnotherPlace)
{
    ConnectionRoom::PushedOut pushedOut;
    pushedOut.note(QStringLiteral("10.0.0.2"), 1000);
    pushedOut.note(QStringLiteral("fd00::1"), 1000);
    EXPECT_TRUE(pushedOut.lately(QStringLiteral("10.0.0.2"), 1000 + ConnectionRoom::PushedOut::kForMs - 1));
    EXPECT_TRUE(pushedOut.lately(QStringLiteral("fd00::2"), 1500)) << "the same /64";
    EXPECT_FALSE(pushedOut.lately(QStringLiteral("10.0.0.3"), 1500));
    EXPECT_FALSE(pushedOut.lately(QStringLiteral("10.0.0.2"), 1000 + ConnectionRoom::PushedOut::kForMs));
    for (int i = 0; i < ConnectionRoom::PushedOut::kKept + 1; ++i)
        pushedOut.note(QStringLiteral("10.0.1.%1").arg(i), 2000);
    EXPECT_FALSE(pushedOut.lately(QStringLiteral("10.0.1.0"), 2001)) << "a bounded few are kept";
    EXPECT_TRUE(pushedOut.lately(QStringLiteral("10.0.1.%1").arg(ConnectionRoom::PushedOut::kKept), 2001));
}

TEST(ConnectionRoom, OneThatSpokeStallsOnceARealFirstFlightWouldBeIn)
{
    using S = ConnectionRoom::Stage;
    EXPECT_EQ(ConnectionRoom::spokenStage(5000, 5000), S::opening);
    EXPECT_EQ(ConnectionRoom::spokenStage(5000, 5000 + ConnectionRoom::kFirstFlightMs - 1), S::opening);
    EXPECT_EQ(ConnectionRoom::spokenStage(5000, 5000 + ConnectionRoom::kFirstFlightMs), S::stalled);
    EXPECT_LE(ConnectionRoom::kFirstFlightMs, 2000) << "about a second, not a handshake's deadline";
}

TEST(ConnectionRoom, APeerPushedOutOfAStalledPlaceWaitsAsLongAsItIsTold)
{
    ConnectionRoom::PushedOut pushedOut;
    pushedOut.note(QStringLiteral("10.0.0.2"), 1000, 10000);
    EXPECT_TRUE(pushedOut.lately(QStringLiteral("10.0.0.2"), 10999));
    EXPECT_FALSE(pushedOut.lately(QStringLiteral("10.0.0.2"), 11000));
    // Noted again, the later word counts.
    pushedOut.note(QStringLiteral("10.0.0.2"), 2000);
    EXPECT_FALSE(pushedOut.lately(QStringLiteral("10.0.0.2"), 2000 + ConnectionRoom::PushedOut::kForMs));
}

// Newcomers wait for their first bytes under their own caps: silent ones give way to each
// other, the busiest peer's oldest first, never to a peer pushed out of here a moment ago.
TEST(ConnectionRoom, TheLobbyKeepsWaitersUnderItsCapsAndTimesThemOut)
{
    ConnectionRoom::Lobby lobby(3, 2);
    std::optional<quint64> pushed;
    ASSERT_TRUE(lobby.enter(1, QStringLiteral("10.0.0.2"), false, 100, pushed));
    ASSERT_TRUE(lobby.enter(2, QStringLiteral("10.0.0.3"), false, 200, pushed));
    ASSERT_TRUE(lobby.enter(3, QStringLiteral("10.0.0.3"), false, 300, pushed));
    EXPECT_FALSE(pushed);
    EXPECT_FALSE(lobby.enter(4, QStringLiteral("10.0.0.3"), false, 400, pushed)) << "its peer's cap";
    ASSERT_TRUE(lobby.enter(5, QStringLiteral("10.0.0.4"), false, 500, pushed));
    EXPECT_EQ(pushed, 2u) << "the busiest peer's oldest";
    EXPECT_FALSE(lobby.enter(6, QStringLiteral("10.0.0.3"), false, 600, pushed)) << "pushed out a moment ago";
    EXPECT_FALSE(pushed);
    ASSERT_TRUE(lobby.enter(7, QStringLiteral("10.0.0.3"), true, 500 + ConnectionRoom::PushedOut::kForMs, pushed));
    EXPECT_EQ(pushed, 1u);

    // One that has spoken waits to its longer deadline, whether it came so or spoke here.
    lobby.markSpoken(5);
    EXPECT_TRUE(lobby.anySpoken());
    const qint64 silentMs = 5000;
    const qint64 spokenMs = 10000;
    EXPECT_EQ(lobby.nextDue(silentMs, spokenMs), 300 + silentMs);
    EXPECT_EQ(lobby.overdue(300 + silentMs, silentMs, spokenMs), QList<quint64>{3});
    lobby.leave(3);
    EXPECT_EQ(lobby.nextDue(silentMs, spokenMs), 500 + spokenMs);
    EXPECT_EQ(lobby.overdue(500 + spokenMs, silentMs, spokenMs), QList<quint64>{5});
    EXPECT_EQ(lobby.overdue(500 + ConnectionRoom::PushedOut::kForMs + spokenMs, silentMs, spokenMs),
              (QList<quint64>{5, 7}));
    lobby.leave(5);
    lobby.leave(7);
    EXPECT_FALSE(lobby.nextDue(silentMs, spokenMs));
    EXPECT_FALSE(lobby.anySpoken());
}
