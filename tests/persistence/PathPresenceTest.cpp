#include "persistence/PathPresence.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvane {
namespace {

// Mount points and devices as the test says: a device is that of the longest listed folder
// above the path, else 1.
class FakeVolumes final : public VolumeProbe {
public:
    QSet<QString> mountPoints;
    QHash<QString, quint64> devices;

    bool isMountPoint(const QString& folder) const override { return mountPoints.contains(QDir::cleanPath(folder)); }
    std::optional<quint64> device(const QString& path) const override
    {
        for (QString current = QDir::cleanPath(path); current != QLatin1String("/"); current = QFileInfo(current).path()) {
            if (devices.contains(current))
                return devices.value(current);
        }
        return 1;
    }
};

TEST(PathPresence, AVolumeThatMayBeAwayIsNotAMissingFolder)
{
    const QString dir = test::makeTempDir(QStringLiteral("volumes"));
    QDir().mkpath(dir + QStringLiteral("/empty-mount"));
    test::writeFile(dir + QStringLiteral("/full-mount/other-tree/file"), "x");
    QDir().mkpath(dir + QStringLiteral("/plain-empty"));
    test::writeFile(dir + QStringLiteral("/copies/on-other-device/file"), "x");
    FakeVolumes volumes;
    volumes.mountPoints = {dir + QStringLiteral("/empty-mount"), dir + QStringLiteral("/full-mount")};
    volumes.devices = {{dir + QStringLiteral("/copies/on-other-device"), 2}};

    const struct {
        const char* path;
        const char* root;
        PathPresence presence;
    } cases[] = {
        {"/empty-mount/tree", "", PathPresence::Unknown},
        {"/empty-mount/a/b/tree", "", PathPresence::Unknown},
        {"/full-mount/tree", "", PathPresence::Missing},
        {"/plain-empty/tree", "", PathPresence::Missing},
        {"/copies/on-other-device/tree", "/copies", PathPresence::Unknown},
        {"/copies/on-other-device/tree", "", PathPresence::Missing},
        {"/copies/tree", "/copies", PathPresence::Missing},
        {"/gone-root/tree", "/gone-root", PathPresence::Missing},
        {"/full-mount/other-tree", "", PathPresence::Exists},
    };
    for (const auto& c : cases) {
        const QString root = *c.root ? dir + QString::fromUtf8(c.root) : QString();
        const PathProbe probe = probePath(dir + QString::fromUtf8(c.path), root, volumes);
        EXPECT_EQ(probe.presence, c.presence) << c.path << " under " << c.root;
        EXPECT_EQ(probe.error.isEmpty(), c.presence != PathPresence::Unknown) << c.path;
    }
}

// A real empty tmpfs, mounted in a mount namespace of a child process so that nothing is
// left mounted whatever happens. Skipped where the system does not allow it.
TEST(PathPresence, RealEmptyMountPoint)
{
    const QString dir = test::makeTempDir(QStringLiteral("real-mount"));
    const QString mountPoint = dir + QStringLiteral("/volume");
    QDir().mkpath(mountPoint);
    const QByteArray target = QFile::encodeName(mountPoint);
    const QString tree = mountPoint + QStringLiteral("/tree");
    constexpr int kCannotMount = 77;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", target.constData(), "tmpfs", 0, "size=1m") != 0)
            ::_exit(kCannotMount);
        const bool unknownWhenEmpty = probePath(tree).presence == PathPresence::Unknown;
        QFile file(mountPoint + QStringLiteral("/something"));
        const bool written = file.open(QIODevice::WriteOnly);
        file.close();
        const bool missingWhenMountedWithContent = written && probePath(tree).presence == PathPresence::Missing;
        ::_exit(unknownWhenEmpty ? (missingWhenMountedWithContent ? 0 : 2) : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotMount)
        GTEST_SKIP() << "a tmpfs cannot be mounted here";
    EXPECT_NE(WEXITSTATUS(status), 1) << "an empty mount point read as a missing folder";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(probePath(tree).presence, PathPresence::Missing) << "unmounted, the folder is a plain empty one";
}

} // namespace
} // namespace orvane
