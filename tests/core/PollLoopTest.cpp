#include "core/PollLoop.h"

#include "RunTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// A sleep the test ends by hand, recording how long the loop asked to sleep.
class HandTimer final : public PollTimer {
public:
    explicit HandTimer(QList<double>& asked, std::function<void()>& armed)
        : m_asked(asked)
        , m_armed(armed)
    {
    }
    void arm(double seconds, std::function<void()> fire) override
    {
        m_asked << seconds;
        m_armed = std::move(fire);
    }
    void cancel() override { m_armed = nullptr; }

private:
    QList<double>& m_asked;
    std::function<void()>& m_armed;
};

// The loop's neighbours log each step; a refresh may be held for the test to end.
struct LoopFixture : ::testing::Test, PollLoopNeighbours {
    QList<double> asked;
    std::function<void()> armed;
    QStringList log;
    double period = 4.0;
    QDateTime clockNow = kNow;
    std::function<void()> heldRefresh;
    bool holdRefresh = false;
    std::unique_ptr<PollLoop> loop;

    void make()
    {
        loop = std::make_unique<PollLoop>(*this, kNow, std::make_unique<HandTimer>(asked, armed));
    }
    double pollSeconds() const override { return period; }
    void refresh(Refresher::Full full, std::function<void()> done) override
    {
        log << (full == Refresher::Full::Yes ? u("full") : u("refresh"));
        if (holdRefresh)
            heldRefresh = std::move(done);
        else
            done();
    }
    void tickWeek(const QDateTime&) override { log << u("week"); }
    void reloadModelCatalogues(std::function<void()> done) override
    {
        log << u("catalogues");
        done();
    }
    QDateTime now() const override { return clockNow; }
    void fire()
    {
        ASSERT_TRUE(armed) << "the loop is not sleeping";
        auto f = std::move(armed);
        armed = nullptr;
        f();
    }
};

TEST_F(LoopFixture, EveryTwelfthTickIsFull)
{
    make();
    loop->start();
    for (int i = 0; i < 24; ++i)
        fire();
    EXPECT_EQ(loop->tick(), 24);
    QStringList refreshes;
    for (const QString& entry : log)
        if (entry == u("full") || entry == u("refresh"))
            refreshes << entry;
    ASSERT_EQ(refreshes.size(), 24);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(refreshes[i], (i + 1) % 12 == 0 ? u("full") : u("refresh")) << i + 1;
    EXPECT_EQ(log.mid(0, 2), (QStringList{u("refresh"), u("week")}));
}

TEST_F(LoopFixture, PeriodIsReadBeforeEverySleep)
{
    make();
    loop->start();
    period = 1.5;
    fire();
    period = -3; // unusable: the default
    fire();
    EXPECT_EQ(asked, (QList<double>{4.0, 1.5, 4.0}));
}

TEST_F(LoopFixture, NextSleepWaitsForTheRefresh)
{
    make();
    holdRefresh = true;
    loop->start();
    fire();
    EXPECT_FALSE(armed) << "no sleep while the refresh runs";
    heldRefresh();
    EXPECT_TRUE(armed);
}

TEST_F(LoopFixture, CataloguesReloadedWhenSixHundredSecondsOld)
{
    make();
    loop->start();
    clockNow = kNow.addSecs(599);
    fire();
    EXPECT_EQ(log.count(u("catalogues")), 0);
    clockNow = kNow.addSecs(600);
    fire();
    EXPECT_EQ(log.count(u("catalogues")), 1);
    EXPECT_EQ(loop->cataloguesReadAt(), clockNow);
    clockNow = kNow.addSecs(900);
    fire();
    EXPECT_EQ(log.count(u("catalogues")), 1);
}

TEST_F(LoopFixture, StopEndsTheLoopButNotTheRunningRefresh)
{
    make();
    holdRefresh = true;
    loop->start();
    fire();
    loop->stop();
    heldRefresh();
    EXPECT_FALSE(armed);
    EXPECT_EQ(loop->tick(), 1);
    EXPECT_EQ(log.count(u("week")), 0);
    loop->start();
    EXPECT_FALSE(armed) << "a stopped loop stays stopped";
}

} // namespace
} // namespace orvane::test
