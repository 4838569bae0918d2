/*
 * Tests how a task's report is found on disk, prepared in the background and shown in the viewer,
 * or answered with a notice when there is nothing to show. A report lives in a folder under the
 * engine state's reports folder, named by a key that comes from the task. The tests write files
 * there, start the work through the model's taskReports() and wait for either the viewer or a
 * toast, since the result arrives after the call returns. Viewer and toasts are state of the
 * shared model, so a test that runs several rounds clears them in between.
 */
#include "CoreTestSupport.h"

#include "core/TaskReports.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

// A fixed id makes the derived report key predictable, so a test can create the matching folder
// beforehand.
BacklogTask taskWithID(const char* id)
{
    BacklogTask task;
    task.id = QUuid::fromString(QString::fromLatin1(id));
    task.title = QStringLiteral("Fix the login");
    return task;
}

// Creates the folder first, as a file cannot be written into a missing one. The key is used as
// given, so it must equal what reportKey yields for the task.
void writeReport(const QString& engineState, const QString& key, const QByteArray& manifest)
{
    const QString folder = engineState + QStringLiteral("/reports/") + key;
    QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/report.json"), manifest);
}

} // namespace

TEST(TaskReports, KeyIsTheBoundKeyOrTheLowercasedStartOfTheID)
{
    BacklogTask task = taskWithID("9F3A1C2E-0000-4000-8000-000000000001");
    // With no bound key, the first eight characters of the id are used in lower case:
    // 9F3A1C2E-0000-... gives 9f3a1c2e.
    EXPECT_EQ(TaskReports::reportKey(task), QStringLiteral("9f3a1c2e"));
    // Dots, dashes and underscores are fine inside a key, but the two dot names, a slash or a
    // leading dash are not. The last two entries mark the length limit: 64 characters pass, 65 do
    // not.
    const std::vector<std::pair<const char*, bool>> bound{
        {"run-2025.03_a", true}, {"..", false}, {".", false}, {"a/b", false}, {"../x", false}, {"", false}, {"-rf", false},
        {"k234567890123456789012345678901234567890123456789012345678901234", true},
        {"k2345678901234567890123456789012345678901234567890123456789012345", false}};
    for (const auto& [key, safe] : bound) {
        task.boundReportKey = QString::fromLatin1(key);
        // A rejected bound key gives no key at all; it does not fall back to the one derived from
        // the id, which this task also has.
        EXPECT_EQ(TaskReports::reportKey(task).has_value(), safe) << key;
        if (safe)
            EXPECT_EQ(*TaskReports::reportKey(task), QString::fromLatin1(key));
    }
}

TEST(TaskReports, AManifestWithContentOpensTheViewer)
{
    ModelFixture fixture(QStringLiteral("report-open"));
    AppModel& model = fixture.open();
    // Both manifests have content, but only the first names a video, which is what isVideo must
    // reflect.
    const std::vector<std::pair<QByteArray, bool>> cases{
        {R"({"format":"video","title":"Demo","summary":"Walkthrough","video":"demo.mp4"})", true},
        {R"({"format":"photos","summary":"Before and after"})", false}};
    for (const auto& [manifest, video] : cases) {
        BacklogTask task = taskWithID("ABCDEF12-0000-4000-8000-000000000002");
        task.boundReportKey = video ? QStringLiteral("video-run") : QStringLiteral("photo-run");
        writeReport(fixture.engineState, *task.boundReportKey, manifest);
        // The viewer from the previous round would satisfy the wait below at once.
        model.setReportViewer(std::nullopt);
        model.taskReports().prepareTaskReport(task);
        model.taskReports().prepareTaskReport(task); // a second click while preparing
        // The mark is set by the call itself, while the result is delivered later, during waitFor.
        EXPECT_TRUE(model.taskReports().preparingReport(task.id));
        ASSERT_TRUE(waitFor("the viewer", [&] { return model.reportViewer().has_value(); }));
        EXPECT_FALSE(model.taskReports().preparingReport(task.id));
        EXPECT_EQ(model.reportViewer()->isVideo, video);
        // The manifest of the first case has its own title, Demo, yet the viewer shows the task's.
        EXPECT_EQ(model.reportViewer()->title, task.title);
        EXPECT_EQ(model.reportViewer()->taskID, task.id);
        EXPECT_EQ(model.reportViewer()->htmlURL.toLocalFile(),
                  fixture.engineState + QStringLiteral("/reports/") + *task.boundReportKey + QStringLiteral("/report.html"));
        // The repeated request must not surface as a notice either.
        EXPECT_TRUE(model.toasts().isEmpty());
    }
}

TEST(TaskReports, NoReportPostsANoticeAndClearsTheMark)
{
    ModelFixture fixture(QStringLiteral("report-none"));
    AppModel& model = fixture.open();
    BacklogTask task = taskWithID("12345678-0000-4000-8000-000000000003");
    // The folder matches the key derived from the id, so the manifest is found and turned down for
    // what it holds, not for being absent.
    writeReport(fixture.engineState, QStringLiteral("12345678"), R"({"format":"notes"})"); // no content
    model.taskReports().prepareTaskReport(task);
    ASSERT_TRUE(waitFor("the notice", [&] { return !model.toasts().isEmpty(); }));
    EXPECT_EQ(model.toasts().first().text, QStringLiteral("No report for this task yet"));
    EXPECT_EQ(model.toasts().first().kind, ToastMessage::Kind::Info);
    // The mark has to clear on this path too, not just when a viewer opens.
    EXPECT_FALSE(model.taskReports().preparingReport(task.id));
    EXPECT_FALSE(model.reportViewer().has_value());
}

TEST(TaskReports, AnArtifactPathOutsideTheReportAndWorkCopyIsRefused)
{
    ModelFixture fixture(QStringLiteral("report-escape"));
    AppModel& model = fixture.open();
    const QString elsewhere = makeTempDir(QStringLiteral("report-escape-elsewhere")) + QStringLiteral("/secret.html");
    writeFile(elsewhere, "<p>not yours</p>");
    const QString workCopy = makeTempDir(QStringLiteral("report-escape-copy"));
    QDir().mkpath(workCopy + QStringLiteral("/artifacts"));
    const QString inCopy = workCopy + QStringLiteral("/artifacts/index.html");
    writeFile(inCopy, "<p>the run's page</p>");

    BacklogTask task = taskWithID("AAAABBBB-0000-4000-8000-000000000004");
    const QString folder = fixture.engineState + QStringLiteral("/reports/aaaabbbb");
    QDir().mkpath(folder);
    // The artifact-path file holds the path of a page to show in place of a generated one. This
    // one points to a folder that is neither the report's nor the task's work copy.
    writeFile(folder + QStringLiteral("/artifact-path"), elsewhere.toUtf8() + "\n");
    model.taskReports().prepareTaskReport(task);
    // The notice shows that preparation has ended; checking for a missing viewer any earlier would
    // prove nothing.
    ASSERT_TRUE(waitFor("the notice", [&] { return !model.toasts().isEmpty(); }));
    EXPECT_FALSE(model.reportViewer().has_value());

    // Once the task records this work copy, a page inside it is accepted.
    task.worktree = workCopy;
    writeFile(folder + QStringLiteral("/artifact-path"), inCopy.toUtf8());
    model.taskReports().prepareTaskReport(task);
    ASSERT_TRUE(waitFor("the viewer", [&] { return model.reportViewer().has_value(); }));
    // The viewer gets the canonical path, which can differ from the one written when the temporary
    // folder is reached through a symbolic link.
    EXPECT_EQ(model.reportViewer()->htmlURL.toLocalFile(), QFileInfo(inCopy).canonicalFilePath());

    // A bound key that leads out of the reports folder is never read.
    model.setReportViewer(std::nullopt);
    task.boundReportKey = QStringLiteral("..");
    // The notice from the first round is still in the list and would end the next wait too early.
    model.setToasts({});
    model.taskReports().prepareTaskReport(task);
    ASSERT_TRUE(waitFor("the notice", [&] { return !model.toasts().isEmpty(); }));
    EXPECT_FALSE(model.reportViewer().has_value());
}

TEST(TaskReports, ManifestIsLoadedOnlyWithContent)
{
    ModelFixture fixture(QStringLiteral("report-manifest"));
    AppModel& model = fixture.open();
    BacklogTask task = taskWithID("CAFEBABE-0000-4000-8000-000000000005");
    // The outer optional tells whether the callback has run, the inner one whether it brought a
    // manifest. A single optional could not tell "not yet" from "none".
    std::optional<std::optional<ReportManifest>> loaded;
    auto load = [&] {
        // Forgets the previous answer, so the wait ends on the new one.
        loaded.reset();
        model.taskReports().loadTaskReportManifest(task, &model, [&](const std::optional<ReportManifest>& m) { loaded = m; });
        waitFor("the manifest", [&] { return loaded.has_value(); });
    };
    load();
    // A missing file, text that is not JSON and, further down, an object with no content give the
    // same empty result.
    EXPECT_EQ(*loaded, std::nullopt);
    writeReport(fixture.engineState, QStringLiteral("cafebabe"), "not json");
    load();
    EXPECT_EQ(*loaded, std::nullopt);
    writeReport(fixture.engineState, QStringLiteral("cafebabe"), R"({"summary":"Done"})");
    load();
    ASSERT_TRUE(loaded->has_value());
    EXPECT_EQ((*loaded)->summary, QStringLiteral("Done"));
    // The conversation's cards read the same through a function of their own.
    const std::optional<ReportManifest> read = model.taskReports().manifestReader(task)();
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->summary, QStringLiteral("Done"));
    writeReport(fixture.engineState, QStringLiteral("cafebabe"), "{}");
    EXPECT_EQ(model.taskReports().manifestReader(task)(), std::nullopt);
}

TEST(TaskReports, TheWrittenPageIsTheReviewedWorkReportWithTheAgentsTextEscaped)
{
    ModelFixture fixture(QStringLiteral("report-page"));
    AppModel& model = fixture.open();
    BacklogTask task = taskWithID("0A1B2C3D-0000-4000-8000-000000000009");
    task.title = QStringLiteral("A & B");
    // The agent's summary carries markup and the title an ampersand, so both routes into the page
    // are tested for escaping.
    writeReport(fixture.engineState, QStringLiteral("0a1b2c3d"), R"({"summary":"<script>alert(1)</script>"})");
    model.taskReports().prepareTaskReport(task);
    ASSERT_TRUE(waitFor("the viewer", [&] { return model.reportViewer().has_value(); }));
    QFile page(model.reportViewer()->htmlURL.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<p class=\"eyebrow\">Work finished · reviewed</p>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>A &amp; B</h1>")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;script&gt;alert(1)&lt;/script&gt;")));
    // Finding the escaped form does not rule out a raw copy elsewhere, so the whole page is
    // searched for the tag.
    EXPECT_FALSE(html.contains(QStringLiteral("<script>")));
}

} // namespace orvane::test
