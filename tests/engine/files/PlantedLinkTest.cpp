#include "engine/client/AnswerHandshake.h"
#include "engine/client/ChatReports.h"
#include "engine/client/EngineReview.h"
#include "engine/client/ScreenAnswers.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/ChatReportRequest.h"
#include "engine/files/DecisionKey.h"
#include "engine/files/InstanceNames.h"
#include "engine/files/InstanceQuestions.h"
#include "engine/secrets/MemorySecretStore.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace orvane {
namespace {

// A worker can write every file of the engine state folder and of its project, and put a link
// to a file of the user's (~/.bashrc) where the application is about to write. Each writer must
// replace the link with its own file and leave the link's target as it was.
TEST(PlantedLink, EveryWriterInTheWorkersFoldersReplacesTheLinkAndLeavesItsTarget)
{
    struct Case {
        const char* what;
        // The file the application writes, relative to the engine state folder or project.
        QString name;
        std::function<bool(const QString& state, const QString& project)> write;
    };
    MemorySecretStore store;
    DecisionKey key{store, QStringLiteral("app.orvane.decisions.test")};
    const QUuid requestID = QUuid::createUuid();
    const QString requestFolder = "artifacts/.requests/" + requestID.toString(QUuid::WithoutBraces).toLower();
    const Case cases[] = {
        {"the Codex decision answer", "instances/w1/codex-decision-answer.json",
         [&](const QString& state, const QString&) {
             return InstanceQuestions(state, key).answerCodexDecision("w1", "r1", "yes", QDateTime::currentDateTimeUtc());
         }},
        {"the published decision key", "decision-key.pem", [&](const QString& state, const QString&) { return key.publish(state); }},
        {"the screen answer", "instances/w1/screen-answer.json",
         [&](const QString& state, const QString&) {
             test::writeFile(state + "/instances/w1/screen-wait.json", "{}");
             return ScreenAnswers::writeScreenAnswerFile(state + "/instances/w1", "Yes").has_value();
         }},
        {"the ask-user setting", "ask-user-enabled",
         [&](const QString& state, const QString&) {
             AnswerHandshake::writeAskUserSetting(state, AnswerHandshake::AskUser::Allowed, 30);
             return test::readFile(state + "/ask-user-wait") == "30\n";
         }},
        {"a report's page", "reports/task-2/report.html",
         [&](const QString& state, const QString&) {
             test::writeFile(state + "/reports/task-2/report.json", R"({"summary":"Login works again."})");
             const SupervisorClient client(SupervisorPaths{state}, std::nullopt);
             return client.reports()
                 .chatReportFile("task-2", std::nullopt, "Task", [](const ReportManifest&, const QString&) { return QStringLiteral("<html>page</html>"); })
                 .has_value();
         }},
        {"a signed plain-folders record", "plain-folders/" + InstanceNames::folderKey("/plain/folder") + ".json",
         [&](const QString& state, const QString&) {
             const SupervisorClient client(SupervisorPaths{state}, std::nullopt);
             return client.review().writePlainFolders("/plain/folder").has_value();
         }},
        {"the report request", requestFolder + "/REPORT-REQUEST.md",
         [&](const QString& state, const QString& project) {
             test::writeFile(state + "/supervisor/REPORT-DIRECTIVE.md", "Write into {{DIR}}.");
             return ChatReportRequest::prepare(project, state, "English", "Title", "First", requestID).has_value();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString state = test::makeTempDir(QStringLiteral("link-state"));
        const QString project = QDir(test::makeTempDir(QStringLiteral("link-project"))).canonicalPath();
        const QString home = test::makeTempDir(QStringLiteral("link-home"));
        const QString bashrc = home + "/.bashrc";
        test::writeFile(bashrc, "the user's own\n");
        const QString root = c.name.startsWith("artifacts/") ? project : state;
        const QString planted = root + '/' + c.name;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(planted).path()));
        ASSERT_TRUE(QFile::link(bashrc, planted));

        EXPECT_TRUE(c.write(state, project));
        EXPECT_EQ(test::readFile(bashrc), "the user's own\n");
        EXPECT_FALSE(QFileInfo(planted).isSymLink());
        EXPECT_TRUE(QFileInfo(planted).isFile());
        EXPECT_NE(test::readFile(planted), "the user's own\n");
    }
}

} // namespace
} // namespace orvane
