// The watch tick as the running application has it: joined to the run's refresh, with the
// looks that go over the network filled in.
#include "app/wiring/AutomationWiring.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "core/services/RefreshNeighbours.h"
#include "model/run/Automation.h"
#include "persistence/AutomationStore.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(AutomationWiring, TheRunsRefreshLooksAtAFeedWatchOverTheNetwork)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    server.serve("/feed.xml", HttpResponse{.status = 200,
                                           .headers = {{"Content-Type", "application/rss+xml"}},
                                           .body = "<rss><channel><item><guid>one</guid><title>One</title></item></channel></rss>"});
    ModelFixture base(QStringLiteral("automation-wiring"));
    AppModel& model = base.open();

    AutomationWatch watch;
    watch.source = AutomationWatch::Feed{server.url(QStringLiteral("/feed.xml"))};
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = QUuid::createUuid();
    automation.name = QStringLiteral("Feed");
    automation.brief = QStringLiteral("Read what came.");
    automation.trigger = watch;
    automation.enabled = true;
    automation.createdAt = model.now();
    automation.updatedAt = model.now();
    automation.watch = WatchState{};
    model.automations().add(automation);

    ModelRun::Options options;
    app::AutomationWiring::joinRun(model, options);
    ASSERT_TRUE(options.neighbours);
    options.neighbours->tickRunCopies(model.now(), [] {});

    ASSERT_TRUE(waitFor("the feed asked", [&] { return !server.requestsFor("/feed.xml").isEmpty(); }));
    // The first look takes stock: the feed's entry is seen, and no error was kept.
    ASSERT_TRUE(waitFor("the look folded in", [&] {
        const std::optional<Automation> now = model.automations().automation(automation.id);
        return now && now->watch && now->watch->lastCheckedAt.has_value();
    }));
    const Automation after = *model.automations().automation(automation.id);
    EXPECT_FALSE(after.watch->lastError.has_value()) << after.watch->lastError.value_or(QString()).toStdString();
}

// The tick of the running application begins scheduled runs through the one start check:
// here the automation's folder belongs to no product, so the due run is recorded as skipped
// with the reason, and the refresh goes on to the reactions after it.
TEST(AutomationWiring, TheRunsRefreshBeginsADueScheduledRun)
{
    ModelFixture base(QStringLiteral("automation-wiring-schedule"));
    AppModel& model = base.open();

    AutomationSchedule schedule;
    schedule.cadence = AutomationSchedule::Daily{};
    schedule.hour = model.now().toUTC().time().hour();
    schedule.minute = 0;
    schedule.timeZoneID = QStringLiteral("UTC");
    Automation automation;
    automation.id = QUuid::createUuid();
    automation.productID = QUuid::createUuid();
    automation.projectID = QUuid::createUuid();
    automation.name = QStringLiteral("Nightly");
    automation.brief = QStringLiteral("Tidy up.");
    automation.trigger = schedule;
    automation.enabled = true;
    automation.createdAt = model.now().addSecs(-7200);
    automation.updatedAt = automation.createdAt;
    model.automations().add(automation);

    ModelRun::Options options;
    app::AutomationWiring::joinRun(model, options);
    bool done = false;
    options.neighbours->tickRunCopies(model.now(), [&] { done = true; });
    EXPECT_TRUE(done);
    const std::vector<AutomationRun> runs = model.automations().runs(automation.id);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].state, AutomationRun::State::Skipped);
    EXPECT_EQ(runs[0].note, QStringLiteral("Its folder is no longer connected to the product."));
    EXPECT_TRUE(runs[0].occurrence.startsWith(QStringLiteral("slot:")));
}

} // namespace
} // namespace orvane::test
