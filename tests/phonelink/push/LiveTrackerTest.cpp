/*
 * Feeds a LiveTracker step by step with the lines running at that moment and checks what it then
 * holds as running, ended and over. A step is one update call with the lines, a count of other
 * work, a time and the lookup for outcomes; it returns the lines that ended in that step. Time
 * comes in solely through at(), so nothing waits and the order of the calls is the scenario. A
 * line's end takes two steps, one that first misses it and one at least 20 s later that ends it.
 */
#include "chat/phase/DirectChatPhase.h"
#include "model/work/TaskEnums.h"
#include "phonelink/push/LiveTracker.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QUuid>

using namespace orvane;
using orvane::test::kNow;
using orvane::test::u;

namespace {


// The number fills the last two digits of the UUID, padded with a zero: 3 gives an ID ending in
// 1A03. It has to stay between 0 and 99, as a third digit no longer fits the last group. QUuid
// prints lower case, hence the toUpper.
QString trackedID(int n)
{
    return u("chat:") + QUuid::fromString(QStringLiteral("0B5E2C1A-7D4F-4E3B-9A61-2F8C0D9E1A%1").arg(n, 2, 10, QLatin1Char('0')))
                            .toString(QUuid::WithoutBraces)
                            .toUpper();
}

// The number doubles as the start time unless one is passed, so a higher number means a later
// start. An explicit nullopt counts as nothing passed: this helper can't build a line without a
// start.
LiveLineDTO trackedLine(int n, std::optional<qint64> since = std::nullopt)
{
    return {trackedID(n), u("P"), {}, u("line %1").arg(n), u("Orvane"), since ? since : std::optional<qint64>(n), {}, {}};
}

// Every chat is ready now, so every ended chat line is "done".
LiveOutcomeLookup readyEverywhere()
{
    return {[](const QUuid&) { return DirectChatPhase::of(DirectChatPhase::Kind::Ready); },
            [](const DirectChatPhase&) { return u("Ready"); }, [](const QUuid&) { return std::optional<TaskState>(); }};
}

QStringList trackedIDs(const QList<LiveLineDTO>& lines)
{
    QStringList ids;
    for (const LiveLineDTO& line : lines)
        ids.append(line.id);
    return ids;
}

QDateTime at(double seconds)
{
    return kNow.addMSecs(qint64(seconds * 1000));
}

} // namespace

TEST(LiveTracker, AFreshTrackerIsOverWithNothing)
{
    const LiveDTO live = LiveTracker().live();
    EXPECT_TRUE(live.over);
    EXPECT_TRUE(live.running.isEmpty());
    EXPECT_TRUE(live.ended.isEmpty());
}

// The grace counts from the step that first misses the line, not from the one that last saw it:
// missed at 1 s, it is still running at 20 s and ends at 21 s, although it was last seen at 0 s.
TEST(LiveTracker, AVanishedLineStaysRunningForTheGraceThenEndsOnceWithItsOutcome)
{
    const struct {
        double backAt; // when the line runs again; < 0: never
        double lastStep;
        bool endedAtLastStep;
    } cases[] = {
        // First missed at 1 s.
        {16, 40, false}, // back 15 s later: never ended
        {-1, 20, false}, // missing 19 s: still running
        {-1, 21, true},  // missing 20 s: ended
    };
    for (const auto& c : cases) {
        LiveTracker tracker;
        const LiveOutcomeLookup outcomes = readyEverywhere();
        tracker.update({trackedLine(1)}, 0, at(0), outcomes);
        QList<LiveLineDTO> endedSoFar;
        for (double t = 1; t <= c.lastStep; t += 1) {
            const bool back = c.backAt >= 0 && t >= c.backAt;
            // Gathering the results of all steps catches an end reported early or twice. In the
            // first case the steps run on to 40 s, well past 21 s, so a return that didn't cancel
            // the first miss would show.
            endedSoFar += tracker.update(back ? QList<LiveLineDTO>{trackedLine(1)} : QList<LiveLineDTO>{}, 0, at(t), outcomes);
            if (t < c.lastStep)
                EXPECT_EQ(trackedIDs(tracker.live().running), QStringList{trackedID(1)}) << t;
        }
        if (c.endedAtLastStep) {
            ASSERT_EQ(endedSoFar.size(), 1);
            EXPECT_EQ(endedSoFar[0].outcome, u("done"));
            EXPECT_EQ(endedSoFar[0].label, u("Ready"));
            EXPECT_TRUE(tracker.live().running.isEmpty());
            EXPECT_EQ(trackedIDs(tracker.ended), QStringList{trackedID(1)});
            // Reported once.
            EXPECT_TRUE(tracker.update({}, 0, at(c.lastStep + 1), outcomes).isEmpty());
        } else {
            EXPECT_TRUE(endedSoFar.isEmpty()) << c.lastStep;
            EXPECT_TRUE(tracker.ended.isEmpty());
        }
    }
}

TEST(LiveTracker, FiveEndingTogetherKeepTheThreeLatestStartsNewestFirst)
{
    LiveTracker tracker;
    const LiveOutcomeLookup outcomes = readyEverywhere();
    tracker.update({trackedLine(3), trackedLine(1), trackedLine(5), trackedLine(2), trackedLine(4)}, 0, at(0), outcomes);
    // This step records the miss at 1 s. Without it the step at 21 s would be the first to miss
    // the lines, and none of them would end there.
    tracker.update({}, 0, at(1), outcomes);
    const QList<LiveLineDTO> ended = tracker.update({}, 0, at(21), outcomes);
    // Given oldest start first.
    EXPECT_EQ(trackedIDs(ended), (QStringList{trackedID(1), trackedID(2), trackedID(3), trackedID(4), trackedID(5)}));
    // The kept list runs the other way and is cut: starts 1 to 5 are returned as 1, 2, 3, 4, 5 but
    // kept as 5, 4, 3.
    EXPECT_EQ(trackedIDs(tracker.live().ended), (QStringList{trackedID(5), trackedID(4), trackedID(3)}));
}

TEST(LiveTracker, ALineEndingTwiceIsListedOnceWithItsLatestOutcome)
{
    LiveTracker tracker;
    DirectChatPhase::Kind phase = DirectChatPhase::Kind::Failed;
    // Captures the phase by reference, so the assignment below changes what the second end finds:
    // Failed at 21 s, Ready at 43 s.
    const LiveOutcomeLookup outcomes{[&phase](const QUuid&) { return DirectChatPhase::of(phase); },
                                     [](const DirectChatPhase&) { return u("t"); },
                                     [](const QUuid&) { return std::optional<TaskState>(); }};
    // A second line keeps the spell of work going so the ended list is not cleared.
    tracker.update({trackedLine(1), trackedLine(2)}, 0, at(0), outcomes);
    tracker.update({trackedLine(2)}, 0, at(1), outcomes);
    tracker.update({trackedLine(2)}, 0, at(21), outcomes);
    phase = DirectChatPhase::Kind::Ready;
    tracker.update({trackedLine(1), trackedLine(2)}, 0, at(22), outcomes);
    tracker.update({trackedLine(2)}, 0, at(23), outcomes);
    tracker.update({trackedLine(2)}, 0, at(43), outcomes);
    ASSERT_EQ(tracker.ended.size(), 1);
    EXPECT_EQ(tracker.ended[0].outcome, u("done"));
}

TEST(LiveTracker, OverComesAfterTheGraceWithoutWorkAndANewSpellClearsTheEnded)
{
    LiveTracker tracker;
    const LiveOutcomeLookup outcomes = readyEverywhere();
    tracker.update({trackedLine(1)}, 0, at(0), outcomes);
    EXPECT_FALSE(tracker.over);
    tracker.update({}, 0, at(1), outcomes);
    tracker.update({}, 0, at(21), outcomes); // ended now; the last active step was at 0
    EXPECT_TRUE(tracker.over);
    EXPECT_EQ(tracker.ended.size(), 1);
    // Only other work, no lines: active again, the last spell's results go.
    tracker.update({}, 1, at(30), outcomes);
    EXPECT_FALSE(tracker.over);
    EXPECT_TRUE(tracker.ended.isEmpty());
    EXPECT_EQ(tracker.lastActive, at(30));
    tracker.update({}, 1, at(60), outcomes);
    EXPECT_FALSE(tracker.over);
    EXPECT_EQ(tracker.lastActive, at(60));
    // Other work last ran at 60 s, so 79 s is 19 s without work and 80 s reaches the full 20.
    tracker.update({}, 0, at(79), outcomes);
    EXPECT_FALSE(tracker.over);
    tracker.update({}, 0, at(80), outcomes);
    EXPECT_TRUE(tracker.over);
}

TEST(LiveTracker, TheLiveStateShowsTheSixLatestStarts)
{
    LiveTracker tracker;
    QList<LiveLineDTO> lines;
    for (int n = 1; n <= 8; ++n)
        lines.append(trackedLine(n));
    lines.append(trackedLine(9, std::nullopt));
    // Cleared by hand because trackedLine turns nullopt into start 9, which would put this line
    // first. Without a start it ranks behind the dated ones and falls out of the six.
    lines.last().sinceMs.reset();
    tracker.update(lines, 0, at(0), readyEverywhere());
    EXPECT_EQ(trackedIDs(tracker.live().running),
              (QStringList{trackedID(8), trackedID(7), trackedID(6), trackedID(5), trackedID(4), trackedID(3)}));
}
