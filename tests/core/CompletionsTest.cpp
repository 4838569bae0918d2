/*
 * Checks how finished work from two sources, the queue's done entries and the snapshot's
 * instances, is merged into one completion list and reduced to two counts. Each test starts from
 * an empty snapshot, fills in the entries it needs and hands it to the functions of Completions.
 * Times are offsets from kNow, which is also the moment passed to the counts.
 */
#include "core/Completions.h"

#include "RunTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

QueueDoneEntry doneEntry(const QString& dir, QueueOutcome outcome, std::optional<QDateTime> at)
{
    return {.dirName = dir, .projectPath = u("/work/") + dir + u("/"), .task = u("task ") + dir, .outcome = outcome,
            .finishedAt = at};
}

TEST(Completions, EmptySnapshot)
{
    const SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    EXPECT_TRUE(Completions::list(snapshot).empty());
    EXPECT_EQ(Completions::passedInLastDay(snapshot, kNow), 0);
    EXPECT_EQ(Completions::blockedCount(snapshot, kNow), 0);
}

TEST(Completions, OrderAndFields)
{
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    snapshot.queue.done = {doneEntry(u("q1"), QueueOutcome::Passed, kNow.addSecs(-60)),
                           doneEntry(u("q0"), QueueOutcome::Debt, std::nullopt)};
    SupervisorInstance needsUser = coreInstance(u("a"));
    // Whitespace around the result does not hide the outcome: this still reads as NeedsUser.
    needsUser.doneResult = u(" needs-user\n");
    needsUser.branch = u("feat");
    needsUser.finishedAt = kNow.addSecs(-60); // same time as q1: after it
    SupervisorInstance misspelt = coreInstance(u("b"));
    // A result that is no known word is still listed, with the outcome Unknown.
    misspelt.doneResult = u("pased");
    misspelt.lastActivity = kNow.addSecs(-10);
    SupervisorInstance never = coreInstance(u("c"));
    never.doneResult = u("passed");
    SupervisorInstance running = coreInstance(u("d"));
    snapshot.instances = {needsUser, misspelt, never, running};

    const std::vector<Completion> list = Completions::list(snapshot);
    QStringList ids;
    for (const Completion& c : list)
        ids << c.id;
    // Newest first: b at -10 s, then q1 and a at -60 s, then q0 and c, which have no time. On a
    // tie, timed or not, the queue entry goes before the instance.
    EXPECT_EQ(ids, (QStringList{u("i-b"), u("q-q1"), u("i-a"), u("q-q0"), u("i-c")}));
    EXPECT_EQ(list[2].outcome, QueueOutcome::NeedsUser);
    EXPECT_EQ(list[2].detail, u("branch feat"));
    EXPECT_EQ(list[0].outcome, QueueOutcome::Unknown);
    EXPECT_EQ(list[0].detail, u("corvathane run"));
    EXPECT_EQ(list[1].projectName, u("q1"));
    EXPECT_EQ(list[1].detail, u("task q1"));
}

TEST(Completions, PassedInLastDayBoundary)
{
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    // One second either side of 24 hours (86400 s): old falls out and new counts. The Debt entry
    // is recent enough but has not passed.
    snapshot.queue.done = {doneEntry(u("old"), QueueOutcome::Passed, kNow.addSecs(-86401)),
                           doneEntry(u("new"), QueueOutcome::Passed, kNow.addSecs(-86399)),
                           doneEntry(u("debt"), QueueOutcome::Debt, kNow)};
    EXPECT_EQ(Completions::passedInLastDay(snapshot, kNow), 1);
}

TEST(Completions, BlockedCountsNeedsUserAndBlockedInstances)
{
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    snapshot.queue.needsUser = {doneEntry(u("n1"), QueueOutcome::NeedsUser, kNow),
                                doneEntry(u("n2"), QueueOutcome::NeedsUser, kNow)};
    SupervisorInstance blocked = coreInstance(u("a"));
    blocked.doneResult = u("needs-user");
    snapshot.instances = {blocked, coreInstance(u("b"))};
    // Two waiting queue entries and one instance with needs-user make 3; instance b adds nothing.
    EXPECT_EQ(Completions::blockedCount(snapshot, kNow), 3);
    const std::vector<Completion> list = Completions::list(snapshot);
    EXPECT_TRUE(std::none_of(list.begin(), list.end(), [](const Completion& c) { return c.id.startsWith(u("q-n")); }))
        << "waiting entries are no completions";
}

} // namespace
} // namespace orvane::test
