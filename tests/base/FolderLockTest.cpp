#include "base/FolderLock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace orvane {
namespace {

using Hold = FolderLock::Hold;

// What another process sees: util-linux flock, refused at once (exit 1) while the folder is held.
int otherProcessLocks(const QString& folder)
{
    QProcess flock;
    flock.start(QStringLiteral("flock"), {QStringLiteral("-n"), QStringLiteral("-E"), QStringLiteral("7"), folder,
                                          QStringLiteral("true")});
    if (!flock.waitForFinished(30000))
        return -1;
    return flock.exitCode();
}

// One folder, one holder: a second holder, in this process or another, is refused until the
// first lets go or moves on; a link to the folder is the same folder.
TEST(FolderLock, OneHolderAtATimeAndAMoveLetsTheOldFolderGo)
{
    const QString base = test::makeTempDir(QStringLiteral("folder-lock"));
    const QString engine = base + QStringLiteral("/engine");
    const QString other = base + QStringLiteral("/other");
    FolderLock first;
    FolderLock second;
    ASSERT_EQ(first.take(engine), Hold::Held) << "a missing folder is made";
    EXPECT_TRUE(QDir(engine).exists());
    EXPECT_EQ(first.take(engine + QStringLiteral("/")), Hold::Held) << "taking the folder held again keeps it";
    EXPECT_EQ(second.take(engine), Hold::HeldElsewhere);
    EXPECT_FALSE(second.held());
    ASSERT_EQ(::symlink(QFile::encodeName(engine).constData(), QFile::encodeName(base + QStringLiteral("/via")).constData()), 0);
    EXPECT_EQ(second.take(base + QStringLiteral("/via")), Hold::HeldElsewhere);
    EXPECT_EQ(otherProcessLocks(engine), 7);

    ASSERT_EQ(first.take(other), Hold::Held);
    EXPECT_EQ(second.take(engine), Hold::Held) << "the move let the old folder go";
    EXPECT_EQ(first.take(engine), Hold::HeldElsewhere);
    EXPECT_FALSE(first.held()) << "refused, it holds nothing: the other folder went with the move";
    EXPECT_EQ(otherProcessLocks(other), 0);
    second.release();
    EXPECT_EQ(otherProcessLocks(engine), 0);
}

// A child the holder starts does not keep the lock after the holder lets go: engine scripts
// outlive the application.
TEST(FolderLock, AChildProcessDoesNotInheritTheLock)
{
    const QString engine = test::makeTempDir(QStringLiteral("folder-lock-child")) + QStringLiteral("/engine");
    QProcess child;
    {
        FolderLock holder;
        ASSERT_EQ(holder.take(engine), Hold::Held);
        child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        ASSERT_TRUE(child.waitForStarted());
    }
    FolderLock next;
    EXPECT_EQ(next.take(engine), Hold::Held);
    child.kill();
    child.waitForFinished();
}

TEST(FolderLock, AFolderThatCannotBeMadeOrNoFolderIsUnlockable)
{
    const QString base = test::makeTempDir(QStringLiteral("folder-lock-file"));
    QFile file(base + QStringLiteral("/plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    FolderLock lock;
    EXPECT_EQ(lock.take(base + QStringLiteral("/plain/engine")), Hold::Unlockable);
    EXPECT_FALSE(lock.held());
    ASSERT_EQ(lock.take(base), Hold::Held);
    EXPECT_EQ(lock.take(QString()), Hold::Unlockable) << "no path is not the working folder";
    EXPECT_FALSE(lock.held());
}

} // namespace
} // namespace orvane
