#include "capture/ScreenCapture.h"
#include "capture/ScriptedDesktop.h"
#include "capture/X11Desktop.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace orvane::screen_capture_test {
namespace {

using test::u;

// A 640x480 display, dark grey, with a red rectangle at 0,0 100x50 and a window of pid 7.
ScriptedDesktop paintedDesktop()
{
    ScriptedDesktop desktop;
    desktop.picture = QImage(640, 480, QImage::Format_RGB32);
    desktop.picture.fill(QColor(40, 40, 40));
    QPainter painter(&desktop.picture);
    painter.fillRect(QRect(0, 0, 100, 50), Qt::red);
    painter.fillRect(QRect(300, 200, 250, 100), Qt::blue);
    painter.end();
    desktop.shown = {{1, 7, QRect(10, 10, 200, 400), u("narrow")},
                     {2, 7, QRect(300, 200, 250, 100), u("wide")},
                     {3, 8, QRect(0, 0, 640, 480), u("other")}};
    return desktop;
}

TEST(ScreenCapture, RegionText)
{
    const std::pair<std::optional<QString>, std::optional<QRectF>> cases[] = {
        {u("0,0,100,50"), QRectF(0, 0, 100, 50)},
        {u("1,,2,3,4"), QRectF(1, 2, 3, 4)},
        {u(" 1 ,\t2, 3 ,4\t"), QRectF(1, 2, 3, 4)},
        {u("-5,-6,1.5,2e1"), QRectF(-5, -6, 1.5, 20)},
        {u("1,2,3"), std::nullopt},
        {u("1,2,3,4,5"), std::nullopt},
        {u("0,0,0,5"), std::nullopt},
        {u("0,0,5,-1"), std::nullopt},
        {u("a,0,1,1"), std::nullopt},
        {u("1 2,0,1,1"), std::nullopt},
        {u("inf,0,1,1"), std::nullopt},
        {u("0,0,nan,1"), std::nullopt},
        {u(""), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [text, rect] : cases)
        EXPECT_EQ(ScreenCapture::parseRegion(text), rect) << qPrintable(text.value_or(u("(none)")));
}

TEST(ScreenCapture, RequestsThatCanBeRead)
{
    const std::pair<const char*, std::optional<ScreenCapture::Request>> cases[] = {
        {R"({"out":"/a.png"})", ScreenCapture::Request{u("/a.png"), std::nullopt, std::nullopt}},
        {R"({"out":"/a.png","region":"1,2,3,4","window_pid":12.7,"x":1})", ScreenCapture::Request{u("/a.png"), u("1,2,3,4"), 12.7}},
        {R"({"out":"/a.png","region":5,"window_pid":"12"})", ScreenCapture::Request{u("/a.png"), std::nullopt, std::nullopt}},
        {R"({"out":""})", std::nullopt},
        {R"({"out":3})", std::nullopt},
        {R"({"region":"1,2,3,4"})", std::nullopt},
        {R"([{"out":"/a.png"}])", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [bytes, request] : cases)
        EXPECT_EQ(ScreenCapture::readRequest(QByteArray(bytes)), request) << bytes;
}

TEST(ScreenCapture, WhatIsTakenAndItsSize)
{
    struct Case {
        std::optional<QString> region;
        std::optional<qint64> pid;
        QSize size;
        QColor corner;
    };
    const Case cases[] = {
        {u("0,0,100,50"), std::nullopt, QSize(200, 100), Qt::red},
        {std::nullopt, std::nullopt, QSize(1280, 960), Qt::red},
        {u("1,2,3"), std::nullopt, QSize(1280, 960), Qt::red},
        {u("0,0,0,10"), std::nullopt, QSize(1280, 960), Qt::red},
        // Beyond the display it is cut to it.
        {u("600,440,1e300,100"), std::nullopt, QSize(80, 80), QColor(40, 40, 40)},
        // The widest of the process's windows wider than 200; the region is ignored.
        {u("0,0,100,50"), 7, QSize(500, 200), Qt::blue},
        {std::nullopt, 8, QSize(1280, 960), Qt::red},
    };
    for (const Case& c : cases) {
        ScriptedDesktop desktop = paintedDesktop();
        const auto picture = ScreenCapture::capture(desktop, c.region, c.pid);
        ASSERT_TRUE(picture.has_value()) << qPrintable(picture.error());
        EXPECT_EQ(picture->size(), c.size) << qPrintable(c.region.value_or(u("-")));
        EXPECT_EQ(picture->pixelColor(0, 0), c.corner) << qPrintable(c.region.value_or(u("-")));
    }
}

// With two monitors side by side, the first display is one of them: the primary, else the
// first listed; a region is measured from its corner.
TEST(ScreenCapture, TheFirstDisplayIsThePrimaryMonitorAndRegionsStartAtItsCorner)
{
    const QRect screen(0, 0, 640, 480);
    const QRect left(0, 0, 320, 480);
    const QRect right(320, 0, 320, 480);
    struct Case {
        std::vector<X11Desktop::Monitor> monitors;
        QRect first;
    };
    const Case cases[] = {
        {{{left, false}, {right, true}}, right},
        {{{left, true}, {right, false}}, left},
        {{{right, false}, {left, false}}, right},
        {{{QRect(), true}, {left, false}}, left},
        // A monitor reaching beyond the screen is cut to it.
        {{{QRect(320, 0, 640, 480), true}}, right},
        {{}, screen},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X11Desktop::firstDisplay(c.monitors, screen), c.first);

    ScriptedDesktop desktop = paintedDesktop();
    desktop.display = QRect(300, 200, 340, 280);
    const auto corner = ScreenCapture::capture(desktop, u("0,0,100,50"), std::nullopt);
    ASSERT_TRUE(corner.has_value()) << qPrintable(corner.error());
    EXPECT_EQ(corner->size(), QSize(200, 100));
    // The blue window sits at the first display's corner, not the red block at the screen's.
    EXPECT_EQ(corner->pixelColor(0, 0), QColor(Qt::blue));
    const auto whole = ScreenCapture::capture(desktop, std::nullopt, std::nullopt);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->size(), QSize(680, 560));
    EXPECT_EQ(whole->pixelColor(0, 0), QColor(Qt::blue));
}

TEST(ScreenCapture, Failures)
{
    ScriptedDesktop desktop = paintedDesktop();
    desktop.shown.push_back({4, 9, QRect(0, 0, 200, 900), u("exactly 200 wide")});
    EXPECT_EQ(ScreenCapture::capture(desktop, {}, 9).error(), u("no window found for pid 9"));
    EXPECT_EQ(ScreenCapture::capture(desktop, {}, 12345).error(), u("no window found for pid 12345"));
    EXPECT_EQ(ScreenCapture::capture(desktop, u("700,0,10,10"), {}).error(), u("the region lies outside the display"));
    desktop.display = {};
    EXPECT_EQ(ScreenCapture::capture(desktop, {}, {}).error(), u("no display to capture"));
    ScriptedDesktop wayland = paintedDesktop();
    wayland.unavailableText = u("not available under Wayland");
    EXPECT_EQ(ScreenCapture::capture(wayland, {}, {}).error(), u("not available under Wayland"));
}

TEST(ScreenCapture, ThePictureGoesOnlyWhereItMay)
{
    const QString root = test::makeTempDir(u("capture-out"));
    const QString elsewhere = test::makeTempDir(u("capture-elsewhere"));
    QDir(root).mkpath(u("shots"));
    QDir(root).mkpath(u("folder.png"));
    QFile::link(elsewhere + u("/victim.png"), root + u("/link.png"));
    test::writeFile(elsewhere + u("/victim.png"), "mine");
    QFile::link(elsewhere, root + u("/away"));
    struct Case {
        QString out;
        QString error; // empty: written
    };
    const Case cases[] = {
        {root + u("/shots/a.png"), {}},
        {root + u("/b.PNG"), {}},
        {u("shots/a.png"), u("out must be an absolute path: shots/a.png")},
        {u("~/a.png"), u("out must be an absolute path: ~/a.png")},
        {root + u("/a.jpg"), u("out must name a .png file: ") + root + u("/a.jpg")},
        {root + u("/.png"), u("out must name a .png file: ") + root + u("/.png")},
        {elsewhere + u("/a.png"), u("out must lie inside the state folder, a work copy or a project's folder: ") + elsewhere + u("/a.png")},
        {root + u("/away/a.png"), u("out must lie inside the state folder, a work copy or a project's folder: ") + root + u("/away/a.png")},
        {root + u("/../") + QFileInfo(elsewhere).fileName() + u("/a.png"),
         u("out must lie inside the state folder, a work copy or a project's folder: ") + root + u("/../") + QFileInfo(elsewhere).fileName() + u("/a.png")},
        {root + u("/link.png"), u("out must not be a link or anything but a file: ") + root + u("/link.png")},
        {root + u("/folder.png"), u("out must not be a link or anything but a file: ") + root + u("/folder.png")},
        // A missing folder is a write error, with no hint about permissions.
        {root + u("/missing/a.png"), u("could not write ") + root + u("/missing/a.png: No such file or directory")},
    };
    for (const Case& c : cases) {
        ScriptedDesktop desktop = paintedDesktop();
        const QJsonObject reply = ScreenCapture::handle(desktop, {c.out, u("0,0,100,50"), std::nullopt}, {root});
        if (c.error.isEmpty()) {
            EXPECT_EQ(reply, (QJsonObject{{u("ok"), true}, {u("path"), c.out}})) << qPrintable(c.out);
            const QImage written(c.out, "png");
            EXPECT_EQ(written.size(), QSize(200, 100)) << qPrintable(c.out);
        } else {
            EXPECT_EQ(reply, (QJsonObject{{u("ok"), false}, {u("error"), c.error}})) << qPrintable(c.out);
        }
    }
    EXPECT_EQ(test::readFile(elsewhere + u("/victim.png")), "mine");
    EXPECT_EQ(QDir(root + u("/shots")).entryList(QDir::Files | QDir::Hidden), QStringList{u("a.png")}) << "nothing left aside";

    ScriptedDesktop desktop = paintedDesktop();
    EXPECT_EQ(ScreenCapture::handle(desktop, {root + u("/c.png"), {}, 1e300}, {root}),
              (QJsonObject{{u("ok"), false}, {u("error"), u("window_pid is not a process id")}}));
    EXPECT_EQ(ScreenCapture::handle(desktop, {root + u("/c.png"), {}, -4}, {root}),
              (QJsonObject{{u("ok"), false}, {u("error"), u("no window found for pid -4")}}));
}

// The display of `inner`, with `duringGrab` run as the picture is taken.
class GrabHook final : public DesktopSession {
public:
    GrabHook(DesktopSession& inner, std::function<void()> duringGrab) : m_inner(inner), m_duringGrab(std::move(duringGrab)) {}
    std::optional<QString> unavailable() override { return m_inner.unavailable(); }
    QRect displayGeometry() override { return m_inner.displayGeometry(); }
    std::vector<DesktopWindow> windows() override { return m_inner.windows(); }
    std::expected<QImage, QString> grab(const QRect& area) override
    {
        m_duringGrab();
        return m_inner.grab(area);
    }
    std::expected<QImage, QString> grabWindow(quint32 id) override
    {
        m_duringGrab();
        return m_inner.grabWindow(id);
    }
    std::vector<RunningApp> runningApps() override { return m_inner.runningApps(); }
    std::optional<RunningApp> app(qint64 pid) override { return m_inner.app(pid); }
    bool activate(qint64 pid) override { return m_inner.activate(pid); }
    std::optional<qint64> activePid() override { return m_inner.activePid(); }
    std::optional<qint64> pidAt(QPointF point) override { return m_inner.pidAt(point); }

private:
    DesktopSession& m_inner;
    std::function<void()> m_duringGrab;
};

// The agent names a folder of its own, then swaps it for a link to one of the user's while
// the picture is taken: the picture lands in the folder that was checked, never through the link.
TEST(ScreenCapture, AFolderSwappedForALinkDuringTheGrabIsNotWrittenThrough)
{
    const QString root = test::makeTempDir(u("capture-swap"));
    const QString users = test::makeTempDir(u("capture-users"));
    ASSERT_TRUE(QDir(root).mkpath(u("shots")));
    ScriptedDesktop painted = paintedDesktop();
    GrabHook desktop(painted, [&] {
        ASSERT_TRUE(QDir().rename(root + u("/shots"), root + u("/checked")));
        ASSERT_TRUE(QFile::link(users, root + u("/shots")));
    });
    const QJsonObject reply = ScreenCapture::handle(desktop, {root + u("/shots/a.png"), u("0,0,100,50"), std::nullopt}, {root});
    EXPECT_EQ(reply.value(u("ok")), true);
    EXPECT_FALSE(QFileInfo::exists(users + u("/a.png"))) << "written through the link";
    EXPECT_EQ(QImage(root + u("/checked/a.png"), "png").size(), QSize(200, 100));
    EXPECT_EQ(QDir(users).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
} // namespace orvane::screen_capture_test

namespace orvane::screen_capture_test {
namespace {

TEST(ScreenCapture, AWaylandSessionIsToldApart)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> variables;
        bool wayland;
    };
    const Case cases[] = {
        {{{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, false},
        {{{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, true},
        {{{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, true},
        {{{"DISPLAY", ":1"}, {"WAYLAND_DISPLAY", ""}}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.variables)
            environment.insert(u(name), u(value));
        const X11Desktop::Session session = X11Desktop::sessionOf(environment);
        EXPECT_EQ(session.wayland, c.wayland);
        EXPECT_EQ(session.display, environment.value(u("DISPLAY")).toLocal8Bit());
        if (c.wayland) {
            X11Desktop desktop(session);
            EXPECT_EQ(desktop.unavailable(), u("not available under Wayland"));
        }
    }
    X11Desktop none(X11Desktop::Session{});
    EXPECT_EQ(ScreenCapture::capture(none, std::nullopt, std::nullopt).error(),
              u("no X display to work on (DISPLAY is not set or cannot be opened)"));
}

} // namespace
} // namespace orvane::screen_capture_test
