#include "core/QueueControl.h"

#include "core/BusyCount.h"
#include "model/product/AppEvent.h"
#include "model/run/RunStrategy.h"
#include "RunTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

CommandResult queueResult(int exitCode, const QString& out, const QString& err = {}, bool launched = true)
{
    CommandResult r;
    r.exitCode = exitCode;
    r.stdout = out;
    r.stderr = err;
    r.launched = launched;
    return r;
}

// The control's neighbours record events, notices and refreshes; engine commands wait for the test.
struct QueueFixture : ::testing::Test, QueueControlNeighbours {
    BusyCount busy;
    QList<std::pair<NoticeKind, QString>> notices;
    QList<AppEvent> events;
    int refreshes = 0;
    std::vector<QueueControl::Done> pending;
    QueueControl control{busy, *this};

    void appendEvent(const AppEvent& e) override { events << e; }
    void postNotice(NoticeKind k, const QString& t) override { notices << std::make_pair(k, t); }
    void refresh(std::function<void()> done) override
    {
        ++refreshes;
        done();
    }
    RunStrategy queueStrategy() const override { return RunStrategy{}; }
    void startQueueRunner(const RunStrategy&, QObject*, QueueControl::Done d) override { pending.push_back(std::move(d)); }
    void stopAll(QObject*, QueueControl::Done d) override { pending.push_back(std::move(d)); }
    QDateTime now() const override { return kNow; }
};

// Two actions in flight: the controls stay busy until the second has ended.
TEST_F(QueueFixture, BusyUntilTheLastActionEnds)
{
    QList<bool> changes;
    QObject::connect(&busy, &BusyCount::busyChanged, [&](bool b) { changes << b; });
    control.startQueue();
    control.stopAllWorkers();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_TRUE(busy.busy());
    pending[1](queueResult(0, {}));
    EXPECT_TRUE(busy.busy()) << "the first to end must not clear the mark";
    pending[0](queueResult(0, {}));
    EXPECT_FALSE(busy.busy());
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    EXPECT_EQ(refreshes, 2);
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events[0].title, u("Запущено чергу."));
    EXPECT_EQ(events[1].kind, AppEvent::Kind::WorkersStopped);
    EXPECT_EQ(events[1].severity, AppEvent::Severity::Attention);
    EXPECT_EQ(notices[0], std::make_pair(NoticeKind::Success, u("Stopping all workers")));
}

TEST_F(QueueFixture, ADoubleAnswerLeavesOnce)
{
    control.runBusyEngineAction(u("Pause"), [](QObject*, QueueControl::Done done) {
        done(queueResult(0, {}));
        done(queueResult(0, {}));
    });
    control.startQueue();
    EXPECT_TRUE(busy.busy()) << "the queue start still runs";
}

TEST(QueueControlText, FailureLines)
{
    struct Case {
        CommandResult result;
        QString text;
    };
    const std::vector<Case> cases{
        {queueResult(1, u("\n  \nfirst line\nsecond")), u("first line")},
        {queueResult(2, {}, u("only error")), u("only error")},
        {queueResult(1, {}), u("Command failed")},
        {queueResult(-1, {}, {}, false), u("Command failed")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QueueControl::failureText(c.result), c.text);
}

TEST_F(QueueFixture, FailedActionShowsItsFirstLine)
{
    control.runBusyEngineAction(u("Pause"), [](QObject*, QueueControl::Done done) { done(queueResult(3, u("\nno such run"))); });
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0], std::make_pair(NoticeKind::Error, u("no such run")));
    EXPECT_FALSE(busy.busy());
    EXPECT_EQ(refreshes, 1);
}

} // namespace
} // namespace orvane::test
