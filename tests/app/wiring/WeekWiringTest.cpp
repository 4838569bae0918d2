// The week statistics in the running application: the poll loop's step collects and writes
// the week file, the collector follows the state folders, and the switch reaches the step.
#include "app/wiring/WeekWiring.h"

#include "app/wiring/PhoneLinkWiring.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "persistence/Persistence.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "week/UsageReport.h"
#include "week/WeekCollector.h"
#include "week/WeekSnapshot.h"
#include "week/WeekStep.h"

#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Runs without a poll loop: joinRun fills tickWeek in a bare Options, and the test calls it by
// hand.
TEST(WeekWiring, ThePollLoopsStepCollectsAndWritesTheWeekFile)
{
    ModelFixture base(QStringLiteral("week-wiring"));
    AppModel& model = base.open();
    app::WeekWiring week(model);
    ModelRun::Options options;
    week.joinRun(options);
    ASSERT_TRUE(options.tickWeek);
    // Whatever is decoded below must have been written by this step, not left at the path earlier.
    QFile::remove(WeekSnapshot::filePath());

    // One tick only begins the collecting; the week itself arrives later, hence the wait.
    options.tickWeek(model.now());
    EXPECT_TRUE(week.step().collecting());
    ASSERT_TRUE(waitFor("the first week", [&] { return week.step().week().has_value(); }));
    // The week can be in memory before its file is on disk, so the writer is drained before the
    // file is read.
    week.step().writer().waitForDone();
    const auto written = WeekSnapshot::decode(readFile(WeekSnapshot::filePath()));
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->sameContent(*week.step().week()));
    EXPECT_FALSE(written->off);

    // Switched off: the step drops its week and stores the empty one, marked off.
    AppSettings settings = model.settings();
    settings.weeklyStats = false;
    model.setSettings(settings);
    // A week is already held from the first part, so the wait looks at its `off` mark. tickWeek is
    // not called again: the settings change alone has to reach the step.
    ASSERT_TRUE(waitFor("the week marked off", [&] { return week.step().week() && week.step().week()->off; }));
}

TEST(WeekWiring, TheCollectorReadsThisInstancesDecisionLogAndConversations)
{
    ModelFixture base(QStringLiteral("week-sources"));
    // The environment's engine state folder would hold against the settings.
    qunsetenv("SUPERVISOR_STATE_DIR");
    AppModel& model = base.open();
    app::WeekWiring week(model);
    EXPECT_EQ(week.collector()->sources().conversations, Persistence::stateFolder() + QStringLiteral("/conversations.json"));
    EXPECT_EQ(week.collector()->sources().decisions, base.engineState + QStringLiteral("/decisions.jsonl"));

    const QString moved = makeTempDir(QStringLiteral("week-sources-moved")) + QStringLiteral("/engine");
    AppSettings settings = model.settings();
    settings.stateDirPath = moved;
    model.setSettings(settings);
    // Checked without a wait: the collector must have its new source by the time setSettings
    // returns.
    EXPECT_EQ(week.collector()->sources().decisions, moved + QStringLiteral("/decisions.jsonl"));
}

TEST(WeekWiring, TheUsageReportTellsWhetherAPhoneIsPaired)
{
    ModelFixture base(QStringLiteral("week-phone"));
    AppModel& model = base.open();
    app::WeekWiring week(model);
    // An empty week is enough, as only the report's `phone` value is looked at.
    const WeekRaw raw = WeekRaw::empty(model.now(), QTimeZone::utc());
    ASSERT_FALSE(week.usage().preview(raw)->phone) << "no phone link is known yet";

    app::PhoneLinkWiring phone(model);
    week.followPhones(phone);
    // Following a link is not yet a pairing: with no device paired the answer stays false.
    EXPECT_FALSE(week.usage().preview(raw)->phone);
    phone.link().devices().pair(QStringLiteral("Test phone"), QStringLiteral("ios"), QStringLiteral("1.0"), model.now());
    // The same raw week now gives the other answer, without a second followPhones, so a pairing
    // made later still reaches the report.
    EXPECT_TRUE(week.usage().preview(raw)->phone);
}

} // namespace
} // namespace orvane::test
