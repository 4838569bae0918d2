#include "kit/ToolkitWarmup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane::kit::test {
namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A theme that names another, which names a third; a folder of the user's and one of the system's.
TEST(ToolkitWarmup, FindsTheCursorFilesOfTheThemeAndWhatItInheritsInEachFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.path() + QStringLiteral("/home");
    const QString system = root.path() + QStringLiteral("/system");
    writeFile(home + QStringLiteral("/.icons/Mine/index.theme"), "[Icon Theme]\nName=Mine\nInherits=Middle\n");
    writeFile(home + QStringLiteral("/.icons/Mine/cursors/left_ptr"), "arrow");
    writeFile(system + QStringLiteral("/Middle/index.theme"), "[Icon Theme]\nInherits = Base;../escape\n");
    writeFile(system + QStringLiteral("/Middle/cursors/pointer"), "hand");
    writeFile(system + QStringLiteral("/Base/cursors/xterm"), "beam");
    writeFile(system + QStringLiteral("/Base/cursors/not-a-shape-we-take"), "other");
    writeFile(system + QStringLiteral("/default/cursors/left_ptr"), "fallback");
    writeFile(system + QStringLiteral("/Unrelated/cursors/left_ptr"), "unrelated");

    const QStringList files =
        ToolkitWarmup::cursorFiles(home, QStringLiteral("Mine"), QStringLiteral("~/.icons:") + system);
    EXPECT_EQ(files, (QStringList{home + QStringLiteral("/.icons/Mine/cursors/left_ptr"),
                                  system + QStringLiteral("/Middle/cursors/pointer"),
                                  system + QStringLiteral("/Base/cursors/xterm"),
                                  system + QStringLiteral("/default/cursors/left_ptr")}));
    EXPECT_EQ(ToolkitWarmup::readFiles(files + QStringList{root.path() + QStringLiteral("/gone")}), 4);

    // No theme named: the default one; a name with a slash is no theme.
    const QStringList fallback = {system + QStringLiteral("/default/cursors/left_ptr")};
    EXPECT_EQ(ToolkitWarmup::cursorFiles(home, QString(), system), fallback);
    EXPECT_EQ(ToolkitWarmup::cursorFiles(home, QStringLiteral("../Mine"), system), fallback);
}

TEST(ToolkitWarmup, ThemesThatInheritEachOtherEnd)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    writeFile(root.path() + QStringLiteral("/A/index.theme"), "Inherits=B\n");
    writeFile(root.path() + QStringLiteral("/B/index.theme"), "Inherits=A,B\n");
    writeFile(root.path() + QStringLiteral("/B/cursors/ibeam"), "beam");
    EXPECT_EQ(ToolkitWarmup::cursorFiles(root.path(), QStringLiteral("A"), root.path()),
              QStringList{root.path() + QStringLiteral("/B/cursors/ibeam")});
}

// The icon lookup reads the theme's index, those of what it inherits and hicolor's, in each folder.
TEST(ToolkitWarmup, FindsTheIconThemeIndexesTheLookupReads)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString user = root.path() + QStringLiteral("/user");
    const QString system = root.path() + QStringLiteral("/system");
    writeFile(user + QStringLiteral("/Mine/index.theme"), "[Icon Theme]\nInherits=Middle,..\n");
    writeFile(system + QStringLiteral("/Middle/index.theme"), "[Icon Theme]\nInherits=hicolor\n");
    writeFile(system + QStringLiteral("/hicolor/index.theme"), "[Icon Theme]\nDirectories=16x16/apps\n");
    writeFile(system + QStringLiteral("/Unrelated/index.theme"), "[Icon Theme]\n");
    writeFile(root.path() + QStringLiteral("/index.theme"), "outside");

    const QStringList files = ToolkitWarmup::iconThemeFiles({user, system}, QStringLiteral("Mine"));
    EXPECT_EQ(files, (QStringList{user + QStringLiteral("/Mine/index.theme"), system + QStringLiteral("/Middle/index.theme"),
                                  system + QStringLiteral("/hicolor/index.theme")}));
    EXPECT_EQ(ToolkitWarmup::readFiles(files), 3);

    // No theme named, or one with a slash: the lookup still ends in hicolor.
    const QStringList fallback{system + QStringLiteral("/hicolor/index.theme")};
    EXPECT_EQ(ToolkitWarmup::iconThemeFiles({user, system}, QString()), fallback);
    EXPECT_EQ(ToolkitWarmup::iconThemeFiles({user, system}, QStringLiteral("../Mine")), fallback);

    // The pool thread's reading takes the icon indexes besides the cursor files.
    writeFile(system + QStringLiteral("/default/cursors/left_ptr"), "arrow");
    EXPECT_EQ(ToolkitWarmup::readThemeFiles(root.path(), QString(), system, {user, system}, QStringLiteral("Mine")), 4);
}

} // namespace
} // namespace orvane::kit::test
