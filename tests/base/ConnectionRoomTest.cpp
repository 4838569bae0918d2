#include "base/ConnectionRoom.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// "a,a,b" is three held connections, the first two from a, none of which has sent a byte; a
// trailing "~" marks one part-way through its opening, a "!" one at work.
QList<ConnectionRoom::Held> heldOf(const char* text)
{
    QList<ConnectionRoom::Held> held;
    for (const QString& part : QString::fromLatin1(text).split(u',', Qt::SkipEmptyParts)) {
        if (part.endsWith(u'!'))
            held.append({part.chopped(1), ConnectionRoom::Stage::working});
        else if (part.endsWith(u'~'))
            held.append({part.chopped(1), ConnectionRoom::Stage::opening});
        else
            held.append({part, ConnectionRoom::Stage::silent});
    }
    return held;
}

} // namespace

TEST(ConnectionRoom, ANewcomerTakesTheOldestSilentPlaceAndNeverOneThatSpoke)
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
        {"a,a,b,b", "c", false, false, {true, 0}},          // the oldest of the busiest
        {"b,a,a,b", "c", false, false, {true, 0}},          // equals: the earliest
        {"a,b,b,a", "c", false, false, {true, 0}},
        {"a,a,b,c", "d", false, false, {true, 0}},
        {"a!,b,b,a", "c", false, false, {true, 1}},         // one at work is never pushed out
        {"a!,a!,b!,b!", "c", true, false, {}},
        // Silent ones give way to each other, the oldest first, from any number of addresses.
        {"a,b,c,d", "e", false, false, {true, 0}},
        {"a~,b,c,d", "e", false, false, {true, 1}},
        {"a,b~,c~,d", "e", false, false, {true, 0}},
        // One that has spoken keeps its place over a silent newcomer.
        {"a~,b~,c~,d~", "e", false, false, {}},
        {"a~,a~,b~,c~", "d", false, false, {}},
        // A newcomer that spoke takes one part-way only from a peer two ahead of it.
        {"a~,a~,b~,c~", "d", true, false, {true, 0}},
        {"a~,a~,b~,c~", "b", true, false, {}},
        {"a~,b~,c~,d~", "e", true, false, {}},
        {"a~,b~,c,d~", "e", true, false, {true, 2}},        // a silent one first
        // Its peer's silent place was just taken: no chase round the room.
        {"a,b,c,d", "e", false, true, {}},
        {"a~,a~,b~,c", "d", true, true, {true, 0}},
        // An IPv6 device counts once for its whole /64.
        {"fd00::1,fd00::2,fd01::1", "fd00::3", false, false, {}},
        {"fd00::1,fd00::1:2,fd01::1,fd02::1", "fd03::1", false, false, {true, 0}},
        {"fd00::1,fd00::1:2,fd01::1,fd02::1", "fd00:0:0:0:1::9", false, false, {}},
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
