#include "AppPeer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// A desktop of its own where orvane:// links open the real program, as its installed
// launcher declares.
class WeekLink : public ::testing::Test {
protected:
    QString desktop = makeTempDir(u"week-link-desktop"_s);

    // The running copy; its stamp is newer than any build's, so the program a link starts
    // never asks it to make way.
    static std::unique_ptr<AppPeer> startRunning(const QString& name)
    {
        return std::make_unique<AppPeer>(name, QString(), u"999912312359"_s);
    }

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(desktop + u"/data/applications"_s));
        ASSERT_TRUE(QDir().mkpath(desktop + u"/config"_s));
        writeText(desktop + u"/data/applications/orvane.desktop"_s,
                  "[Desktop Entry]\nType=Application\nName=Orvane\nExec=" + QByteArray(ORVANE_APP_PROGRAM)
                      + " %u\nMimeType=x-scheme-handler/orvane;\n");
        writeText(desktop + u"/config/mimeapps.list"_s, "[Default Applications]\nx-scheme-handler/orvane=orvane.desktop\n");
    }
    static void writeText(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QProcessEnvironment environment(const QString& stateFolder, const QString& session = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                                 "XDG_SESSION_DESKTOP", "BROWSER"})
            env.remove(QString::fromLatin1(name));
        if (!session.isEmpty())
            env.insert(u"XDG_CURRENT_DESKTOP"_s, session);
        env.insert(u"HOME"_s, desktop);
        env.insert(u"XDG_DATA_HOME"_s, desktop + u"/data"_s);
        env.insert(u"XDG_DATA_DIRS"_s, desktop + u"/none"_s);
        env.insert(u"XDG_CONFIG_HOME"_s, desktop + u"/config"_s);
        env.insert(u"XDG_CONFIG_DIRS"_s, desktop + u"/none"_s);
        // xdg-open hands links to their handler only when there is a display; the program
        // itself draws offscreen.
        env.insert(u"WAYLAND_DISPLAY"_s, u"orvane-test-no-display"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"ORVANE_STATE_DIR"_s, stateFolder);
        env.insert(u"SUPERVISOR_STATE_DIR"_s, makeTempDir(u"week-link-engine"_s));
        return env;
    }

    // Runs `program` to its end; its exit code, or -1.
    int open(const QProcessEnvironment& env, const QString& program, const QStringList& arguments) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(program, arguments);
        if (!p.waitForStarted(30'000) || !p.waitForFinished(120'000)) {
            p.kill();
            p.waitForFinished(10'000);
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

TEST_F(WeekLink, AWidgetsLinkThroughTheDesktopBringsTheRunningCopyForward)
{
    const QString xdgOpen = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (xdgOpen.isEmpty())
        GTEST_SKIP() << "xdg-open is missing (xdg-utils)";
    const struct {
        const char* what;
        QString session;
    } desktops[] = {
        // A bare window manager, as under xvfb-run: xdg-open reads the launcher itself.
        {"outside a desktop environment", {}},
        // Debian's default desktop: xdg-open hands the link to gio.
        {"GNOME", u"GNOME"_s},
    };
    for (const auto& d : desktops) {
        const auto running = startRunning(u"week-link"_s);
        ASSERT_TRUE(running->ready()) << d.what;
        EXPECT_EQ(open(environment(running->stateFolder(), d.session), xdgOpen, {u"orvane://week/now"_s}), 0) << d.what;
        EXPECT_TRUE(running->printed("week shown")) << d.what;
        EXPECT_TRUE(running->running()) << d.what << ": the running copy stays; the one the link started leaves";
        EXPECT_FALSE(running->hasPrinted("activated")) << d.what;
    }
}

TEST_F(WeekLink, ThePathAndQueryOfTheLinkChangeNothingButTheWindowComingForward)
{
    const auto running = startRunning(u"week-link-path"_s);
    ASSERT_TRUE(running->ready());
    const QProcessEnvironment env = environment(running->stateFolder());
    // As the launcher starts the program: the link is one argument; what follows the host
    // is ignored, whatever it holds.
    EXPECT_EQ(open(env, QStringLiteral(ORVANE_APP_PROGRAM), {u"orvane://week/../../etc/passwd?open=/bin/sh"_s}), 0);
    EXPECT_TRUE(running->printed("week shown"));
    EXPECT_TRUE(running->running());
    // A link to anything but the week only brings the window forward.
    EXPECT_EQ(open(env, QStringLiteral(ORVANE_APP_PROGRAM), {u"orvane://settings/x"_s}), 0);
    EXPECT_TRUE(running->printed("activated"));
    EXPECT_TRUE(running->running());
}

} // namespace
} // namespace orvane::test
