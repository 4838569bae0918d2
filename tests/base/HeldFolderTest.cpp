#include "base/HeldFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvane {
namespace {

class HeldFolderTest : public ::testing::Test {
protected:
    QString dir = test::makeTempDir(QStringLiteral("held"));
    QString outside = test::makeTempDir(QStringLiteral("held-outside"));

    QString put(const QString& path, const QByteArray& bytes)
    {
        test::writeFile(path, bytes);
        return path;
    }
    static bool isLink(const QString& path) { return QFileInfo(path).isSymLink(); }
};

TEST_F(HeldFolderTest, AWriteReplacesALinkAtTheNameAndLeavesItsTargetAlone)
{
    const QString target = put(outside + "/bashrc", "the user's");
    ASSERT_TRUE(QFile::link(target, dir + "/reply.done"));
    auto folder = HeldFolder::open(dir);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->write("reply.done", "{\"ok\":true}", 0600), std::nullopt);
    EXPECT_EQ(test::readFile(target), "the user's");
    EXPECT_FALSE(isLink(dir + "/reply.done"));
    EXPECT_EQ(test::readFile(dir + "/reply.done"), "{\"ok\":true}");
    struct stat info{};
    ASSERT_EQ(::lstat(QFile::encodeName(dir + "/reply.done").constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &info), 0);
    EXPECT_NE(info.st_mode & 07777, 0600u) << "the target's mode is not changed";

    // The same through the path form, and nothing is left aside.
    ASSERT_TRUE(QFile::link(target, dir + "/key.pem"));
    EXPECT_EQ(HeldFolder::writeFile(dir + "/key.pem", "key", 0600), std::nullopt);
    EXPECT_EQ(test::readFile(target), "the user's");
    EXPECT_EQ(test::readFile(dir + "/key.pem"), "key");
    EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"key.pem", "reply.done"}));
}

TEST_F(HeldFolderTest, AFolderThatIsALinkIsRefused)
{
    ASSERT_TRUE(QFile::link(outside, dir + "/out"));
    EXPECT_FALSE(HeldFolder::open(dir + "/out"));
    EXPECT_FALSE(HeldFolder::open(dir + "/out", HeldFolder::Create::Yes));
    EXPECT_TRUE(HeldFolder::writeFile(dir + "/out/file", "x").has_value());
    EXPECT_FALSE(QFileInfo::exists(outside + "/file"));
    // A link anywhere below the trusted root.
    ASSERT_TRUE(QDir().mkpath(outside + "/deeper"));
    EXPECT_FALSE(HeldFolder::openBelow(dir, "out/deeper"));
    EXPECT_FALSE(HeldFolder::openBelow(dir, "out/deeper", HeldFolder::Create::Yes));
    auto root = HeldFolder::open(dir);
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->child("out"));
    EXPECT_FALSE(root->child(".."));
    EXPECT_FALSE(root->child("a/b"));
    // A missing folder is made only when asked.
    EXPECT_FALSE(HeldFolder::openBelow(dir, "made/inner"));
    auto made = HeldFolder::openBelow(dir, "made/inner", HeldFolder::Create::Yes);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->path(), dir + "/made/inner");
    EXPECT_TRUE(QFileInfo(dir + "/made/inner").isDir());
}

// The folder is checked once, when it is opened: one swapped for a link afterwards is not
// written through, the file lands in the folder that was checked.
TEST_F(HeldFolderTest, AFolderSwappedForALinkAfterItWasOpenedIsNotFollowed)
{
    ASSERT_TRUE(QDir().mkpath(dir + "/out"));
    auto folder = HeldFolder::open(dir + "/out");
    ASSERT_TRUE(folder);
    ASSERT_TRUE(QDir().rename(dir + "/out", dir + "/moved"));
    ASSERT_TRUE(QFile::link(outside, dir + "/out"));
    EXPECT_EQ(folder->write("shot.png", "png"), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(outside + "/shot.png"));
    EXPECT_EQ(test::readFile(dir + "/moved/shot.png"), "png");
}

TEST_F(HeldFolderTest, ReadsRegularFilesOnlyWithoutBlocking)
{
    put(dir + "/request.md", "ask");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/pipe").constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(put(outside + "/secret", "secret"), dir + "/link"));
    put(dir + "/big", QByteArray(100, 'x'));
    auto folder = HeldFolder::open(dir);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->read("request.md", 10), QByteArray("ask"));
    EXPECT_EQ(folder->read("pipe", 10), std::nullopt);
    EXPECT_EQ(folder->read("link", 10), std::nullopt);
    EXPECT_EQ(folder->read("big", 99), std::nullopt);
    EXPECT_EQ(folder->read("missing", 99), std::nullopt);
    EXPECT_EQ(folder->kind("pipe"), HeldFolder::Kind::Other);
    EXPECT_EQ(folder->kind("link"), HeldFolder::Kind::Link);
    EXPECT_EQ(folder->kind("request.md"), HeldFolder::Kind::File);
    EXPECT_EQ(folder->kind("missing"), HeldFolder::Kind::Missing);
}

// A write never opens what is at the name: a pipe planted there is replaced, not opened.
TEST_F(HeldFolderTest, AWriteOverAPipeDoesNotBlock)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/service.json").constData(), 0600), 0);
    EXPECT_EQ(HeldFolder::writeFile(dir + "/service.json", "{}", 0600, HeldFolder::Sync::No), std::nullopt);
    EXPECT_EQ(test::readFile(dir + "/service.json"), "{}");
    // A folder at the name is left as it is.
    ASSERT_TRUE(QDir().mkpath(dir + "/taken/inner"));
    EXPECT_TRUE(HeldFolder::writeFile(dir + "/taken", "x").has_value());
    EXPECT_TRUE(QFileInfo(dir + "/taken/inner").isDir());
}

TEST_F(HeldFolderTest, RemovingATreeRemovesItsLinksAsLinks)
{
    const QString keep = put(outside + "/keep", "kept");
    ASSERT_TRUE(QDir().mkpath(outside + "/sub"));
    put(outside + "/sub/also", "kept");
    put(dir + "/req/REPORT-REQUEST.md", "x");
    put(dir + "/req/deep/er/file", "x");
    ASSERT_TRUE(QFile::link(outside, dir + "/req/to-folder"));
    ASSERT_TRUE(QFile::link(keep, dir + "/req/deep/to-file"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + "/req/pipe").constData(), 0600), 0);
    auto folder = HeldFolder::open(dir);
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->remove("req"));
    EXPECT_FALSE(QFileInfo::exists(dir + "/req"));
    EXPECT_EQ(test::readFile(keep), "kept");
    EXPECT_EQ(test::readFile(outside + "/sub/also"), "kept");

    // The name itself a link to a folder: the link goes, the folder stays whole.
    ASSERT_TRUE(QFile::link(outside, dir + "/req"));
    EXPECT_TRUE(HeldFolder::removePath(dir + "/req"));
    EXPECT_FALSE(isLink(dir + "/req"));
    EXPECT_EQ(test::readFile(keep), "kept");
    EXPECT_TRUE(folder->remove("missing"));
    EXPECT_FALSE(folder->remove(".."));
}

// An agent swapping its folder and a link to one of the user's folders while the folder is
// removed: whichever the name is when the walk looks, nothing outside is touched.
TEST_F(HeldFolderTest, RemovalRacedByAFolderAndLinkSwapNeverLeavesTheTree)
{
    const QByteArray parent = QFile::encodeName(dir);
    for (int round = 0; round < 30; ++round) {
        put(outside + "/keep", "kept");
        put(dir + "/req/a", "x");
        put(dir + "/req/sub/b", "x");
        QFile::remove(dir + "/swap");
        ASSERT_TRUE(QFile::link(outside, dir + "/swap"));

        const int parentFd = ::open(parent.constData(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(parentFd, 0);
        std::atomic<bool> stop{false};
        std::atomic<int> swaps{0};
        std::thread swapper([&] {
            while (!stop.load()) {
                if (::renameat2(parentFd, "req", parentFd, "swap", RENAME_EXCHANGE) == 0)
                    ++swaps;
            }
        });
        // Let the swaps run before and while the removal does.
        while (swaps.load() < 50)
            std::this_thread::yield();
        {
            auto folder = HeldFolder::open(dir);
            ASSERT_TRUE(folder);
            folder->remove("req");
        }
        stop = true;
        swapper.join();
        ::close(parentFd);
        ASSERT_EQ(test::readFile(outside + "/keep"), "kept") << "round " << round;
        ASSERT_TRUE(QFileInfo(outside).isDir());
        // Clean up whatever the swaps left, without following anything.
        auto folder = HeldFolder::open(dir);
        ASSERT_TRUE(folder);
        folder->remove("req");
        folder->remove("swap");
    }
}

} // namespace
} // namespace orvane
