// The screen area's services in the running application: the run makes them at its start,
// and a picture may go only where agents work.
#include "app/wiring/ScreenWiring.h"

#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "persistence/Persistence.h"
#include "persistence/ProjectsStore.h"
#include "screen/CaptureService.h"
#include "screen/UIControlService.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(ScreenWiring, PicturesGoOnlyToTheStateFoldersTheCopiesAndTheProjectsOfTheMoment)
{
    ModelFixture base(QStringLiteral("screen-roots"));
    AppModel& model = base.open();
    const QString engine = model.settings().stateDirURL().toLocalFile();
    EXPECT_EQ(app::ScreenWiring::pictureRoots(model),
              (QStringList{engine, Persistence::stateFolder(), Persistence::copiesRoot()}));

    const QString project = makeTempDir(QStringLiteral("screen-roots-project"));
    model.projects().addProject(project);
    const QStringList roots = app::ScreenWiring::pictureRoots(model);
    ASSERT_EQ(roots.size(), 4);
    EXPECT_EQ(QDir::cleanPath(roots.last()), QDir::cleanPath(project)) << "a project added later counts at once";
}

TEST(ScreenWiring, TheRunMakesBothServicesAtItsStartAndTellsThemTheSwitch)
{
    ModelFixture base(QStringLiteral("screen-run"));
    AppModel& model = base.open();
    AppSettings settings = model.settings();
    settings.workersMayDriveApps = false;
    model.setSettings(settings);
    ModelRun::Options options;
    app::ScreenWiring::joinRun(model, options);
    ASSERT_TRUE(options.makeServices);
    const RunServices made = options.makeServices();
    ASSERT_NE(made.screenshots, nullptr);
    EXPECT_EQ(made.screenshotsService.get(), made.screenshots);
    ASSERT_NE(made.uiControl, nullptr);
    EXPECT_EQ(made.uiControlService.get(), made.uiControl);
    EXPECT_FALSE(made.screenshots->running()) << "made idle; the run starts them";

    made.uiControlService->followSettings(model.settings(), nullptr);
    EXPECT_FALSE(made.uiControl->enabled());
    settings.workersMayDriveApps = true;
    made.uiControlService->followSettings(settings, &model.settings());
    EXPECT_TRUE(made.uiControl->enabled());
}

} // namespace
} // namespace orvane::test
