/*
 * Tests the decision to keep the machine awake, the lock that follows from it, and the finding and
 * opening of the main window. The first two tests ask static functions about plain inputs. The
 * next two go through a model: they change its settings or snapshot, call refreshPowerKeeping and
 * then read what a recording lock was asked. The window host is tested in a similar way, against
 * neighbours that only note its calls. Times are set relative to kNow, so the boundary cases are
 * exact to the second.
 */
#include "AppTestSupport.h"

#include "app/KeepAwake.h"
#include "model/run/Automation.h"
#include "app/MainWindowHost.h"
#include "app/ShellState.h"
#include "platform/PowerKeeper.h"
#include "model/run/AutomationRun.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/AutomationRunList.h"
#include "platform/PowerSource.h"
#include "platform/SleepInhibitor.h"

#include <gtest/gtest.h>

using namespace orvane;
using app::KeepAwake;
using test::kNow;
using test::u;

namespace {

// Builds an instance that counts as work by itself: live watchdog, last active one minute before
// kNow. The cases change a few of its fields, so a false verdict comes from those fields alone.
SupervisorInstance keepInstance(const char* slug)
{
    SupervisorInstance i;
    i.slug = u(slug);
    i.projectPath = u("/work/") + u(slug);
    i.watchdogAlive = true;
    i.startedAt = kNow.addSecs(-600);
    i.lastActivity = kNow.addSecs(-60);
    return i;
}

TEST(KeepAwake, ReasonsInOrder)
{
    struct Case {
        const char* name;
        std::function<void(KeepAwake::Inputs&, SupervisorSnapshot&)> set;
        bool keeps;
    };
    const std::vector<Case> cases = {
        {"nothing", [](auto&, auto&) {}, false},
        {"a Codex turn", [](auto& in, auto&) { in.codexTurnRunning = true; }, true},
        {"automations on mains", [](auto& in, auto&) { in.automationsKeepAwake = true; }, true},
        {"automations on battery",
         [](auto& in, auto&) {
             // On battery automations alone do not count, while the next case shows that a Codex
             // turn still does.
             in.automationsKeepAwake = true;
             in.onBattery = true;
         },
         false},
        {"a Codex turn on battery",
         [](auto& in, auto&) {
             in.codexTurnRunning = true;
             in.onBattery = true;
         },
         true},
        {"queue pending, runner alive",
         [](auto&, auto& s) {
             // Pending work needs a live runner to take it; the next two cases drop one half each
             // and give false.
             s.queue.runnerAlive = true;
             s.queue.pending.push_back({u("1-a"), 1, u("/p"), u("t")});
         },
         true},
        {"queue pending, runner dead", [](auto&, auto& s) { s.queue.pending.push_back({u("1-a"), 1, u("/p"), u("t")}); },
         false},
        {"runner alive, nothing pending", [](auto&, auto& s) { s.queue.runnerAlive = true; }, false},
        {"a working instance", [](auto&, auto& s) { s.instances.push_back(keepInstance("busy")); }, true},
        {"watchdog gone",
         [](auto&, auto& s) {
             auto i = keepInstance("gone");
             i.watchdogAlive = false;
             s.instances.push_back(i);
         },
         false},
        {"done result",
         [](auto&, auto& s) {
             auto i = keepInstance("done");
             i.doneResult = u("merged");
             s.instances.push_back(i);
         },
         false},
        {"quiet 3 h exactly",
         [](auto&, auto& s) {
             auto i = keepInstance("quiet");
             // The quiet limit includes its end: 3 * 3600 = 10,800 seconds still counts, 10,801 in
             // the next case does not.
             i.lastActivity = kNow.addSecs(-10'800);
             s.instances.push_back(i);
         },
         true},
        {"quiet 3 h and 1 s",
         [](auto&, auto& s) {
             auto i = keepInstance("quiet");
             i.lastActivity = kNow.addSecs(-10'801);
             s.instances.push_back(i);
         },
         false},
        {"offline and quiet long",
         [](auto&, auto& s) {
             auto i = keepInstance("offline");
             i.offline = true;
             // Offline lifts the quiet limit: 50,000 seconds is nearly 14 hours, yet the instance
             // counts. The next case shows that a dead watchdog still rules it out.
             i.lastActivity = kNow.addSecs(-50'000);
             s.instances.push_back(i);
         },
         true},
        {"offline without watchdog",
         [](auto&, auto& s) {
             auto i = keepInstance("offline");
             i.offline = true;
             i.watchdogAlive = false;
             s.instances.push_back(i);
         },
         false},
        {"stalled",
         [](auto&, auto& s) {
             auto i = keepInstance("stalled");
             i.stalled = true;
             s.instances.push_back(i);
         },
         false},
        {"awaiting a usage Window with a date",
         [](auto&, auto& s) {
             auto i = keepInstance("await");
             i.awaitingUntil = kNow.addSecs(3600);
             // The mixed capitals must not keep the reason from being recognized.
             i.awaitingReason = u("Usage WINDOW closed");
             s.instances.push_back(i);
         },
         true},
        {"awaiting a reset with a date",
         [](auto&, auto& s) {
             auto i = keepInstance("await");
             i.awaitingUntil = kNow.addSecs(3600);
             i.awaitingReason = u("until the reset");
             s.instances.push_back(i);
         },
         true},
        {"awaiting another reason",
         [](auto&, auto& s) {
             auto i = keepInstance("await");
             i.awaitingUntil = kNow.addSecs(3600);
             // Same date as in the two cases before, so the reason alone turns the verdict.
             i.awaitingReason = u("director review");
             s.instances.push_back(i);
         },
         false},
        {"paused for a limit",
         [](auto&, auto& s) {
             auto i = keepInstance("paused");
             i.pausedResumeAt = kNow.addSecs(600);
             s.instances.push_back(i);
         },
         true},
        {"a skipped instance before a working one",
         [](auto&, auto& s) {
             // A search that stopped at this skipped instance would miss the working one after it.
             auto i = keepInstance("done");
             i.doneResult = u("merged");
             s.instances.push_back(i);
             s.instances.push_back(keepInstance("busy"));
         },
         true},
    };
    for (const Case& c : cases) {
        SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
        KeepAwake::Inputs inputs;
        inputs.now = kNow;
        c.set(inputs, snapshot);
        // The inputs hold a pointer, so the snapshot has to outlive the hasWork call.
        inputs.snapshot = &snapshot;
        EXPECT_EQ(KeepAwake::hasWork(inputs), c.keeps) << c.name;
    }
}

TEST(KeepAwake, AutomationsWithinTwelveHours)
{
    // A finished run counts for nothing, so it can fill the run list in the schedule cases below
    // without touching their verdicts.
    AutomationRun finished;
    finished.state = AutomationRun::State::Finished;
    AutomationRun running = finished;
    running.state = AutomationRun::State::Running;
    AutomationRun away = finished;
    away.state = AutomationRun::State::AwaitingAway;

    EXPECT_FALSE(KeepAwake::automationsKeepAwake(AutomationRunList({finished}), false, {}, kNow));
    EXPECT_TRUE(KeepAwake::automationsKeepAwake(AutomationRunList({finished, running}), false, {}, kNow));
    EXPECT_TRUE(KeepAwake::automationsKeepAwake(AutomationRunList({away}), false, {}, kNow));
    EXPECT_TRUE(KeepAwake::automationsKeepAwake(AutomationRunList(), true, {}, kNow)) << "one preparing";

    // A daily schedule at a time some seconds from now, in UTC.
    const auto dailyIn = [](qint64 seconds, bool enabled = true) {
        // Keeps the time of day and drops the date, so an offset past midnight lands on the next
        // day's clock; the daily schedule then comes due at that offset as long as it is under 24
        // hours. The zone below must be UTC too, or its offset would shift the due time.
        const QTime at = kNow.toUTC().addSecs(seconds).time();
        AutomationSchedule schedule;
        schedule.cadence = AutomationSchedule::Daily{};
        schedule.hour = at.hour();
        schedule.minute = at.minute();
        schedule.timeZoneID = QStringLiteral("UTC");
        Automation automation;
        automation.id = QUuid::createUuid();
        automation.enabled = enabled;
        automation.trigger = schedule;
        return automation;
    };
    // The list sits on both sides of the bound: exactly 12 hours counts and 13 do not, and of two
    // automations one due in time is enough.
    const struct {
        const char* name;
        std::vector<Automation> automations;
        bool keeps;
    } cases[] = {
        {"due in 11 hours", {dailyIn(11 * 3600)}, true},
        {"due in exactly 12 hours", {dailyIn(43'200)}, true},
        {"due in 13 hours", {dailyIn(13 * 3600)}, false},
        {"disabled, due in an hour", {dailyIn(3600, false)}, false},
        {"one of two due", {dailyIn(13 * 3600), dailyIn(600)}, true},
        {"no schedule", {Automation{}}, false},
    };
    // The schedule holds no seconds. With kNow at 10:00:30 the 12-hour case would be set for
    // 22:00, 11:59:30 ahead, and the boundary would go untested.
    ASSERT_EQ(kNow.time().second(), 0) << "the cases need a whole minute";
    for (const auto& c : cases)
        EXPECT_EQ(KeepAwake::automationsKeepAwake(AutomationRunList({finished}), false, c.automations, kNow), c.keeps) << c.name;
}

// Ties a model to a lock that records and a power source that obeys, so the tests count requests
// without touching the machine's own sleep lock.
struct Keeping {
    test::AppModelFixture fixture{QStringLiteral("keepawake")};
    AppModel& model = *fixture.model;
    app::ShellState shell;
    platform::RecordingSleepInhibitor lock;
    platform::FixedPowerSource power;

    Keeping() { model.power().setLock(&lock, QStringLiteral("Orvane is working")); }
    // Replaces the whole snapshot; the tests then call refreshPowerKeeping for the lock to follow.
    void work()
    {
        SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
        snapshot.instances.push_back(keepInstance("busy"));
        model.setSnapshot(snapshot);
    }
    void idle() { model.setSnapshot(SupervisorSnapshot::empty(kNow)); }
    // Writes back a changed copy, so the other settings stay as they were.
    void setting(bool on)
    {
        AppSettings settings = model.settings();
        settings.keepAwakeWhileWorking = on;
        model.setSettings(settings);
    }
};

// The refresh does two jobs: with the setting off it asks for no lock, though work runs, but it
// still carries the battery state into the shell, both ways.
TEST(KeepAwake, SettingOffNeverHoldsYetBatteryFollows)
{
    Keeping k;
    k.setting(false);
    k.work();
    k.power.setOnBattery(true);
    KeepAwake::refreshPowerKeeping(k.model, k.shell, k.power);
    EXPECT_EQ(k.lock.acquisitions, 0);
    EXPECT_FALSE(k.model.power().holding());
    EXPECT_TRUE(k.shell.runningOnBattery());
    k.power.setOnBattery(false);
    KeepAwake::refreshPowerKeeping(k.model, k.shell, k.power);
    EXPECT_FALSE(k.shell.runningOnBattery());
}

TEST(KeepAwake, HoldsWhileWorkRunsAndRetriesARefusal)
{
    Keeping k;
    k.setting(true);
    k.work();
    // A refused request still counts as an acquisition, which is why the count goes to 1 here and
    // to 2 on the retry.
    k.lock.refuse = true;
    KeepAwake::refreshPowerKeeping(k.model, k.shell, k.power);
    EXPECT_EQ(k.lock.acquisitions, 1);
    EXPECT_FALSE(k.model.power().holding()) << "a refused lock is not held";

    k.lock.refuse = false;
    KeepAwake::refreshPowerKeeping(k.model, k.shell, k.power);
    EXPECT_EQ(k.lock.acquisitions, 2);
    EXPECT_TRUE(k.model.power().holding());
    EXPECT_EQ(k.lock.lastReason, u("Orvane is working"));

    KeepAwake::refreshPowerKeeping(k.model, k.shell, k.power);
    EXPECT_EQ(k.lock.acquisitions, 2) << "held stays held without asking again";

    k.idle();
    KeepAwake::refreshPowerKeeping(k.model, k.shell, k.power);
    EXPECT_FALSE(k.model.power().holding());
    EXPECT_EQ(k.lock.releases, 1);

    // Switched off while work runs: let go at the next refresh.
    k.work();
    KeepAwake::refreshPowerKeeping(k.model, k.shell, k.power);
    // Without a held lock here, the check after the switch-off would pass and show nothing.
    ASSERT_TRUE(k.model.power().holding());
    k.setting(false);
    KeepAwake::refreshPowerKeeping(k.model, k.shell, k.power);
    EXPECT_FALSE(k.model.power().holding());
}

TEST(MainWindowHost, FindsTheMainWindow)
{
    using W = app::MainWindowHost::Window;
    struct Case {
        const char* name;
        // The two flags are visible and minimized; a window with both false is closed.
        std::vector<W> windows;
        // The index counts skipped windows too: a closed main at 0 leaves 1 for main-1.
        std::optional<std::size_t> found;
    };
    const std::vector<Case> cases = {
        {"none", {}, std::nullopt},
        {"visible main", {{u("settings"), true, false}, {u("main"), true, false}}, 1},
        {"main-2 counts", {{u("main-2"), true, false}}, 0},
        {"mainly is not main", {{u("mainly"), true, false}}, std::nullopt},
        {"no identifier", {{QString(), true, false}}, std::nullopt},
        {"minimized", {{u("main"), false, true}}, 0},
        {"closed is skipped", {{u("main"), false, false}, {u("main-1"), false, true}}, 1},
        {"only closed", {{u("main"), false, false}}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::MainWindowHost::mainWindow(c.windows), c.found) << c.name;
}

TEST(MainWindowHost, OpensOnceWithinTwoSeconds)
{
    QDateTime now = kNow;
    std::vector<app::MainWindowHost::Window> windows;
    int opened = 0;
    int activated = 0;
    std::vector<std::pair<std::size_t, bool>> raised;
    // The windows and the time as the test sets them; what the host asked of them.
    struct Windows final : app::MainWindowHostNeighbours {
        // Pointers and not copies, because the test moves the clock and swaps the window list
        // after the host was built.
        const QDateTime* clock = nullptr;
        const std::vector<app::HostedWindow>* shown = nullptr;
        int* opened = nullptr;
        int* activated = nullptr;
        std::vector<std::pair<std::size_t, bool>>* raised = nullptr;
        std::vector<app::HostedWindow> windows() const override { return *shown; }
        void activate() override { ++*activated; }
        void bringForward(std::size_t i, bool minimized) override { raised->emplace_back(i, minimized); }
        void openMain() override { ++*opened; }
        QDateTime now() const override { return *clock; }
    } neighbours;
    neighbours.clock = &now;
    neighbours.shown = &windows;
    neighbours.opened = &opened;
    neighbours.activated = &activated;
    neighbours.raised = &raised;
    app::MainWindowHost host(neighbours);
    host.showMainWindow();
    now = now.addSecs(1);
    host.showMainWindow();
    EXPECT_EQ(opened, 1) << "the second click waits for the window on its way";
    now = now.addSecs(2);
    host.showMainWindow();
    EXPECT_EQ(opened, 2) << "three seconds later it asks again";
    // Each call activates the application, the one at one second too, which opened nothing.
    EXPECT_EQ(activated, 3);

    // A minimized window is restored, not duplicated, and clears the guard.
    windows = {{u("main"), false, true}};
    host.showMainWindow();
    EXPECT_EQ(opened, 2);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], std::make_pair(std::size_t(0), true));
    windows.clear();
    // The clock still stands at the second opening, so a guard left in place would swallow this
    // call.
    host.showMainWindow();
    EXPECT_EQ(opened, 3) << "the guard was cleared by the found window";
}

} // namespace
