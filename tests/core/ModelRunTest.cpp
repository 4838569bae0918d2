#include "core/ModelRun.h"

#include "base/FolderLock.h"
#include "core/AppModel.h"
#include "core/BusyCount.h"
#include "core/PollLoop.h"
#include "core/QueueControl.h"
#include "core/Refresher.h"
#include "screen/CaptureService.h"
#include "decisions/DecisionCenter.h"
#include "share/ShareCenter.h"
#include "screen/UIControlService.h"
#include "engine/client/SupervisorClient.h"
#include "persistence/ProjectsStore.h"
#include "CoreTestSupport.h"
#include "RunTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

namespace orvane::test {
namespace {

class StepTimer final : public PollTimer {
public:
    explicit StepTimer(std::function<void()>& armed)
        : m_armed(armed)
    {
    }
    void arm(double, std::function<void()> fire) override { m_armed = std::move(fire); }
    void cancel() override { m_armed = nullptr; }

private:
    std::function<void()>& m_armed;
};

struct InstalledEngine final : ModelRunNeighbours {
    EngineInstaller::State engineState() const override { return EngineInstaller::Ready{u("/engine")}; }
};

// The screen area's services, as the application's wiring has the run make them (pictures
// inside the engine state folder alone here).
RunServices screenServices()
{
    RunServices services;
    CaptureService::placeIn(services, {});
    UIControlService::placeIn(services);
    return services;
}

struct ModelRunFixture : ::testing::Test {
    ModelFixture fixture{u("model-run")};
    std::function<void()> armed;
    std::unique_ptr<ModelRun> run;

    AppModel& model() { return *fixture.model; }
    void SetUp() override
    {
        fixture.open();
        ModelRun::Options options;
        options.timer = std::make_unique<StepTimer>(armed);
        // The engine counts as installed: start must not install one from the source tree.
        options.outside = std::make_unique<InstalledEngine>();
        options.makeServices = &screenServices;
        run = std::make_unique<ModelRun>(model(), std::move(options));
    }
    void TearDown() override
    {
        run->stop();
        // Let the start's background commands hand over before the model goes.
        waitFor([&] { return !run->refresher().running(); });
    }
};

TEST_F(ModelRunFixture, StartOnceUnderTests)
{
    EXPECT_EQ(run->modelCataloguesReadAt(), kNow);
    EXPECT_FALSE(run->loadedOnce());
    EXPECT_EQ(run->screenshots(), nullptr) << "made by start";
    EXPECT_EQ(run->uiControl(), nullptr);
    run->start();
    ASSERT_NE(run->screenshots(), nullptr);
    ASSERT_NE(run->uiControl(), nullptr);
    const QString capture = *run->screenshots()->requestFolder();
    EXPECT_EQ(QFileInfo(capture).permissions() & 0x0077, QFileDevice::Permissions{}) << "request folders are private";
    EXPECT_FALSE(model().shares().running()) << "no share server under tests";
    EXPECT_FALSE(model().decisions().running());
    EXPECT_TRUE(model().loop());

    CaptureService* first = run->screenshots();
    run->start();
    EXPECT_EQ(run->screenshots(), first) << "a second start changes nothing";

    ASSERT_TRUE(waitFor("first refresh", [&] { return run->loadedOnce(); }));
}

TEST_F(ModelRunFixture, TicksRefreshAndStopEndsThem)
{
    run->start();
    ASSERT_TRUE(waitFor("first refresh", [&] { return run->loadedOnce(); }));
    int snapshots = 0;
    QObject::connect(&model(), &AppModel::snapshotChanged, [&] { ++snapshots; });
    ASSERT_TRUE(waitFor("loop sleeping", [&] { return bool(armed); }));
    auto fire = std::move(armed);
    armed = nullptr;
    fire();
    EXPECT_EQ(model().tick(), 1);
    ASSERT_TRUE(waitFor("tick refresh", [&] { return snapshots == 1; }));
    EXPECT_EQ(snapshots, 1) << "every refresh tells the snapshot's observers";
    ASSERT_TRUE(waitFor("next sleep", [&] { return bool(armed); }));

    run->stop();
    EXPECT_FALSE(armed);
    EXPECT_FALSE(model().loop());
}

TEST_F(ModelRunFixture, BusyFollowsTheCount)
{
    std::vector<QueueControl::Done> pending;
    run->queue().runBusyEngineAction(u("one"), [&](QObject*, QueueControl::Done d) { pending.push_back(std::move(d)); });
    run->queue().runBusyEngineAction(u("two"), [&](QObject*, QueueControl::Done d) { pending.push_back(std::move(d)); });
    EXPECT_TRUE(model().busy());
    CommandResult ok;
    ok.launched = true;
    ok.exitCode = 0;
    pending[0](ok);
    EXPECT_TRUE(model().busy());
    pending[1](ok);
    EXPECT_FALSE(model().busy());
    ASSERT_FALSE(model().toasts().isEmpty());
    EXPECT_EQ(model().toasts().last().text, u("two"));
    EXPECT_EQ(model().toasts().last().kind, ToastMessage::Kind::Success);
}

// A checkout a merge killed with its process group left locked and half moved (its record in
// the git folder, the index's lock a link to it, a file the merge wrote) is settled at start,
// before the first refresh: the user's own git works there again, nothing is left changed.
TEST_F(ModelRunFixture, ACheckoutACutMergeLeftLockedIsSettledBeforeTheFirstRefresh)
{
    const QString folder = makeTempDir(u("model-run-cut-merge"));
    const CommandResult made = runOffMain(
        {.script = u("set -e; g() { git -c user.email=t@example.org -c user.name=t \"$@\"; }\n"
                     "git init -q -b main . && echo one > a.txt && g add a.txt && g commit -q -m one\n"
                     "g checkout -q -b feature && echo two > b.txt && g add b.txt && g commit -q -m two && g checkout -q main\n"
                     "old=$(git rev-parse main); tree=$(git merge-tree --write-tree main feature)\n"
                     "new=$(g commit-tree \"$tree\" -p main -p feature -m 'Merge feature (approved via Corvathane)')\n"
                     "printf '%s\\n' \"$old\" \"$new\" refs/heads/main '2147483646 1' > .git/orvane-merge\n"
                     "touch -d '-1 minute' .git/orvane-merge && ln .git/orvane-merge .git/index.lock\n"
                     "echo two > b.txt\n"),
         .cwd = folder,
         .timeout = 60});
    ASSERT_EQ(made.exitCode, 0) << made.stderr.toStdString();
    const CommandResult refused = runOffMain({.script = u("git add a.txt"), .cwd = folder, .timeout = 30});
    ASSERT_NE(refused.exitCode, 0) << "the cut left the checkout locked";
    model().projects().addProject(folder);

    run->start();
    ASSERT_TRUE(waitFor("first refresh", [&] { return run->loadedOnce(); }));
    EXPECT_FALSE(QFileInfo::exists(folder + u("/.git/index.lock")));
    EXPECT_FALSE(QFileInfo::exists(folder + u("/.git/orvane-merge")));
    EXPECT_FALSE(QFileInfo::exists(folder + u("/b.txt"))) << "the merge's file went with it";
    const CommandResult status = runOffMain({.script = u("git status --porcelain --untracked-files=all"), .cwd = folder, .timeout = 30});
    EXPECT_EQ(status.stdout, QString());
    const CommandResult own = runOffMain(
        {.script = u("echo mine > c.txt && git add c.txt && git -c user.email=u@example.org -c user.name=u commit -q -m mine"),
         .cwd = folder,
         .timeout = 30});
    EXPECT_EQ(own.exitCode, 0) << own.stderr.toStdString();
}

// The run's own services follow the settings: the switch for driving applications, and a
// move of the engine state folder; an assignment that changes neither leaves them alone.
TEST(ModelRunServices, FollowTheSwitchAndTheEngineStateFolder)
{
    ModelFixture fixture(u("run-services"));
    qunsetenv("SUPERVISOR_STATE_DIR");
    AppModel& model = fixture.open();
    std::function<void()> armed;
    ModelRun::Options options;
    options.timer = std::make_unique<StepTimer>(armed);
    options.outside = std::make_unique<InstalledEngine>();
    options.makeServices = &screenServices;
    ModelRun run(model, std::move(options));
    run.start();
    ASSERT_NE(run.uiControl(), nullptr);
    EXPECT_EQ(run.uiControl()->enabled(), model.settings().workersMayDriveApps);

    AppSettings settings = model.settings();
    settings.workersMayDriveApps = !settings.workersMayDriveApps;
    model.setSettings(settings);
    EXPECT_EQ(run.uiControl()->enabled(), settings.workersMayDriveApps);

    const std::optional<QString> capture = run.screenshots()->requestFolder();
    settings.pollSeconds += 1;
    model.setSettings(settings);
    EXPECT_EQ(run.screenshots()->requestFolder(), capture) << "the same folder: nothing restarts";

    const QString moved = makeTempDir(u("run-services-new")) + u("/engine");
    settings.stateDirPath = moved;
    model.setSettings(settings);
    EXPECT_EQ(run.screenshots()->requestFolder(), moved + u("/capture-requests"));
    EXPECT_EQ(run.uiControl()->requestFolder(), moved + u("/ui-requests"));
    EXPECT_EQ(QFileInfo(moved + u("/ui-requests")).permissions() & 0x0077, QFileDevice::Permissions{});

    run.stop();
    waitFor([&] { return !run.refresher().running(); });
}

// Another copy of the application (another state folder, the same engine folder) holds the
// engine folder's lock: this one starts, says why it leaves that engine alone, and drives
// nothing there; moved to a free folder it drives that one, and moved back it lets go again.
TEST(ModelRunServices, AnEngineFolderAnotherCopyDrivesIsLeftAlone)
{
    ModelFixture fixture(u("run-engine-held"));
    FolderLock otherCopy;
    ASSERT_EQ(otherCopy.take(fixture.engineState), FolderLock::Hold::Held);
    AppModel& model = fixture.open();
    EXPECT_EQ(model.engineLock().last(), FolderLock::Hold::HeldElsewhere);
    int snapshots = 0;
    QObject::connect(&model, &AppModel::snapshotChanged, [&] { ++snapshots; });
    std::function<void()> armed;
    ModelRun::Options options;
    options.timer = std::make_unique<StepTimer>(armed);
    options.outside = std::make_unique<InstalledEngine>();
    options.makeServices = &screenServices;
    ModelRun run(model, std::move(options));
    const auto notice = [&]() -> std::optional<ToastMessage> {
        for (const ToastMessage& toast : model.toasts()) {
            if (toast.key == QString::fromLatin1(ModelRun::kEngineElsewhereKey))
                return toast;
        }
        return std::nullopt;
    };

    run.start();
    EXPECT_FALSE(run.drivesEngine());
    EXPECT_EQ(run.screenshots(), nullptr);
    EXPECT_EQ(run.uiControl(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(fixture.engineState + u("/ui-requests"))) << "nothing of this copy in that folder";
    ASSERT_TRUE(notice());
    EXPECT_EQ(notice()->kind, ToastMessage::Kind::Error);
    EXPECT_TRUE(notice()->text.contains(fixture.engineState));
    ASSERT_TRUE(waitFor("the first refresh", [&] { return run.loadedOnce(); }));
    ASSERT_TRUE(waitFor("the loop sleeping", [&] { return bool(armed); }));
    auto fire = std::move(armed);
    fire();
    EXPECT_EQ(snapshots, 0) << "the engine is not read, so nothing reacts to it";

    qunsetenv("SUPERVISOR_STATE_DIR");
    AppSettings settings = model.settings();
    const QString free = makeTempDir(u("run-engine-free")) + u("/engine");
    settings.stateDirPath = free;
    model.setSettings(settings);
    EXPECT_TRUE(run.drivesEngine());
    EXPECT_TRUE(model.client().drivesEngine());
    EXPECT_FALSE(notice());
    ASSERT_NE(run.screenshots(), nullptr);
    EXPECT_EQ(run.screenshots()->requestFolder(), free + u("/capture-requests"));
    ASSERT_NE(run.uiControl(), nullptr);
    EXPECT_EQ(run.uiControl()->requestFolder(), free + u("/ui-requests"));
    FolderLock third;
    EXPECT_EQ(third.take(free), FolderLock::Hold::HeldElsewhere) << "this copy holds the folder it drives";

    settings.stateDirPath = fixture.engineState;
    model.setSettings(settings);
    EXPECT_FALSE(run.drivesEngine());
    EXPECT_FALSE(model.client().drivesEngine());
    EXPECT_FALSE(run.screenshots()->running());
    EXPECT_FALSE(run.uiControl()->running());
    EXPECT_TRUE(notice());
    // A child the refresher forks holds a copy of the lock's descriptor until it runs its
    // program, so the lock can outlive its release by that moment.
    EXPECT_TRUE(waitFor("the folder left let go", [&] { return third.take(free) == FolderLock::Hold::Held; }));
    EXPECT_FALSE(QFileInfo::exists(fixture.engineState + u("/ui-requests")));

    run.stop();
    waitFor([&] { return !run.refresher().running(); });
}

// The copy that held the engine folder quits: at its next poll this one takes the folder over,
// withdraws its notice and starts what it left out.
TEST(ModelRunServices, WhenTheOtherCopyQuitsThisOneTakesTheEngineOver)
{
    ModelFixture fixture(u("run-engine-freed"));
    auto otherCopy = std::make_unique<FolderLock>();
    ASSERT_EQ(otherCopy->take(fixture.engineState), FolderLock::Hold::Held);
    AppModel& model = fixture.open();
    std::function<void()> armed;
    ModelRun::Options options;
    options.timer = std::make_unique<StepTimer>(armed);
    options.outside = std::make_unique<InstalledEngine>();
    options.makeServices = &screenServices;
    ModelRun run(model, std::move(options));
    const auto noticed = [&] {
        return std::any_of(model.toasts().begin(), model.toasts().end(), [](const ToastMessage& toast) {
            return toast.key == QString::fromLatin1(ModelRun::kEngineElsewhereKey);
        });
    };
    run.start();
    ASSERT_TRUE(waitFor("the first refresh", [&] { return run.loadedOnce(); }));
    ASSERT_TRUE(waitFor("the loop sleeping", [&] { return bool(armed); }));
    EXPECT_FALSE(run.drivesEngine());
    EXPECT_FALSE(model.client().drivesEngine()) << "the client's commands that change the engine wait too";
    EXPECT_TRUE(noticed());

    // A poll while the other copy still holds the folder changes nothing.
    auto fire = std::move(armed);
    fire();
    ASSERT_TRUE(waitFor("the loop sleeping again", [&] { return bool(armed); }));
    EXPECT_FALSE(run.drivesEngine());
    EXPECT_EQ(run.screenshots(), nullptr);

    otherCopy.reset();
    // The other copy's lock lives on in a child forked here until it runs its program (the
    // descriptor closes on exec); a poll in that moment finds the folder still held, and the
    // next one takes it.
    ASSERT_TRUE(waitFor("the folder taken over at a poll", [&] {
        if (armed) {
            fire = std::move(armed);
            fire();
        }
        return run.drivesEngine();
    }));
    EXPECT_TRUE(run.drivesEngine());
    EXPECT_TRUE(model.client().drivesEngine());
    EXPECT_FALSE(noticed());
    ASSERT_NE(run.screenshots(), nullptr);
    EXPECT_EQ(run.screenshots()->requestFolder(), fixture.engineState + u("/capture-requests"));
    FolderLock third;
    EXPECT_EQ(third.take(fixture.engineState), FolderLock::Hold::HeldElsewhere) << "this copy holds it now";

    run.stop();
    waitFor([&] { return !run.refresher().running(); });
}

} // namespace
} // namespace orvane::test
