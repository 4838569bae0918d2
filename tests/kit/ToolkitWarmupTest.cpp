#include "kit/ToolkitWarmup.h"

#include "capture/VirtualDesktop.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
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

// Runs one of the probes built beside the tests and returns how many files it saw opened.
int probeOpened(const QString& program, const QProcessEnvironment& environment, const QStringList& arguments)
{
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationDirPath() + u'/' + program, arguments);
    EXPECT_TRUE(probe.waitForFinished(120'000)) << arguments.join(u' ').toStdString();
    const QString out = QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    EXPECT_EQ(probe.exitCode(), 0) << arguments.join(u' ').toStdString() << ": " << probe.readAllStandardError().toStdString();
    EXPECT_TRUE(out.startsWith(QStringLiteral("opened "))) << out.toStdString();
    return out.mid(7).toInt();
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

// The shapes made at start are the toolkit's for good: a window that takes them later, on a
// real display, opens no file of the cursor theme (whose pages may be long gone by then).
TEST(ToolkitWarmup, CursorShapesMadeAtStartReadNoThemeFileWhenAWindowTakesThem)
{
    if (const QString missing = orvane::test::VirtualDesktop::missingTool(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QDir installed(QStringLiteral("/usr/share/icons/Adwaita/cursors"));
    if (!installed.exists())
        GTEST_SKIP() << "no cursor theme is installed";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString theme = root.path() + QStringLiteral("/icons/Probe");
    writeFile(theme + QStringLiteral("/index.theme"), "[Icon Theme]\nName=Probe\n");
    ASSERT_TRUE(QDir().mkpath(theme + QStringLiteral("/cursors")));
    int copied = 0;
    for (const QString& name : {QStringLiteral("left_ptr"), QStringLiteral("default"), QStringLiteral("pointer"),
                                QStringLiteral("hand2"), QStringLiteral("pointing_hand"), QStringLiteral("xterm"),
                                QStringLiteral("text"), QStringLiteral("ibeam")}) {
        if (installed.exists(name))
            copied += QFile::copy(installed.filePath(name), theme + QStringLiteral("/cursors/") + name) ? 1 : 0;
    }
    ASSERT_GT(copied, 0);

    orvane::test::VirtualDesktop desktop;
    ASSERT_TRUE(desktop.up());
    const auto opened = [&](const char* how) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(desktop.display));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XCURSOR_PATH"), root.path() + QStringLiteral("/icons"));
        environment.insert(QStringLiteral("XCURSOR_THEME"), QStringLiteral("Probe"));
        environment.insert(QStringLiteral("HOME"), root.path());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return probeOpened(QStringLiteral("kit_cursor_probe"), environment,
                           {QString::fromLatin1(how), theme, theme + QStringLiteral("/cursors")});
    };
    // The probe sees the theme read when nothing was made before.
    EXPECT_GT(opened("unmade"), 0);
    EXPECT_EQ(opened("made"), 0);
}

// The kit's fonts prepared on the main thread are opened there before the window draws: its
// first drawing in each opens no font file (fonts of the test's own, through fontconfig).
TEST(ToolkitWarmup, FontsPreparedAtStartOpenNoFontFileWhenTheWindowDraws)
{
    const QDir installed(QStringLiteral("/usr/share/fonts/truetype/dejavu"));
    if (!installed.exists(QStringLiteral("DejaVuSans.ttf")))
        GTEST_SKIP() << "no DejaVu fonts are installed";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString fonts = root.path() + QStringLiteral("/fonts");
    ASSERT_TRUE(QDir().mkpath(fonts));
    for (const QString& name : {QStringLiteral("DejaVuSans.ttf"), QStringLiteral("DejaVuSans-Bold.ttf")})
        ASSERT_TRUE(QFile::copy(installed.filePath(name), fonts + u'/' + name));
    const QString config = root.path() + QStringLiteral("/fonts.conf");
    writeFile(config, QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig><dir>%1</dir>"
                                     "<cachedir>%2</cachedir></fontconfig>")
                          .arg(fonts, root.path() + QStringLiteral("/cache"))
                          .toUtf8());
    const auto opened = [&](const char* how) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
        environment.insert(QStringLiteral("HOME"), root.path());
        return probeOpened(QStringLiteral("kit_font_probe"), environment, {QString::fromLatin1(how), fonts});
    };
    // The probe sees the fonts opened when nothing was prepared before.
    EXPECT_GT(opened("unmade"), 0);
    EXPECT_EQ(opened("made"), 0);
}

} // namespace
} // namespace orvane::kit::test
