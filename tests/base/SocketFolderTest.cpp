#include "base/SocketFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane {
namespace {

const QString kSocket = QStringLiteral("/tmux-0/default");

mode_t modeOf(const QString& path)
{
    struct stat info = {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// Restores a variable the test changes.
struct SavedVariable {
    const char* name;
    QByteArray value = qgetenv(name);
    ~SavedVariable() { qputenv(name, value); }
};

TEST(SocketFolder, AShortFolderIsKeptAndALongOneGetsAPrivateShortOne)
{
    const QString shortOne = test::makeTempDir(QStringLiteral("short"));
    EXPECT_EQ(SocketFolder::shortFor(shortOne, kSocket, QStringLiteral("orvane-test")), shortOne);
    EXPECT_FALSE(QFileInfo::exists(shortOne + QStringLiteral("/tmux-0"))) << "nothing is made for a folder kept";

    const QString deep = test::makeTempDir(QStringLiteral("deep")) + u'/' + QString(100, u'd') + QStringLiteral("/tmux");
    ASSERT_FALSE(SocketFolder::fits(deep + kSocket));
    const std::optional<QString> found = SocketFolder::shortFor(deep, kSocket, QStringLiteral("orvane-test"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(SocketFolder::fits(*found + kSocket));
    // The runtime folder first: it is this user's alone.
    EXPECT_TRUE(found->startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/orvane-test-"))) << found->toStdString();
    EXPECT_TRUE(QFileInfo(*found).isDir());
    EXPECT_EQ(modeOf(*found), 0700u);
    // The same folder every run, another for another long folder.
    EXPECT_EQ(SocketFolder::shortFor(deep, kSocket, QStringLiteral("orvane-test")), found);
    EXPECT_NE(SocketFolder::shortFor(deep + QStringLiteral("2"), kSocket, QStringLiteral("orvane-test")), found);
}

// Never in /tmp, which a confined agent writes: it could rename the socket away.
TEST(SocketFolder, WithoutRoomInTheRuntimeFolderItIsAPrivateFolderInTheHomeFolder)
{
    const SavedVariable runtime{"XDG_RUNTIME_DIR"};
    const QString deep = test::makeTempDir(QStringLiteral("deep-runtime")) + u'/' + QString(100, u'r');
    QDir().mkpath(deep);
    qputenv("XDG_RUNTIME_DIR", deep.toUtf8());
    const QString preferred = deep + QStringLiteral("/tmux");
    const std::optional<QString> found = SocketFolder::shortFor(preferred, kSocket, QStringLiteral("orvane-test"));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->startsWith(QDir::homePath() + QStringLiteral("/.orvane-test-"))) << found->toStdString();
    // One left open to others is closed again before it is used.
    QFile::setPermissions(*found, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                      | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    EXPECT_EQ(SocketFolder::shortFor(preferred, kSocket, QStringLiteral("orvane-test")), found);
    EXPECT_EQ(modeOf(*found), 0700u);
    orvane::test::removeTree(*found);

    // A file where the folder would be: no folder.
    test::writeFile(*found, "in the way");
    EXPECT_EQ(SocketFolder::shortFor(preferred, kSocket, QStringLiteral("orvane-test")), std::nullopt);
    QFile::remove(*found);
}

} // namespace
} // namespace orvane
