#include "base/ConnectionRoom.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// "a,a,b" is three held connections, the first two from a; a trailing "!" marks one at work.
QList<ConnectionRoom::Held> heldOf(const char* text)
{
    QList<ConnectionRoom::Held> held;
    for (const QString& part : QString::fromLatin1(text).split(u',', Qt::SkipEmptyParts)) {
        const bool working = part.endsWith(u'!');
        held.append({working ? part.chopped(1) : part, !working});
    }
    return held;
}

} // namespace

TEST(ConnectionRoom, ANewcomerTakesTheOldestPlaceOfTheBusiestPeerOnly)
{
    using C = ConnectionRoom::Choice;
    struct Case {
        const char* held;
        const char* peer;
        C choice;
    };
    // Room of four, two per peer.
    const Case cases[] = {
        {"", "a", {true, std::nullopt}},
        {"a,b,c", "a", {true, std::nullopt}},
        {"a,a", "a", {}},                           // its own cap, even with room left
        {"a,a,b,b", "c", {true, 0}},                // the oldest of the busiest
        {"b,a,a,b", "c", {true, 0}},                // equals: the earliest
        {"a,b,b,a", "c", {true, 0}},
        {"a!,b,b,a", "c", {true, 1}},               // one at work is never pushed out
        {"a!,a!,b!,b!", "c", {}},
        {"a,a,b,c", "b", {}},                       // would only swap places between equals
        {"a,a,b,c", "d", {true, 0}},
        {"a,b,c,d", "e", {}},                       // many single peers: wait for a place to free
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectionRoom::choose(heldOf(c.held), QString::fromLatin1(c.peer), 4, 2), c.choice)
            << c.held << " + " << c.peer;
}
