#include "core/Refresher.h"

#include "RunTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every reaction writes its name; the steps marked as held wait until the test lets them go.
struct RefreshRecorder {
    QStringList log;
    int tick = 0;
    QSet<QString> held;
    std::map<QString, std::function<void()>> waiting;
    SupervisorSnapshot next = SupervisorSnapshot::empty(kNow);

    Refresher::Step step(const QString& name)
    {
        return [this, name](std::function<void()> done) {
            log << name;
            if (held.contains(name))
                waiting[name] = std::move(done);
            else
                done();
        };
    }
    std::function<void()> plain(const QString& name)
    {
        return [this, name] { log << name; };
    }
    void release(const QString& name)
    {
        auto done = std::move(waiting.at(name));
        waiting.erase(name);
        done();
    }

    Refresher::Reactions reactions()
    {
        Refresher::Reactions r;
        r.codexUsage = step(u("codex-usage"));
        r.claudeUsage = step(u("claude-usage"));
        r.probeEnvironment = step(u("probe"));
        r.readSnapshot = [this](QObject*, std::function<void(const SupervisorSnapshot&)> done) {
            log << u("snapshot");
            if (held.contains(u("snapshot")))
                waiting[u("snapshot")] = [this, done] { done(next); };
            else
                done(next);
        };
        r.hideAnswered = [this](const SupervisorSnapshot& s) {
            log << u("hide");
            return s;
        };
        r.storeSnapshot = [this](const SupervisorSnapshot&) { log << u("store"); };
        r.reviveStalled = plain(u("revive"));
        r.keepAwake = plain(u("awake"));
        r.publishDecisionKey = plain(u("key"));
        r.refreshLiveStatus = [this](const SupervisorSnapshot&) { log << u("live"); };
        r.syncChatFeeds = plain(u("feeds"));
        r.tickRunCopies = step(u("copies"));
        r.workerActivity = step(u("activity"));
        r.branches = step(u("branches"));
        r.clearReadinessStamp = plain(u("clear-readiness"));
        r.readiness = step(u("readiness"));
        return r;
    }
};

const QStringList kOrdinary{u("snapshot"), u("hide"),   u("store"),  u("revive"),   u("awake"),
                            u("key"),      u("live"),   u("feeds"),  u("copies"),   u("activity")};

TEST(Refresher, FixedOrderByTick)
{
    struct Case {
        int tick;
        Refresher::Full full;
        QStringList before;
        QStringList after;
    };
    const QStringList usage{u("codex-usage"), u("claude-usage"), u("probe")};
    const std::vector<Case> cases{
        {1, Refresher::Full::No, {}, {}},
        {7, Refresher::Full::Yes, usage, {}},
        {5, Refresher::Full::No, {}, {u("branches")}},
        {60, Refresher::Full::Yes, usage, {u("branches")}},
        {300, Refresher::Full::Yes, usage, {u("branches"), u("clear-readiness"), u("readiness")}},
        {0, Refresher::Full::Yes, usage, {u("branches"), u("clear-readiness"), u("readiness")}},
    };
    for (const Case& c : cases) {
        RefreshRecorder rec;
        rec.tick = c.tick;
        Refresher refresher(rec.reactions(), [&rec] { return rec.tick; });
        bool done = false;
        refresher.refresh(c.full, [&] { done = true; });
        EXPECT_TRUE(done) << c.tick;
        EXPECT_EQ(rec.log, c.before + kOrdinary + c.after) << c.tick;
    }
}

TEST(Refresher, TickIsReadWhenTheBranchStepComes)
{
    RefreshRecorder rec;
    rec.tick = 4;
    rec.held = {u("activity")};
    Refresher refresher(rec.reactions(), [&rec] { return rec.tick; });
    refresher.refresh(Refresher::Full::No);
    rec.tick = 5; // the loop ticked while the refresh waited
    rec.release(u("activity"));
    EXPECT_EQ(rec.log.last(), u("branches"));
}

// One refresh at a time: asked for while one runs, it runs once afterwards, full when any
// asker wanted full, and every asker hears when the covering refresh has ended.
TEST(Refresher, OverlappingRequestsRunOnceAfterwards)
{
    RefreshRecorder rec;
    rec.tick = 1;
    rec.held = {u("copies")};
    Refresher refresher(rec.reactions(), [&rec] { return rec.tick; });

    int firstDone = 0, secondDone = 0, thirdDone = 0;
    refresher.refresh(Refresher::Full::No, [&] { ++firstDone; });
    ASSERT_TRUE(refresher.running());
    refresher.refresh(Refresher::Full::No, [&] { ++secondDone; });
    refresher.refresh(Refresher::Full::Yes, [&] { ++thirdDone; });
    EXPECT_EQ(rec.log.count(u("snapshot")), 1) << "nothing runs alongside";
    EXPECT_EQ(rec.log.count(u("copies")), 1);

    rec.log.clear();
    rec.release(u("copies"));
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 0) << "its refresh has only begun";
    ASSERT_TRUE(rec.waiting.contains(u("copies")));
    const qsizetype followUp = rec.log.indexOf(u("codex-usage"));
    ASSERT_GT(followUp, rec.log.indexOf(u("activity"))) << "the follow-up starts after the first has ended";
    EXPECT_EQ(rec.log.mid(followUp, 4), (QStringList{u("codex-usage"), u("claude-usage"), u("probe"), u("snapshot")}))
        << "the follow-up is full because one asker wanted full";

    rec.release(u("copies"));
    EXPECT_EQ(secondDone, 1);
    EXPECT_EQ(thirdDone, 1);
    EXPECT_FALSE(refresher.running());
    EXPECT_EQ(refresher.completed(), 2) << "two waiting askers, one follow-up";
    EXPECT_EQ(rec.log.count(u("snapshot")), 1);
}

TEST(Refresher, AskingFromADoneCallbackStartsAnotherRun)
{
    RefreshRecorder rec;
    rec.tick = 1;
    Refresher refresher(rec.reactions(), [&rec] { return rec.tick; });
    int runs = 0;
    std::function<void()> again = [&] {
        if (++runs < 3)
            refresher.refresh(Refresher::Full::No, again);
    };
    refresher.refresh(Refresher::Full::No, again);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(refresher.completed(), 3);
}

// Live status takes the snapshot as read; the stored one has answered decisions hidden.
TEST(Refresher, LiveStatusSeesTheSnapshotAsRead)
{
    RefreshRecorder rec;
    rec.next.instances.push_back(coreInstance(u("a")));
    Refresher::Reactions r = rec.reactions();
    int storedCount = -1, liveCount = -1;
    r.hideAnswered = [](const SupervisorSnapshot&) { return SupervisorSnapshot::empty(kNow); };
    r.storeSnapshot = [&](const SupervisorSnapshot& s) { storedCount = int(s.instances.size()); };
    r.refreshLiveStatus = [&](const SupervisorSnapshot& s) { liveCount = int(s.instances.size()); };
    Refresher refresher(std::move(r), [] { return 1; });
    refresher.refresh(Refresher::Full::No);
    EXPECT_EQ(storedCount, 0);
    EXPECT_EQ(liveCount, 1);
}

} // namespace
} // namespace orvane::test
