#include "core/Refresher.h"

#include "RunTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Every reaction writes its name; the steps marked as held wait until the test lets them go.
struct RefreshRecorder : RefresherNeighbours {
    // Written by the const reactions too.
    mutable QStringList log;
    int ticks = 0;
    QSet<QString> held;
    std::map<QString, std::function<void()>> waiting;
    SupervisorSnapshot next = SupervisorSnapshot::empty(kNow);

    void step(const QString& name, Done done)
    {
        log << name;
        if (held.contains(name))
            waiting[name] = std::move(done);
        else
            done();
    }
    void release(const QString& name)
    {
        auto done = std::move(waiting.at(name));
        waiting.erase(name);
        done();
    }

    void codexUsage(Done done) override { step(u("codex-usage"), std::move(done)); }
    void claudeUsage(Done done) override { step(u("claude-usage"), std::move(done)); }
    void probeEnvironment(Done done) override { step(u("probe"), std::move(done)); }
    void readSnapshot(QObject*, std::function<void(const SupervisorSnapshot&)> done) override
    {
        step(u("snapshot"), [this, done] { done(next); });
    }
    SupervisorSnapshot hideAnswered(const SupervisorSnapshot& s) const override
    {
        log << u("hide");
        return s;
    }
    void storeSnapshot(const SupervisorSnapshot&) override { log << u("store"); }
    void reviveStalled() override { log << u("revive"); }
    void keepAwake() override { log << u("awake"); }
    void publishDecisionKey() override { log << u("key"); }
    void refreshLiveStatus(const SupervisorSnapshot&) override { log << u("live"); }
    void syncChatFeeds() override { log << u("feeds"); }
    void tickRunCopies(Done done) override { step(u("copies"), std::move(done)); }
    void workerActivity(Done done) override { step(u("activity"), std::move(done)); }
    void branches(Done done) override { step(u("branches"), std::move(done)); }
    void clearReadinessStamp() override { log << u("clear-readiness"); }
    void readiness(Done done) override { step(u("readiness"), std::move(done)); }
    int tick() const override { return ticks; }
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
        rec.ticks = c.tick;
        Refresher refresher(rec);
        bool done = false;
        refresher.refresh(c.full, [&] { done = true; });
        EXPECT_TRUE(done) << c.tick;
        EXPECT_EQ(rec.log, c.before + kOrdinary + c.after) << c.tick;
    }
}

TEST(Refresher, TickIsReadWhenTheBranchStepComes)
{
    RefreshRecorder rec;
    rec.ticks = 4;
    rec.held = {u("activity")};
    Refresher refresher(rec);
    refresher.refresh(Refresher::Full::No);
    rec.ticks = 5; // the loop ticked while the refresh waited
    rec.release(u("activity"));
    EXPECT_EQ(rec.log.last(), u("branches"));
}

// One refresh at a time: asked for while one runs, it runs once afterwards, full when any
// asker wanted full, and every asker hears when the covering refresh has ended.
TEST(Refresher, OverlappingRequestsRunOnceAfterwards)
{
    RefreshRecorder rec;
    rec.ticks = 1;
    rec.held = {u("copies")};
    Refresher refresher(rec);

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
    rec.ticks = 1;
    Refresher refresher(rec);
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
    struct Counting final : RefreshRecorder {
        int storedCount = -1;
        int liveCount = -1;
        SupervisorSnapshot hideAnswered(const SupervisorSnapshot&) const override { return SupervisorSnapshot::empty(kNow); }
        void storeSnapshot(const SupervisorSnapshot& s) override { storedCount = int(s.instances.size()); }
        void refreshLiveStatus(const SupervisorSnapshot& s) override { liveCount = int(s.instances.size()); }
    } rec;
    rec.ticks = 1;
    rec.next.instances.push_back(coreInstance(u("a")));
    Refresher refresher(rec);
    refresher.refresh(Refresher::Full::No);
    EXPECT_EQ(rec.storedCount, 0);
    EXPECT_EQ(rec.liveCount, 1);
}

} // namespace
} // namespace orvane::test
