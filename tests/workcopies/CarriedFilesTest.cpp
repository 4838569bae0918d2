#include "GitFixture.h"

#include "support/TestSupport.h"
#include "workcopies/CarriedFiles.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <fcntl.h>
#include <stdio.h>
#include <thread>
#include <unistd.h>

namespace orvane::test {
namespace {

using namespace orvane::WorkCopies;

TEST(CarriedFiles, SkipsBuildOutputAndClutter)
{
    const struct {
        const char* path;
        bool skipped;
    } cases[] = {
        {"node_modules/", true}, {"ios/Pods/", true},        {"Pods/x", true},          {"build-cache/a", true},
        {"app/build/out.txt", true}, {"x/.gradle/y", true},  {"debug.log", true},       {".DS_Store", true},
        {"buildSrc/x", true},    {"a/build_1", true},        {"a/b.xcuserstate", true}, {"a/xcuserdata/b", true},
        {"ios/Pods/x", false},   {"data/local.db", false},   {".env", false},           {"artifacts", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(skipsCarriedPath(u(c.path), {}), c.skipped) << c.path;
    EXPECT_TRUE(skipsCarriedPath(u("data/local.db"), {u("data/local.db")}));
    EXPECT_TRUE(skipsCarriedPath(u("data/"), {u("data")})) << "the trailing slash is dropped first";
}

class CarriedFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        repo = git::makeRepository(u("carry"));
        destination = makeTempDir(u("carry-into"));
    }
    QString repo;
    QString destination;
    git::Rules rules;
};

TEST_F(CarriedFilesTest, CarriesOnlyIgnoredRegularFilesInside)
{
    writeFile(repo + u("/.worktreeinclude"), ".env\n");
    writeFile(repo + u("/.env"), "SECRET=1\n");
    writeFile(repo + u("/untracked.txt"), "x");
    writeFile(repo + u("/keep.log"), "log");
    QDir().mkpath(repo + u("/node_modules/pkg"));
    writeFile(repo + u("/node_modules/pkg/index.js"), "x");
    const QString outside = makeTempDir(u("carry-outside"));
    writeFile(outside + u("/target.txt"), "outside");
    ASSERT_TRUE(QFile::link(outside + u("/target.txt"), repo + u("/link.log")));
    writeFile(repo + u("/linked/a.log"), "inside");
    ASSERT_TRUE(QFile::link(outside, destination + u("/linked")));
    writeFile(repo + u("/replace.log"), "new");
    writeFile(destination + u("/replace.log"), "old");
    writeFile(repo + u("/folder.log"), "x");
    QDir().mkpath(destination + u("/folder.log"));

    const QStringList chosen = {u("app/main.txt"), u("untracked.txt"), u("../carry/keep.log"), u("/etc/hostname"),
                                u("link.log"),     u("node_modules"),  u("linked/a.log"),      u("replace.log"),
                                u("folder.log"),   u("keep.log"),      u(".env"),              u("keep.log")};
    const QStringList carried = offMain([&] { return copyLocalFiles(repo, destination, chosen); });
    EXPECT_EQ(carried, (QStringList{u(".env"), u("replace.log"), u("keep.log")}));
    EXPECT_EQ(readFile(destination + u("/.env")), QByteArray("SECRET=1\n"));
    EXPECT_EQ(readFile(destination + u("/replace.log")), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(destination + u("/folder.log")).isDir()) << "a folder in the way is left alone";
    EXPECT_FALSE(QFileInfo::exists(outside + u("/a.log"))) << "nothing written through a link leading out";
    EXPECT_FALSE(QFileInfo::exists(destination + u("/link.log")));
    EXPECT_FALSE(QFileInfo::exists(destination + u("/untracked.txt")));
}

TEST_F(CarriedFilesTest, BudgetSkipsTooLargeFilesAndGoesOn)
{
    const QStringList names = {u("a.log"), u("b.log"), u("c.log"), u("d.log")};
    const int sizes[] = {30, 30, 30, 2};
    for (int i = 0; i < 4; ++i)
        git::sparseFile(repo + QLatin1Char('/') + names[i], sizes[i]);
    const QStringList carried = offMain([&] { return copyLocalFiles(repo, destination, names); });
    EXPECT_EQ(carried, (QStringList{u("a.log"), u("b.log"), u("d.log")}));
    EXPECT_EQ(QFileInfo(destination + u("/d.log")).size(), 2 * 1024 * 1024);
    EXPECT_FALSE(QFileInfo::exists(destination + u("/c.log")));
}

// A list far past the system's argument limit still reaches git, on its standard input.
TEST_F(CarriedFilesTest, LongListGoesOnStandardInput)
{
    QStringList chosen;
    for (int i = 0; i < 12000; ++i)
        chosen.append(u("missing/") + QString(180, QLatin1Char('x')) + QString::number(i) + u(".log"));
    writeFile(repo + u("/found.log"), "x");
    chosen.append(u("found.log"));
    EXPECT_EQ(offMain([&] { return copyLocalFiles(repo, destination, chosen); }), QStringList{u("found.log")});
}

TEST_F(CarriedFilesTest, NothingCarriedWhenGitCannotSay)
{
    writeFile(repo + u("/x.log"), "x");
    rules.add(u("check-ignore *"), u("exit"), u("128"));
    EXPECT_EQ(offMain([&] { return copyLocalFiles(repo, destination, {u("x.log")}); }), QStringList());
    EXPECT_EQ(offMain([&] { return copyLocalFiles(repo, destination, {}); }), QStringList());
}

TEST_F(CarriedFilesTest, MarkerAndRemoval)
{
    const QString copy = QFileInfo(repo).absolutePath() + u("/copy");
    git::run(repo, {u("worktree"), u("add"), u("--quiet"), u("-b"), u("c"), copy});
    const QString gitFolder = git::run(copy, {u("rev-parse"), u("--absolute-git-dir")});
    const QString outside = makeTempDir(u("marker-outside"));
    writeFile(outside + u("/victim"), "keep me");
    writeFile(copy + u("/a.log"), "a");
    writeFile(copy + u("/sub/b.log"), "b");
    QDir().mkpath(copy + u("/now-a-folder"));
    offMain([&] { markCarriedFiles({u("a.log"), u("sub/b.log"), u("now-a-folder")}, copy); });
    EXPECT_EQ(readFile(gitFolder + u("/orvane-carried")), QByteArray("a.log\0sub/b.log\0now-a-folder", 28));

    writeFile(gitFolder + u("/orvane-carried"), QByteArray("a.log\0sub/b.log\0now-a-folder\0../marker-outside/victim\0", 54)
                                                    + QFile::encodeName(outside) + "/victim");
    offMain([&] { removeCarriedFiles(copy); });
    EXPECT_FALSE(QFileInfo::exists(copy + u("/a.log")));
    EXPECT_FALSE(QFileInfo::exists(copy + u("/sub/b.log")));
    EXPECT_TRUE(QFileInfo(copy + u("/sub")).isDir()) << "folders made for carried files stay";
    EXPECT_TRUE(QFileInfo(copy + u("/now-a-folder")).isDir());
    EXPECT_EQ(readFile(outside + u("/victim")), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(gitFolder + u("/orvane-carried")));

    offMain([&] { markCarriedFiles({u("x")}, copy); });
    offMain([&] { markCarriedFiles({}, copy); });
    EXPECT_FALSE(QFileInfo::exists(gitFolder + u("/orvane-carried"))) << "an empty list removes the marker";
}

// The agent works in the copy: it swaps a folder of the carried list with a link to one of
// the user's folders over and over while the carried files are removed. Nothing in the
// user's folder is ever removed.
TEST_F(CarriedFilesTest, RemovalRacedByAFolderAndLinkSwapStaysInTheCopy)
{
    const QString copy = QFileInfo(repo).absolutePath() + u("/copy");
    git::run(repo, {u("worktree"), u("add"), u("--quiet"), u("-b"), u("c"), copy});
    const QString outside = makeTempDir(u("carried-race-outside"));
    const QByteArray copyPath = QFile::encodeName(copy);
    int lost = 0;
    for (int round = 0; round < 40 && lost == 0; ++round) {
        writeFile(outside + u("/b.log"), "keep me");
        writeFile(copy + u("/sub/b.log"), "b");
        QFile::remove(copy + u("/swap"));
        ASSERT_TRUE(QFile::link(outside, copy + u("/swap")));
        offMain([&] { markCarriedFiles({u("sub/b.log")}, copy); });
        const int folder = ::open(copyPath.constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(folder, 0);
        std::atomic<bool> stop{false};
        std::thread swapper([&] {
            while (!stop.load())
                ::renameat2(folder, "sub", folder, "swap", RENAME_EXCHANGE);
        });
        offMain([&] { removeCarriedFiles(copy); });
        stop = true;
        swapper.join();
        ::close(folder);
        if (!QFileInfo::exists(outside + u("/b.log")))
            ++lost;
        // Whichever name holds the folder now, it is "sub" again.
        if (QFileInfo(copy + u("/sub")).isSymLink()) {
            QFile::remove(copy + u("/sub"));
            ASSERT_TRUE(QDir().rename(copy + u("/swap"), copy + u("/sub")));
        }
    }
    EXPECT_EQ(lost, 0) << "a file of the user's was removed through the link";
}

// The agent writes the copy's git folder too: a link it put at a marker's name is replaced by
// the marker and the file it led to keeps its bytes.
TEST_F(CarriedFilesTest, MarkersReplaceALinkPlantedAtTheirNames)
{
    const QString copy = QFileInfo(repo).absolutePath() + u("/copy");
    git::run(repo, {u("worktree"), u("add"), u("--quiet"), u("-b"), u("c"), copy});
    const QString gitFolder = git::run(copy, {u("rev-parse"), u("--absolute-git-dir")});
    const QString victim = makeTempDir(u("marker-home")) + u("/.bashrc");
    const std::pair<const char*, std::function<void()>> cases[] = {
        {kCarriedMarker, [&] { markCarriedFiles({u("a.log")}, copy); }},
        {kCopyMarker, [&] { markCopy(u("live:1"), copy); }},
    };
    for (const auto& [name, mark] : cases) {
        SCOPED_TRACE(name);
        writeFile(victim, "the user's own\n");
        const QString marker = gitFolder + u("/") + QString::fromLatin1(name);
        QFile::remove(marker);
        ASSERT_TRUE(QFile::link(victim, marker));
        offMain([&] { mark(); });
        EXPECT_EQ(readFile(victim), QByteArray("the user's own\n"));
        EXPECT_FALSE(QFileInfo(marker).isSymLink());
        EXPECT_TRUE(QFileInfo(marker).isFile());
    }
}

TEST_F(CarriedFilesTest, Candidates)
{
    writeFile(repo + u("/.gitignore"), ".env*\n*.xcconfig\ngoogle-services.json\nbuild/\nignoredfolder/\nlocal.properties\n");
    git::run(repo, {u("commit"), u("--quiet"), u("-am"), u("ignore more")});
    for (const char* path : {".env.local", "app/src/.env", "a/b/c/.env", ".env.example", ".env.sample", "Config/Debug.xcconfig",
                             "build/.env", "ignoredfolder/.env", "local.properties"})
        writeFile(repo + u("/") + u(path), "x");
    git::sparseFile(repo + u("/google-services.json"), 2);
    writeFile(repo + u("/.worktreeinclude"), "local.properties\n");
    const QStringList offered = offMain([&] { return localFileCandidates(repo + u("/app")); });
    EXPECT_EQ(offered, (QStringList{u(".env.local"), u("Config/Debug.xcconfig"), u("app/src/.env")}));
    EXPECT_EQ(offMain([&] { return worktreeIncludeFiles(repo); }), QStringList{u("local.properties")});
    EXPECT_EQ(offMain([&] { return localFileCandidates(makeTempDir(u("no-repo"))); }), QStringList());
}

} // namespace
} // namespace orvane::test
