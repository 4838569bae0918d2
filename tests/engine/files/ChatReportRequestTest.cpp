#include "EngineTestSupport.h"
#include "base/HeldFolder.h"
#include "engine/client/ChatReports.h"
#include "engine/files/ChatReportRequest.h"
#include "engine/client/SupervisorClient.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <stdio.h>
#include <thread>
#include <unistd.h>

namespace orvane {
namespace {

using test::makeTempDir;
using test::readFile;
using test::writeFile;

const QUuid kID = QUuid::fromString(QStringLiteral("{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}"));

QString engineWithDirective(const QByteArray& directive)
{
    const QString engine = makeTempDir(QStringLiteral("engine"));
    writeFile(engine + QStringLiteral("/supervisor/REPORT-DIRECTIVE.md"), directive);
    return engine;
}

TEST(ChatReportRequest, TheRequestFileAroundTheFilledDirective)
{
    const QString project = makeTempDir(QStringLiteral("app"));
    const QString engine = engineWithDirective("Work in {{DIR}} ({{LANG}}).{{CONTINUING}} Again: {{DIR}}");
    const auto request = ChatReportRequest::prepare(project, engine, QStringLiteral("Ukrainian"), QStringLiteral("  Login fix \n"),
                                                    QStringLiteral("\nFix the login\n"), kID);
    ASSERT_TRUE(request);
    const QString dir = project + QStringLiteral("/artifacts/.requests/0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d");
    EXPECT_EQ(request->directory, dir);
    EXPECT_EQ(request->artifactsRoot, project + QStringLiteral("/artifacts"));
    EXPECT_EQ(request->instructionFile, dir + QStringLiteral("/REPORT-REQUEST.md"));
    EXPECT_EQ(request->artifactPointer, dir + QStringLiteral("/artifact-path"));

    const QByteArray bytes = readFile(request->instructionFile);
    const QString text = QString::fromUtf8(bytes);
    const QString filled = QStringLiteral("Work in %1 (Ukrainian). Again: %1").arg(dir);
    const QString rest = project + QStringLiteral("/artifacts") + QStringLiteral("Назва діалогу: Login fix")
                         + QStringLiteral("<director-request>\nFix the login\n</director-request>") + QStringLiteral("\n\n") + filled
                         + QStringLiteral("$IDIR/artifact '%1' '%2'").arg(dir, project);
    // The fixed texts hold 1,095 + 268 + 152 + 308 + 134 bytes between these pieces.
    EXPECT_EQ(bytes.size(), 1095 + 268 + 152 + 308 + 134 + rest.toUtf8().size());
    EXPECT_TRUE(text.startsWith(QStringLiteral("# ОКРЕМИЙ ХІД: ЛИШЕ ЗВІТ\n\nLanguage: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("цієї роботи у `") + project + QStringLiteral("/artifacts`; скопіюй")));
    EXPECT_TRUE(text.contains(QStringLiteral("продукт):\n<director-request>\nFix the login\n</director-request>\n\nWork in ")));
    EXPECT_TRUE(text.contains(QStringLiteral("виклич рівно:\n\n    $IDIR/artifact '") + dir));
    EXPECT_TRUE(text.endsWith(QStringLiteral("шлях до готового `index.html`.")));
    EXPECT_FALSE(text.contains(QStringLiteral("{{")));

    EXPECT_EQ(request->relayMessage,
              QStringLiteral("[ORVANE] The app asks for a report on the work already done in this conversation — only the report: do "
                             "not change the product and do not start a new audit. The full contract is in:\n")
                  + request->instructionFile
                  + QStringLiteral("\nRead it all, follow it and return the path of the finished index.html. Write the report, and your "
                                   "reply, in the language the person has been writing to you in."));
}

TEST(ChatReportRequest, NoRequestWithoutAProjectOrAUsableDirective)
{
    const QString project = makeTempDir(QStringLiteral("app"));
    EXPECT_FALSE(ChatReportRequest::prepare(project, engineWithDirective("no placeholder"), "English", "t", "m", kID));
    EXPECT_FALSE(ChatReportRequest::prepare(project, makeTempDir(QStringLiteral("bare")), "English", "t", "m", kID));
    EXPECT_FALSE(ChatReportRequest::prepare(project + QStringLiteral("/gone"), engineWithDirective("{{DIR}}"), "English", "t", "m", kID));
    EXPECT_FALSE(QFileInfo::exists(project + QStringLiteral("/artifacts")));

    // A file where the request folder should go: nothing half-made stays behind.
    writeFile(project + QStringLiteral("/artifacts/.requests"), "in the way");
    EXPECT_FALSE(ChatReportRequest::prepare(project, engineWithDirective("{{DIR}}"), "English", "t", "m", kID));
}

// The worker swaps its request folder and a link to one of the user's folders, over and over,
// with renameat2(RENAME_EXCHANGE) while the request is removed: checking for a link first
// would lose now and then; the descriptor walk never leaves the request's own tree.
TEST(ChatReportRequest, DiscardingRacedByAFolderAndLinkSwapNeverLeavesTheRequest)
{
    const QString engine = makeTempDir(QStringLiteral("race-engine"));
    writeFile(engine + QStringLiteral("/supervisor/REPORT-DIRECTIVE.md"), "Write into {{DIR}}.");
    const QString project = QDir(makeTempDir(QStringLiteral("race-project"))).canonicalPath();
    const QString users = makeTempDir(QStringLiteral("race-users"));
    int lost = 0;
    for (int round = 0; round < 30 && lost == 0; ++round) {
        writeFile(users + QStringLiteral("/notes.txt"), "keep me");
        const auto request = ChatReportRequest::prepare(project, engine, "English", "Title", "First", QUuid::createUuid());
        ASSERT_TRUE(request);
        writeFile(request->directory + QStringLiteral("/shots/a.png"), "png");
        const QString parent = QFileInfo(request->directory).path();
        const QByteArray name = QFile::encodeName(QFileInfo(request->directory).fileName());
        QFile::remove(parent + QStringLiteral("/swap"));
        ASSERT_TRUE(QFile::link(users, parent + QStringLiteral("/swap")));
        const int folder = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(folder, 0);
        std::atomic<bool> stop{false};
        std::atomic<int> swaps{0};
        std::thread swapper([&] {
            while (!stop.load()) {
                if (::renameat2(folder, name.constData(), folder, "swap", RENAME_EXCHANGE) == 0)
                    ++swaps;
            }
        });
        while (swaps.load() < 20)
            std::this_thread::yield();
        request->discard();
        stop = true;
        swapper.join();
        ::close(folder);
        if (!QFileInfo::exists(users + QStringLiteral("/notes.txt")))
            ++lost;
        // Whatever the swaps left goes, link as link.
        request->discard();
        HeldFolder::removePath(parent + QStringLiteral("/swap"));
    }
    EXPECT_EQ(lost, 0) << "a file of the user's was removed through the link";
    EXPECT_EQ(readFile(users + QStringLiteral("/notes.txt")), "keep me");
}

TEST(ChatReportRequest, DirectorStrings)
{
    EXPECT_EQ(ChatReportRequest::directorRequest(QStringLiteral(" \n"), QStringLiteral(" hi ")),
              (QStringList{QStringLiteral("Назва діалогу: Звіт про результат"), QStringLiteral("<director-request>\nhi\n</director-request>")}));
}

TEST(ChatReportRequest, TheFinishingCommandKeepsEveryFolderNameAsData)
{
    // A folder name with a quote, "$", a backtick and a single quote.
    const QString project = makeTempDir(QStringLiteral("it's \"$(touch pwned)\" `id` $HOME"));
    const auto request = ChatReportRequest::prepare(project, engineWithDirective("{{DIR}}"), "English", "t", "m", kID);
    ASSERT_TRUE(request);
    const QString text = QString::fromUtf8(readFile(request->instructionFile));
    const QString command = text.section(QStringLiteral("\n\n    "), 1).section(QStringLiteral("\n\n"), 0, 0);
    const QString idir = makeTempDir(QStringLiteral("idir"));
    writeFile(idir + QStringLiteral("/artifact"), "#!/bin/bash\nprintf '%s\\n' \"$@\"\n");
    QFile::setPermissions(idir + QStringLiteral("/artifact"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString cwd = makeTempDir(QStringLiteral("cwd"));
    const CommandResult ran = test::runOffMain({.script = QStringLiteral("cd \"$2\" && IDIR=\"$1\" bash -c \"$3\""),
                                                .args = {idir, cwd, command},
                                                .timeout = 30});
    EXPECT_EQ(ran.stdout, request->directory + QLatin1Char('\n') + project) << command.toStdString();
    EXPECT_FALSE(QFileInfo::exists(cwd + QStringLiteral("/pwned")));
}

TEST(ChatReportRequest, OnlyANonEmptyIndexPageInsideTheArtifactsRootIsTheReport)
{
    const QString project = makeTempDir(QStringLiteral("app"));
    const auto request = ChatReportRequest::prepare(project, engineWithDirective("{{DIR}}"), "English", "t", "m", kID);
    ASSERT_TRUE(request);
    const auto point = [&](const QString& path) { writeFile(request->artifactPointer, ("  " + path + "\n").toUtf8()); };

    EXPECT_FALSE(request->finishedReport()) << "nothing named yet";
    const QString page = project + QStringLiteral("/artifacts/run/index.html");
    writeFile(page, "<html></html>");
    point(page);
    EXPECT_EQ(request->finishedReport(), QFileInfo(page).canonicalFilePath());

    const QString linkFolder = project + QStringLiteral("/artifacts/latest");
    ASSERT_TRUE(QFile::link(project + QStringLiteral("/artifacts/run"), linkFolder));
    point(linkFolder + QStringLiteral("/index.html"));
    EXPECT_TRUE(request->finishedReport()) << "a link that resolves inside the root";

    const QString sibling = project + QStringLiteral("/artifacts-old/index.html");
    writeFile(sibling, "<html></html>");
    point(sibling);
    EXPECT_FALSE(request->finishedReport()) << "a sibling whose name only begins like the root";

    writeFile(project + QStringLiteral("/artifacts/run/other.html"), "<html></html>");
    point(project + QStringLiteral("/artifacts/run/other.html"));
    EXPECT_FALSE(request->finishedReport());
    writeFile(project + QStringLiteral("/artifacts/empty/index.html"), "");
    point(project + QStringLiteral("/artifacts/empty/index.html"));
    EXPECT_FALSE(request->finishedReport());
    point(QStringLiteral("artifacts/run/index.html"));
    EXPECT_FALSE(request->finishedReport());
}

TEST(ChatReportRequest, DeliveryStateOfTheFirstInstanceOfTheFolder)
{
    const QString project = makeTempDir(QStringLiteral("app"));
    ChatReportRequest request;
    request.id = kID;
    SupervisorInstance other;
    other.projectPath = QStringLiteral("/elsewhere");
    other.failedMessageIDs = {kID};
    SupervisorInstance mine;
    mine.projectPath = project + QLatin1Char('/');
    SupervisorInstance later;
    later.projectPath = project;
    later.failedMessageIDs = {kID};

    using S = ChatReportRequest::DeliveryState;
    EXPECT_EQ(request.deliveryState(project, {}), S::Unknown);
    EXPECT_EQ(request.deliveryState(project, {other}), S::Unknown);
    EXPECT_EQ(request.deliveryState(project, {other, mine, later}), S::Unknown) << "the first instance of the folder decides";
    mine.queuedMessageIDs = {QUuid::createUuid(), kID};
    EXPECT_EQ(request.deliveryState(project, {other, mine}), S::Queued);
    mine.failedMessageIDs = {kID};
    EXPECT_EQ(request.deliveryState(project, {mine}), S::Failed);
}

// ---- reports of finished runs --------------------------------------------------------------

TEST(ChatReportRequest, ARunsNamedPageMustBeAPageInItsFolderOrInItsProjectsArtifacts)
{
    const QString state = makeTempDir(QStringLiteral("state"));
    const SupervisorClient client(SupervisorPaths{state}, std::nullopt);
    const QString folder = state + QStringLiteral("/reports/task-1");
    const auto name = [&](const QString& path) { writeFile(folder + QStringLiteral("/artifact-path"), path.toUtf8() + "\n"); };
    const QString project = makeTempDir(QStringLiteral("proj"));
    const auto named = [&](const std::optional<QString>& forProject) {
        return client.reports().reportArtifactPath(QStringLiteral("task-1"), forProject);
    };

    const QString inside = folder + QStringLiteral("/page.html");
    writeFile(inside, "<html>");
    name(inside);
    EXPECT_EQ(named(std::nullopt), QFileInfo(inside).canonicalFilePath());
    EXPECT_EQ(named(project), QFileInfo(inside).canonicalFilePath());

    writeFile(project + QStringLiteral("/artifacts/r/index.html"), "<html>");
    name(project + QStringLiteral("/artifacts/r/index.html"));
    EXPECT_TRUE(named(project));
    // Another project's pages are not this run's, nor is any folder that happens to be named
    // "artifacts" (one a worker could make anywhere, with a link to any page inside).
    EXPECT_FALSE(named(std::nullopt));
    EXPECT_FALSE(named(makeTempDir(QStringLiteral("other"))));
    const QString elsewhere = makeTempDir(QStringLiteral("elsewhere"));
    writeFile(elsewhere + QStringLiteral("/secret.html"), "<html>token</html>");
    writeFile(elsewhere + QStringLiteral("/artifacts/page.html"), "<html>token</html>");
    QFile::link(elsewhere + QStringLiteral("/secret.html"), project + QStringLiteral("/artifacts/link.html"));
    for (const QString& refused : {elsewhere + QStringLiteral("/artifacts/page.html"), project + QStringLiteral("/artifacts/link.html"),
                                   project + QStringLiteral("/artifactsx/index.html")}) {
        writeFile(project + QStringLiteral("/artifactsx/index.html"), "<html>");
        name(refused);
        EXPECT_FALSE(named(project)) << refused.toStdString();
    }

    const QString key = makeTempDir(QStringLiteral("home")) + QStringLiteral("/.ssh/id_ed25519");
    writeFile(key, "PRIVATE");
    for (const QString& refused : {key, project + QStringLiteral("/notes.html"), project + QStringLiteral("/artifacts/missing.html")}) {
        writeFile(project + QStringLiteral("/notes.html"), "<html>");
        name(refused);
        EXPECT_FALSE(named(project)) << refused.toStdString();
    }
    EXPECT_FALSE(client.reports().reportArtifactPath(QStringLiteral("../reports/task-1"), project));
}

TEST(ChatReportRequest, APageIsBuiltFromAManifestWithContentOnly)
{
    const QString state = makeTempDir(QStringLiteral("state"));
    const SupervisorClient client(SupervisorPaths{state}, std::nullopt);
    const QString folder = state + QStringLiteral("/reports/task-2");
    QString seenTitle;
    const auto build = [&](const ReportManifest&, const QString& fallback) {
        seenTitle = fallback;
        return QStringLiteral("<html>report</html>");
    };
    EXPECT_FALSE(client.reports().chatReportFile(QStringLiteral("task-2"), std::nullopt, QStringLiteral("Task"), build));

    writeFile(folder + QStringLiteral("/report.json"), R"({"title":"x"})");
    EXPECT_FALSE(client.reports().chatReportFile(QStringLiteral("task-2"), std::nullopt, QStringLiteral("Task"), build));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/report.html"))) << "nothing to show, no page";

    writeFile(folder + QStringLiteral("/report.json"), R"({"summary":"Login works again."})");
    const auto page = client.reports().chatReportFile(QStringLiteral("task-2"), std::nullopt, QStringLiteral("Task"), build);
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, folder + QStringLiteral("/report.html"));
    EXPECT_EQ(readFile(*page), "<html>report</html>");
    EXPECT_EQ(seenTitle, "Task");
}

// A key names a folder the page is written into: a link out of "reports" or an overlong key
// writes nothing anywhere.
TEST(ChatReportRequest, AKeyFolderOutsideTheReportsFolderIsRefused)
{
    const QString state = makeTempDir(QStringLiteral("state"));
    const SupervisorClient client(SupervisorPaths{state}, std::nullopt);
    const auto build = [](const ReportManifest&, const QString&) { return QStringLiteral("<html>report</html>"); };
    const QString outside = makeTempDir(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("/report.json"), R"({"summary":"Planted."})");
    writeFile(outside + QStringLiteral("/page.html"), "<html>planted</html>");
    writeFile(outside + QStringLiteral("/artifact-path"), (outside + QStringLiteral("/page.html")).toUtf8());
    QDir().mkpath(state + QStringLiteral("/reports"));
    ASSERT_TRUE(QFile::link(outside, state + QStringLiteral("/reports/linked")));
    EXPECT_FALSE(client.reports().chatReportFile(QStringLiteral("linked"), std::nullopt, QStringLiteral("Task"), build));
    EXPECT_FALSE(client.reports().reportArtifactPath(QStringLiteral("linked"), std::nullopt));
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("/report.html")));

    const QString longest(64, QLatin1Char('k'));
    for (const auto& [key, built] : {std::pair{longest, true}, std::pair{longest + QLatin1Char('k'), false}}) {
        writeFile(state + QStringLiteral("/reports/") + key + QStringLiteral("/report.json"), R"({"summary":"Done."})");
        EXPECT_EQ(client.reports().chatReportFile(key, std::nullopt, QStringLiteral("Task"), build).has_value(), built)
            << key.size();
    }
}

} // namespace
} // namespace orvane
