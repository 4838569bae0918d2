#include "core/ModelRun.h"

#include "core/AppModel.h"
#include "core/BusyCount.h"
#include "core/PollLoop.h"
#include "core/QueueControl.h"
#include "core/Refresher.h"
#include "core/services/CaptureService.h"
#include "core/services/DecisionCenter.h"
#include "core/services/ShareCenter.h"
#include "core/services/UIControlService.h"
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
    run->start();
    ASSERT_NE(model().screenshots(), nullptr);
    ASSERT_NE(model().uiControl(), nullptr);
    const QString capture = *model().screenshots()->requestFolder();
    EXPECT_EQ(QFileInfo(capture).permissions() & 0x0077, QFileDevice::Permissions{}) << "request folders are private";
    EXPECT_FALSE(model().shares().running()) << "no share server under tests";
    EXPECT_FALSE(model().decisions().running());
    EXPECT_TRUE(model().loop());

    CaptureService* first = model().screenshots();
    run->start();
    EXPECT_EQ(model().screenshots(), first) << "a second start changes nothing";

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

} // namespace
} // namespace orvane::test
