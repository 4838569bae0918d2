// Files named in inbox lines stay inside the inbox's folder, whatever the line tries.
#include "support/TestSupport.h"
#include "testdrive/DrivePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvane::test {

TEST(DrivePaths, RefusesEveryWayOutOfTheFolder)
{
    const QString folder = QFileInfo(makeTempDir(u("drive-paths"))).canonicalFilePath();
    const QString outside = QFileInfo(makeTempDir(u("drive-outside"))).canonicalFilePath();
    QDir(folder).mkpath(u("shots"));
    QFile::link(outside, folder + u("/away"));
    QFile::link(outside + u("/planted.png"), folder + u("/planted.png"));

    for (const QString& path : {folder + u("/../x.png"), folder + u("/shots/../../x.png"), outside + u("/x.png"),
                                folder + u("/not-yet/../../x.png"), folder + u("/not-yet/../away/x.png"),
                                u("/etc/x.png"), folder + u("/away/x.png"), folder + u("/planted.png"), folder, QString()})
        EXPECT_FALSE(DrivePaths::inside(path, folder)) << path.toStdString();

    // Where a path ends is what counts, and it is where the file goes: a ".." that stays in
    // the folder, after a part that exists or one that does not yet, or after a link.
    const struct {
        QString path;
        QString at;
    } fine[] = {
        {folder + u("/shots/a.png"), folder + u("/shots/a.png")},
        {folder + u("/shots/../a.png"), folder + u("/a.png")},
        {folder + u("/not-yet/../shots/a.png"), folder + u("/shots/a.png")},
        {folder + u("/away/../a.png"), folder + u("/a.png")},
    };
    for (const auto& c : fine) {
        const auto resolved = DrivePaths::inside(c.path, folder);
        ASSERT_TRUE(resolved) << c.path.toStdString() << ": " << resolved.error().toStdString();
        EXPECT_EQ(*resolved, c.at);
    }
}

TEST(DrivePaths, WritesNeverFollowALinkOrOpenAPipeAndMakeNoFolders)
{
    const QString folder = QFileInfo(makeTempDir(u("drive-write"))).canonicalFilePath();
    const QString outside = QFileInfo(makeTempDir(u("drive-write-out"))).canonicalFilePath();
    const QString target = outside + u("/victim");
    writeFile(target, "keep");
    QFile::link(target, folder + u("/link.png"));
    EXPECT_FALSE(DrivePaths::write(folder + u("/link.png"), "png"));
    EXPECT_EQ(readFile(target), QByteArray("keep")) << "nothing is written through a link";

    const QString fifo = folder + u("/pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(DrivePaths::write(fifo, "png")) << "a pipe without a reader neither blocks nor takes the picture";

    EXPECT_FALSE(DrivePaths::write(folder + u("/missing/a.png"), "png"));
    EXPECT_FALSE(QFileInfo::exists(folder + u("/missing")));

    writeFile(folder + u("/a.png"), "an older and longer picture");
    ASSERT_TRUE(DrivePaths::write(folder + u("/a.png"), "new"));
    EXPECT_EQ(readFile(folder + u("/a.png")), QByteArray("new"));
}

} // namespace orvane::test
