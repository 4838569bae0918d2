#include "products/EngineRevivals.h"

#include "ProductsTestSupport.h"
#include "persistence/EventLog.h"
#include "products/ProductsRefreshNeighbours.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <deque>

namespace orvane::test {
namespace {

// Holds every revive command until the test ends it with an exit status.
class FakeRevivalEngine final : public EngineRevivalNeighbours {
public:
    struct Call {
        QString projectPath;
        QPointer<QObject> context;
        std::function<void(const CommandResult&)> done;
    };

    void reviveWorker(const QString& projectPath, QObject* context, std::function<void(const CommandResult&)> done) override
    {
        calls.push_back({projectPath, context, std::move(done)});
        ++started;
    }
    void refresh(std::function<void()> done) override
    {
        ++refreshes;
        if (done)
            done();
    }

    void finish(int exitCode, const QString& output = QString())
    {
        ASSERT_FALSE(calls.empty());
        Call call = std::move(calls.front());
        calls.pop_front();
        CommandResult result;
        result.exitCode = exitCode;
        result.launched = exitCode >= 0;
        result.stdout = output;
        if (call.context)
            call.done(result);
    }

    std::deque<Call> calls;
    int started = 0;
    int refreshes = 0;
};

SupervisorInstance stalledInstance(const QString& slug, std::optional<QDateTime> startedAt = std::nullopt)
{
    SupervisorInstance i;
    i.slug = slug;
    i.projectPath = QStringLiteral("/work/projects/") + slug;
    i.watchdogAlive = false;
    i.owesWork = true;
    i.startedAt = startedAt;
    return i;
}

SupervisorSnapshot snapshotOf(std::vector<SupervisorInstance> instances)
{
    SupervisorSnapshot s;
    s.instances = std::move(instances);
    return s;
}

TEST(EngineRevivals, OnlyAnInstanceThatStalledIsACandidate)
{
    struct Case {
        const char* name;
        std::function<void(SupervisorInstance&)> change;
        bool stalled;
    };
    const Case cases[] = {
        {"no start time", [](SupervisorInstance&) {}, true},
        {"started 30 s ago", [](SupervisorInstance& i) { i.startedAt = kNow.addSecs(-30); }, false},
        {"started 59 s ago", [](SupervisorInstance& i) { i.startedAt = kNow.addSecs(-59); }, false},
        {"started 60 s ago", [](SupervisorInstance& i) { i.startedAt = kNow.addSecs(-60); }, true},
        {"watchdog alive", [](SupervisorInstance& i) { i.watchdogAlive = true; }, false},
        {"owes nothing", [](SupervisorInstance& i) { i.owesWork = false; }, false},
        {"has a done result", [](SupervisorInstance& i) { i.doneResult = QStringLiteral("done"); }, false},
        {"stopped by the director", [](SupervisorInstance& i) { i.directorStopped = true; }, false},
    };
    for (const Case& c : cases) {
        SupervisorInstance instance = stalledInstance(QStringLiteral("a"));
        c.change(instance);
        EXPECT_EQ(EngineRevivals::isStalled(instance, kNow), c.stalled) << c.name;
    }
}

TEST(EngineRevivals, AnInstanceStartedLessThanAMinuteAgoWaitsForItsGrace)
{
    ProductsFixture f(QStringLiteral("revive-grace"));
    FakeRevivalEngine engine;
    EngineRevivals revivals(*f.model, engine);
    const SupervisorSnapshot snapshot = snapshotOf({stalledInstance(QStringLiteral("a"), kNow.addSecs(-30))});
    revivals.reviveStalledInstances(snapshot, kNow);
    EXPECT_EQ(engine.started, 0);
    EXPECT_TRUE(f.model->revivals().isEmpty());
    revivals.reviveStalledInstances(snapshot, kNow.addSecs(30));
    EXPECT_EQ(engine.started, 1);
    EXPECT_EQ(engine.calls.front().projectPath, QStringLiteral("/work/projects/a"));
}

// Three failing attempts start at least 180 s apart; a fourth never starts.
TEST(EngineRevivals, ThreeFailuresSpacedFromTheirStartsThenGivesUp)
{
    ProductsFixture f(QStringLiteral("revive-three"));
    FakeRevivalEngine engine;
    EngineRevivals revivals(*f.model, engine);
    const QString slug = QStringLiteral("a");
    const SupervisorSnapshot snapshot = snapshotOf({stalledInstance(slug)});

    std::vector<int> startedAt;
    for (int second = 0; second <= 1200; second += 30) {
        revivals.reviveStalledInstances(snapshot, kNow.addSecs(second));
        // Each attempt runs for 100 s; the refreshes in between find it in flight.
        if (engine.started > int(startedAt.size()))
            startedAt.push_back(second);
        if (!engine.calls.empty() && second - startedAt.back() >= 100) {
            EXPECT_FALSE(revivals.revivalGaveUp(slug));
            engine.finish(1, QStringLiteral("boom"));
        }
    }
    EXPECT_EQ(startedAt, (std::vector<int>{0, 180, 360}));
    EXPECT_EQ(engine.started, 3);
    EXPECT_TRUE(revivals.revivalGaveUp(slug));
    EXPECT_EQ(f.model->revivals().value(slug).tries, 3);
    EXPECT_EQ(engine.refreshes, 3);
    EXPECT_TRUE(f.model->events().events().empty());
}

TEST(EngineRevivals, ARefusalEndsTheStallAtOnceAndAStallAfterwardStartsOver)
{
    ProductsFixture f(QStringLiteral("revive-refused"));
    FakeRevivalEngine engine;
    EngineRevivals revivals(*f.model, engine);
    const QString slug = QStringLiteral("a");
    const SupervisorSnapshot stalled = snapshotOf({stalledInstance(slug)});

    revivals.reviveStalledInstances(stalled, kNow);
    engine.finish(EngineRevivals::kRefused, QStringLiteral("nothing to revive here"));
    EXPECT_TRUE(revivals.revivalGaveUp(slug));
    revivals.reviveStalledInstances(stalled, kNow.addSecs(1000));
    EXPECT_EQ(engine.started, 1);

    // Gone from the snapshot: forgotten, and a new stall has its three attempts again.
    revivals.reviveStalledInstances(snapshotOf({}), kNow.addSecs(1100));
    EXPECT_TRUE(f.model->revivals().isEmpty());
    EXPECT_FALSE(revivals.revivalGaveUp(slug));
    revivals.reviveStalledInstances(stalled, kNow.addSecs(1200));
    EXPECT_EQ(engine.started, 2);
    EXPECT_EQ(f.model->revivals().value(slug).tries, 1);
}

TEST(EngineRevivals, AnAttemptInFlightIsKeptUntilItEndsAndNeverDoubled)
{
    ProductsFixture f(QStringLiteral("revive-inflight"));
    FakeRevivalEngine engine;
    EngineRevivals revivals(*f.model, engine);
    const QString slug = QStringLiteral("a");
    SupervisorInstance instance = stalledInstance(slug);
    revivals.reviveStalledInstances(snapshotOf({instance}), kNow);
    // Still stalled long after: the running attempt is not doubled.
    revivals.reviveStalledInstances(snapshotOf({instance}), kNow.addSecs(500));
    EXPECT_EQ(engine.started, 1);

    // The watchdog came back while the attempt runs: the entry stays until it ends.
    instance.watchdogAlive = true;
    revivals.reviveStalledInstances(snapshotOf({instance}), kNow.addSecs(510));
    ASSERT_TRUE(f.model->revivals().contains(slug));
    EXPECT_TRUE(f.model->revivals().value(slug).inFlight);
    EXPECT_FALSE(revivals.revivalGaveUp(slug));
    engine.finish(1);
    revivals.reviveStalledInstances(snapshotOf({instance}), kNow.addSecs(520));
    EXPECT_TRUE(f.model->revivals().isEmpty());
}

TEST(EngineRevivals, ASuccessAddsOneEventNamedAfterTheFolder)
{
    ProductsFixture f(QStringLiteral("revive-success"));
    FakeRevivalEngine engine;
    EngineRevivals revivals(*f.model, engine);
    SupervisorInstance a = stalledInstance(QStringLiteral("a"));
    a.projectPath = QStringLiteral("/work/projects/shop-front/");
    SupervisorInstance b = stalledInstance(QStringLiteral("b"));
    revivals.reviveStalledInstances(snapshotOf({a, b}), kNow);
    // Two instances at once, one attempt each.
    ASSERT_EQ(engine.started, 2);
    engine.finish(0, QStringLiteral("Corvathane revived"));
    engine.finish(1);

    const auto& events = f.model->events().events();
    ASSERT_EQ(events.size(), 1u);
    const AppEvent& event = events.front();
    EXPECT_EQ(event.kind, AppEvent::Kind::TaskDispatched);
    EXPECT_EQ(event.origin, AppEvent::Origin::Director);
    EXPECT_EQ(event.severity, AppEvent::Severity::Info);
    EXPECT_EQ(event.title, QStringLiteral("Corvathane for «shop-front» stopped unexpectedly and was brought back"));
    EXPECT_EQ(event.projectName, QStringLiteral("shop-front"));
    EXPECT_FALSE(event.detail.has_value());
    EXPECT_FALSE(event.taskID.has_value());
    EXPECT_EQ(engine.refreshes, 2);
}

// What a worker printed may hold a secret: it reaches the log only through the redaction.
TEST(EngineRevivals, EngineOutputReachesTheLogOnlyRedacted)
{
    ProductsFixture f(QStringLiteral("revive-log"));
    FakeRevivalEngine engine;
    EngineRevivals revivals(*f.model, engine);
    LogCapture log;
    revivals.reviveStalledInstances(snapshotOf({stalledInstance(QStringLiteral("a"))}), kNow);
    engine.finish(1, QStringLiteral("export ANTHROPIC_API_KEY=sk-ant-secret123"));
    const QStringList failed = log.startingWith(QStringLiteral("revival of a failed (1): "));
    ASSERT_EQ(failed.size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_FALSE(failed.front().contains(QStringLiteral("sk-ant-secret123")));
    EXPECT_EQ(log.startingWith(QStringLiteral("reviving a: its watchdog is gone and it still owes work (try 1)")).size(), 1);
}

TEST(EngineRevivals, TheRefreshReactionRevivesBeforeTheInnerReactions)
{
    ProductsFixture f(QStringLiteral("revive-refresh"));
    FakeRevivalEngine engine;
    EngineRevivals revivals(*f.model, engine);
    ProductsRefreshNeighbours reaction(revivals);
    reaction.reviveStalledInstances(snapshotOf({stalledInstance(QStringLiteral("a"))}), kNow);
    EXPECT_EQ(engine.started, 1);
    bool ticked = false;
    reaction.tickRunCopies(kNow, [&] { ticked = true; });
    EXPECT_TRUE(ticked);
}

} // namespace
} // namespace orvane::test
