#include "care/repair/RepairAgents.h"
#include "care/repair/RepairWiring.h"
#include "chat/ChatArea.h"
#include "chat/repair/ChatAreaRepairs.h"
#include "chat/repair/RepairProcess.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "engine/files/InstanceNames.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

namespace orvane {
namespace {

TEST(RepairWiring, AttachingEndsTheLeftOversAndGivesTheRepairsTheirAgents)
{
    test::ModelFixture base(QStringLiteral("repair-wiring"));
    AppModel& model = base.open();
    auto [run, area] = ChatArea::createRun(model);
    ASSERT_NE(area, nullptr);
    ChatAreaRepairs* repairs = area->findChild<ChatAreaRepairs*>();
    ASSERT_NE(repairs, nullptr);
    QProcess leftover;
    leftover.start("sleep", {"120"});
    ASSERT_TRUE(leftover.waitForStarted());
    ASSERT_TRUE(RepairProcess::writePidFile(RepairProcess::pidFilePath(repairs->stateDir(), QUuid::createUuid()),
                                            leftover.processId()));

    RepairAgents* agents = RepairWiring::attach(model, *area);
    ASSERT_NE(agents, nullptr);
    EXPECT_TRUE(leftover.waitForFinished(30'000));
    EXPECT_TRUE(QDir(repairs->stateDir() + "/repairs").isEmpty());
}

TEST(RepairWiring, TheRequestNamesOnlyTheFoldersThatExist)
{
    test::ModelFixture base(QStringLiteral("repair-request"));
    AppModel& model = base.open();
    const QString folder = test::makeTempDir("repair-request-folder");
    ChatRepair repair;
    repair.error = "index.lock exists";
    RepairSession::Request r = RepairWiring::request(model, repair, folder);
    EXPECT_EQ(r.errorText, "index.lock exists");
    EXPECT_EQ(r.folder, folder);
    EXPECT_FALSE(r.stateFolder);
    EXPECT_EQ(r.languageName, "English");
    EXPECT_FALSE(r.preferClaude);

    const QString instance = InstanceNames::instanceName(folder);
    const QString state = QDir(base.engineState).filePath("instances/" + instance);
    const QString undelivered = QDir(base.engineState).filePath("undelivered/" + instance);
    QDir().mkpath(state);
    QDir().mkpath(undelivered);
    repair.agent = ChatRepair::Agent::Claude;
    r = RepairWiring::request(model, repair, folder);
    EXPECT_EQ(r.stateFolder, state);
    ASSERT_FALSE(r.readOnly.isEmpty());
    EXPECT_EQ(r.readOnly.last(), undelivered);
    EXPECT_TRUE(r.preferClaude);
}

} // namespace
} // namespace orvane
