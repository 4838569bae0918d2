// Windows of the test's own beside the target application's, drawn straight through Xlib.
#include "capture/ScreenCapture.h"
#include "capture/X11Desktop.h"

#include "VirtualDesktop.h"
#include "support/LogCapture.h"

#include <QElapsedTimer>
#include <QImage>

#include <future>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace orvane::covered_window_test {
namespace {

using test::u;

const QColor kTargetBackground(0x33, 0x66, 0xcc);

// The test's own connection to the display: windows it puts up and the events it watches.
class OwnConnection final {
public:
    explicit OwnConnection(const QByteArray& name)
        : dpy(XOpenDisplay(name.constData()))
    {
    }
    ~OwnConnection()
    {
        if (dpy)
            XCloseDisplay(dpy);
    }
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;

    // A window shown above the others (no window manager runs to place it); `colour` fills
    // it, or nothing does (and it never draws itself) when absent. Named for `pid` when given.
    Window show(const QRect& frame, std::optional<QRgb> colour, std::optional<long> pid = std::nullopt)
    {
        XSetWindowAttributes attributes{};
        unsigned long mask = 0;
        if (colour) {
            attributes.background_pixel = *colour & 0xffffff;
            mask = CWBackPixel;
        } else {
            attributes.background_pixmap = None;
            mask = CWBackPixmap;
        }
        const Window window = XCreateWindow(dpy, DefaultRootWindow(dpy), frame.x(), frame.y(), unsigned(frame.width()),
                                            unsigned(frame.height()), 0, CopyFromParent, InputOutput, nullptr, mask,
                                            &attributes);
        if (pid) {
            const unsigned long value = static_cast<unsigned long>(*pid);
            XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&value), 1);
        }
        XMapRaised(dpy, window);
        XSync(dpy, False);
        return window;
    }
    // Whether the window was told to draw itself again since the last call.
    bool exposed(Window window)
    {
        bool seen = false;
        while (XPending(dpy) > 0) {
            XEvent event{};
            XNextEvent(dpy, &event);
            seen = seen || (event.type == Expose && event.xexpose.window == window);
        }
        return seen;
    }

    Display* dpy;
};

// The target's window, once it shows on the display.
std::optional<DesktopWindow> targetWindow(X11Desktop& x11, qint64 pid)
{
    std::optional<DesktopWindow> found;
    test::waitFor("the target's window", [&] {
        for (const DesktopWindow& window : x11.windows()) {
            if (window.pid == pid)
                found = window;
        }
        return found.has_value();
    });
    return found;
}

// A point of the display as the screen shows it.
QColor shownAt(X11Desktop& x11, const QPoint& point)
{
    const QString region = QStringLiteral("%1,%2,1,1").arg(point.x()).arg(point.y());
    const auto picture = ScreenCapture::capture(x11, region, std::nullopt);
    return picture ? picture->pixelColor(0, 0) : QColor();
}

// Lets a stopped process go on whatever the test's outcome.
struct Resume {
    qint64 pid;
    ~Resume() { ::kill(pid_t(pid), SIGCONT); }
};

#define NEED_TARGET(desktop, ...)                                                              \
    if (const QString missing = test::VirtualDesktop::missingTool(); !missing.isEmpty())       \
        GTEST_SKIP() << qPrintable(missing);                                                   \
    test::VirtualDesktop desktop(QStringLiteral("1024x768x24"), __VA_ARGS__);                  \
    ASSERT_TRUE(desktop.up()) << "Xvfb or the session bus did not start";                     \
    ASSERT_TRUE(desktop.startApp()) << "the target application did not show"

TEST(CoveredWindow, IsTakenWithItsOwnContentOnceItHasDrawnIt)
{
    NEED_TARGET(desktop, QStringList());
    X11Desktop x11({desktop.display, false});
    const auto target = targetWindow(x11, desktop.appPid);
    ASSERT_TRUE(target);
    // A point of the target's plain background, in the part the cover will hide.
    const QPoint hidden = target->frame.topLeft() + QPoint(610, 450);
    ASSERT_TRUE(test::waitFor("the target drawn", [&] { return shownAt(x11, hidden) == kTargetBackground; }));

    OwnConnection own(desktop.display);
    ASSERT_TRUE(own.dpy);
    // A window that never draws itself, and above it and the target a red one.
    own.show(QRect(350, 250, 300, 200), std::nullopt, ::getpid());
    own.show(QRect(300, 200, 400, 300), qRgb(255, 0, 0));
    ASSERT_TRUE(test::waitFor("the cover shown", [&] { return shownAt(x11, hidden) == QColor(Qt::red); }));

    // The silent window is given its time to draw, and no more.
    QElapsedTimer clock;
    clock.start();
    const auto unpainted = ScreenCapture::capture(x11, std::nullopt, ::getpid());
    ASSERT_TRUE(unpainted.has_value()) << qPrintable(unpainted.error());
    EXPECT_EQ(unpainted->size(), QSize(600, 400));
    EXPECT_GE(clock.elapsed(), X11Desktop::kRedrawWait.count());
    EXPECT_LT(clock.elapsed(), 10 * X11Desktop::kRedrawWait.count());

    // The target is held still until it has been told to draw what the cover hides: the
    // picture waits for that drawing rather than taking the cover's pixels.
    XSelectInput(own.dpy, target->id, ExposureMask);
    XSync(own.dpy, False);
    own.exposed(target->id);
    ASSERT_EQ(::kill(pid_t(desktop.appPid), SIGSTOP), 0);
    Resume resume{desktop.appPid};
    auto taking = std::async(std::launch::async,
                             [&] { return ScreenCapture::capture(x11, std::nullopt, desktop.appPid); });
    EXPECT_TRUE(test::waitFor("the target told to draw again", [&] { return own.exposed(target->id); }));
    ::kill(pid_t(desktop.appPid), SIGCONT);
    const auto picture = taking.get();
    ASSERT_TRUE(picture.has_value()) << qPrintable(picture.error());
    EXPECT_EQ(picture->size(), QSize(1280, 960));
    EXPECT_EQ(picture->pixelColor(2 * 610, 2 * 450), kTargetBackground);

    // Once off screen it stays so: taken again at once, still its own.
    const auto again = ScreenCapture::capture(x11, std::nullopt, desktop.appPid);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->pixelColor(2 * 610, 2 * 450), kTargetBackground);
    EXPECT_EQ(shownAt(x11, hidden), QColor(Qt::red)) << "the screen still shows the cover";
}

TEST(CoveredWindow, WithoutCompositeItIsTakenAsShownAndTheLogSaysSo)
{
    NEED_TARGET(desktop, QStringList{QStringLiteral("-extension"), QStringLiteral("Composite")});
    test::LogCapture log("app.orvane.capture");
    X11Desktop x11({desktop.display, false});
    const auto target = targetWindow(x11, desktop.appPid);
    ASSERT_TRUE(target);
    OwnConnection own(desktop.display);
    ASSERT_TRUE(own.dpy);
    own.show(QRect(300, 200, 400, 300), qRgb(255, 0, 0));
    for (int i = 0; i < 2; ++i) {
        const auto picture = ScreenCapture::capture(x11, std::nullopt, desktop.appPid);
        ASSERT_TRUE(picture.has_value()) << qPrintable(picture.error());
        EXPECT_EQ(picture->size(), QSize(1280, 960));
    }
    EXPECT_EQ(log.startingWith(u("the X server has no Composite extension")).size(), 1)
        << qPrintable(log.lines().join(u'\n'));
}

} // namespace
} // namespace orvane::covered_window_test
