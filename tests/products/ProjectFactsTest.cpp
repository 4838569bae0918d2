/*
 * Checks how a project's kind is read from the files in its folder, first straight through
 * ProjectFacts on real temporary folders, then through the add sheet and the projects store.
 * detectKind() gives a pair: the one kind chosen and the names of the signals found.
 * kindFromSignals() is tested apart for which kind wins when several signals are present. The last
 * test puts a named pipe in the folder and runs the detector on another thread, so a blocking read
 * can be noticed and ended.
 */
#include "products/ProjectFacts.h"

#include "ProductsTestSupport.h"
#include "products/sheet/ModelAddProductNeighbours.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QtConcurrent>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace orvane::test {
namespace factstest {

void put(const QString& folder, const QString& name, const QByteArray& content = "x")
{
    // The name may hold a slash: "App.xcodeproj/project.pbxproj" first creates the bundle's folder
    // and then the file in it.
    const QString path = QDir(folder).filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed assertion returns from put() alone; the calling test is marked failed but runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(ProjectFacts, TheFolderItselfTellsTheKindAndTheSignals)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> files;
        ProjectKind kind;
        std::vector<QString> signalNames;
    };
    using K = ProjectKind;
    // Every signal found is listed, not just the winner's: leaflet beside an Xcode project gives
    // Maps with three names. The expected names are in alphabetical order and compared with it. A
    // package.json with react or angular counts as web-frontend, while one with no framework
    // recognised also gets web-landing. "preact" must not match react, and the ten bytes that are
    // not UTF-8 must not give maps although they spell leaflet.
    const Case cases[] = {
        {"empty", {}, K::Unknown, {}},
        {"swift package and react", {{"Package.swift", "x"}, {"package.json", R"({"dependencies":{"react":"18"}})"}},
         K::IosNative, {"ios-native", "web-frontend"}},
        {"only an index page", {{"index.html", "<html>"}}, K::WebLanding, {"web-landing"}},
        {"leaflet next to an Xcode project",
         {{"App.xcodeproj/project.pbxproj", "x"}, {"package.json", R"({"dependencies":{"leaflet":"1","vite":"5"}})"}},
         K::Maps, {"ios-native", "maps", "web-frontend"}},
        {"package without a framework", {{"package.json", R"({"name":"site"})"}}, K::WebFrontend, {"web-frontend", "web-landing"}},
        {"angular", {{"package.json", R"({"dependencies":{"@angular/core":"17"}})"}}, K::WebFrontend, {"web-frontend"}},
        {"a framework named inside another word", {{"package.json", R"({"dependencies":{"preact":"1"}})"}}, K::WebFrontend,
         {"web-frontend", "web-landing"}},
        {"plain gradle", {{"build.gradle", "compose multiplatform"}}, K::Unknown, {}},
        {"kts mentions Compose", {{"settings.gradle.kts", "plugins { id(\"org.JetBrains.COMPOSE\") }"}},
         K::ComposeMultiplatform, {"compose-multiplatform"}},
        {"kts without compose", {{"build.gradle.kts", "android { }"}}, K::Unknown, {}},
        {"go", {{"go.mod", "module x"}}, K::BackendGo, {"backend-go"}},
        {"python twice", {{"pyproject.toml", "x"}, {"requirements.txt", "x"}}, K::BackendPython, {"backend-python"}},
        {"go and python", {{"go.mod", "x"}, {"requirements.txt", "x"}}, K::BackendGo, {"backend-go", "backend-python"}},
        {"a swift file", {{"main.swift", "x"}}, K::IosNative, {"ios-native"}},
        {"a hidden workspace", {{".hidden.xcworkspace/contents", "x"}}, K::IosNative, {"ios-native"}},
        {"only in a subfolder", {{"web/index.html", "x"}, {"svc/go.mod", "x"}}, K::Unknown, {}},
        {"package.json not UTF-8", {{"package.json", QByteArray("\xff\xfe leaflet", 10)}}, K::WebFrontend,
         {"web-frontend", "web-landing"}},
    };
    const QString root = makeTempDir(QStringLiteral("project-facts"));
    int n = 0;
    for (const Case& c : cases) {
        // A numbered folder for each case keeps one case's files out of the next; mkpath is needed
        // because the first case writes no file at all.
        const QString folder = QDir(root).filePath(QString::number(n++));
        QDir().mkpath(folder);
        for (const auto& [name, content] : c.files)
            put(folder, QString::fromUtf8(name), content);
        const auto [kind, found] = ProjectFacts::detectKind(folder);
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(found, c.signalNames) << c.name;
    }
    // A folder that cannot be listed counts as empty.
    EXPECT_EQ(ProjectFacts::detectKind(QDir(root).filePath(QStringLiteral("missing"))),
              (std::pair<ProjectKind, std::vector<QString>>{ProjectKind::Unknown, {}}));
}

TEST(ProjectFacts, KindFromSignalsTakesTheFirstInItsOrder)
{
    using K = ProjectKind;
    // The rows climb the order of preference one step at a time: Python, Go, landing page,
    // frontend, Compose, iOS, maps. Python listed before Go still gives Go, since the names go in
    // as a set. A name without a kind, such as "rust", gives Unknown just as the empty set does.
    const std::pair<QStringList, K> cases[] = {
        {{}, K::Unknown},
        {{"backend-python"}, K::BackendPython},
        {{"backend-python", "backend-go"}, K::BackendGo},
        {{"backend-go", "web-landing"}, K::WebLanding},
        {{"web-landing", "web-frontend"}, K::WebFrontend},
        {{"web-frontend", "compose-multiplatform"}, K::ComposeMultiplatform},
        {{"compose-multiplatform", "ios-native"}, K::IosNative},
        {{"ios-native", "maps", "backend-go"}, K::Maps},
        {{"rust"}, K::Unknown},
    };
    for (const auto& [names, kind] : cases)
        EXPECT_EQ(ProjectFacts::kindFromSignals(QSet<QString>(names.begin(), names.end())), kind) << names.join(',').toStdString();
}

// A folder registered through the store gets its kind, its signals and the kind's build
// command; the add sheet reads the kind of a folder not registered yet from its files.
TEST(ProjectFacts, RegisteringAFolderStoresWhatItsFilesTell)
{
    ProductsFixture f(QStringLiteral("project-facts-store"));
    const QString folder = QDir(f.folders).filePath(QStringLiteral("svc"));
    QDir().mkpath(folder);
    put(folder, QStringLiteral("go.mod"), "module svc");
    ModelAddProductNeighbours sheet(*f.model);
    EXPECT_EQ(sheet.folderKind(folder), ProjectKind::BackendGo);

    // Has to come before addProject(), whose result already carries the kind, the stacks and the
    // build command checked below.
    f.model->projects().setKindDetector(&ProjectFacts::detectKind);
    const Project project = f.model->projects().addProject(folder);
    EXPECT_EQ(project.kind, ProjectKind::BackendGo);
    EXPECT_EQ(project.stacks, (std::vector<QString>{QStringLiteral("backend-go")}));
    EXPECT_EQ(project.buildCommand, defaultBuildCommand(ProjectKind::BackendGo));
    // Read back by id, to show that the kind was stored and not merely returned.
    EXPECT_EQ(f.model->projects().project(project.id)->kind, ProjectKind::BackendGo);
}

// A pipe under a manifest's name is no manifest: the look into the folder neither blocks on
// it nor takes it for one.
TEST(ProjectFacts, APipeNamedLikeAManifestIsPassedOver)
{
    const QString folder = makeTempDir(QStringLiteral("facts-pipe"));
    put(folder, QStringLiteral("go.mod"), "module pipe\n");
    const QString pipe = QDir(folder).filePath(QStringLiteral("build.gradle.kts"));
    // The owner may read and write the pipe, so a refused permission cannot be the reason it is
    // passed over.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Opening a pipe to read blocks until a writer comes. On a pool thread such a block costs a
    // timeout here instead of hanging the whole test program.
    QFuture<ProjectKind> kind = QtConcurrent::run([folder] { return ProjectFacts::detectKind(folder).first; });
    const bool ended = waitFor("the look into the folder", [&] { return kind.isFinished(); });
    if (!ended) {
        // Lets the blocked read go (opened and closed: it reads an end), so the test ends.
        {
            QFile writer(pipe);
            (void)writer.open(QIODevice::WriteOnly);
        }
        // The worker must be done before the assertion below leaves the test, or it would still be
        // running after it.
        kind.waitForFinished();
    }
    ASSERT_TRUE(ended);
    // Compose ranks above Go, so a pipe taken for a Compose manifest would change this result.
    EXPECT_EQ(kind.result(), ProjectKind::BackendGo);
}

} // namespace factstest
} // namespace orvane::test
