#include "capture/X11Desktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegion>

#include <algorithm>
#include <cstring>
#include <mutex>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xrandr.h>

namespace orvane {

namespace {

Q_LOGGING_CATEGORY(lcX11Capture, "app.orvane.capture")

// Xlib's own handler ends the process on any protocol error; a window that vanished between
// two calls is an everyday event here, answered by the call's own failure.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

void installX11ErrorHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { XSetErrorHandler(ignoreXErrors); });
}

// One property as 32-bit items (Xlib hands them as longs).
std::vector<unsigned long> x11CardinalProperty(Display* dpy, Window window, Atom property, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(dpy, window, property, 0, 1 << 16, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data) {
        if (format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        XFree(data);
    }
    return values;
}

QString x11TextProperty(Display* dpy, Window window, Atom property, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString text;
    if (XGetWindowProperty(dpy, window, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && data) {
        if (format == 8)
            text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(count));
        XFree(data);
    }
    return text;
}

// The file name of the process's program: what names it whatever its windows say.
QString programNameOf(qint64 pid)
{
    const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    if (!exe.isEmpty())
        return QFileInfo(exe).fileName();
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (cmdline.open(QIODevice::ReadOnly)) {
        const QByteArray first = cmdline.read(4096).split('\0').value(0);
        if (!first.isEmpty())
            return QFileInfo(QString::fromLocal8Bit(first)).fileName();
    }
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromLocal8Bit(comm.read(64)).trimmed();
    return {};
}

QImage imageOfX(XImage* image)
{
    QImage picture(image->width, image->height, QImage::Format_RGB32);
    if (image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00
        && image->blue_mask == 0xff && image->byte_order == LSBFirst) {
        const qsizetype row = qsizetype(image->width) * 4;
        for (int y = 0; y < image->height; ++y)
            std::memcpy(picture.scanLine(y), image->data + qsizetype(y) * image->bytes_per_line, size_t(row));
        return picture;
    }
    // Any other visual: pixel by pixel, slow but exact.
    for (int y = 0; y < image->height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            auto channel = [pixel](unsigned long mask) {
                if (mask == 0)
                    return 0;
                int shift = 0;
                while (((mask >> shift) & 1) == 0)
                    ++shift;
                const unsigned long max = mask >> shift;
                return int(((pixel & mask) >> shift) * 255 / max);
            };
            line[x] = qRgb(channel(image->red_mask), channel(image->green_mask), channel(image->blue_mask));
        }
    }
    return picture;
}

} // namespace

struct X11Desktop::Atoms {
    Atom clientList = 0;
    Atom clientListStacking = 0;
    Atom wmPid = 0;
    Atom wmName = 0;
    Atom utf8 = 0;
    Atom activeWindow = 0;
    Atom supportingCheck = 0;
};

void X11Desktop::installErrorHandler()
{
    installX11ErrorHandler();
}

X11Desktop::Session X11Desktop::sessionOf(const QProcessEnvironment& environment)
{
    Session session;
    session.display = environment.value(QStringLiteral("DISPLAY")).toLocal8Bit();
    session.wayland = environment.value(QStringLiteral("XDG_SESSION_TYPE")).compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0
                      || !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    return session;
}

X11Desktop::X11Desktop(Session session)
    : m_session(std::move(session))
{
}

X11Desktop::~X11Desktop()
{
    if (m_display)
        XCloseDisplay(m_display);
}

Display* X11Desktop::display()
{
    if (m_opened)
        return m_display;
    m_opened = true;
    if (m_session.wayland || m_session.display.isEmpty())
        return nullptr;
    installX11ErrorHandler();
    m_display = XOpenDisplay(m_session.display.constData());
    if (!m_display)
        return nullptr;
    m_atoms = std::make_unique<Atoms>();
    m_atoms->clientList = XInternAtom(m_display, "_NET_CLIENT_LIST", False);
    m_atoms->clientListStacking = XInternAtom(m_display, "_NET_CLIENT_LIST_STACKING", False);
    m_atoms->wmPid = XInternAtom(m_display, "_NET_WM_PID", False);
    m_atoms->wmName = XInternAtom(m_display, "_NET_WM_NAME", False);
    m_atoms->utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    m_atoms->activeWindow = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    m_atoms->supportingCheck = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    // Naming a window's off-screen picture came with Composite 0.2.
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 2;
    const bool composite = XCompositeQueryExtension(m_display, &eventBase, &errorBase)
                           && XCompositeQueryVersion(m_display, &major, &minor) && major * 100 + minor >= 2;
    int damageError = 0;
    const bool damage = XDamageQueryExtension(m_display, &m_damageEvent, &damageError)
                        && XDamageQueryVersion(m_display, &major, &minor);
    m_keepsContent = composite && damage;
    m_missingExtension = !composite ? "Composite" : !damage ? "Damage" : nullptr;
    return m_display;
}

std::optional<QString> X11Desktop::unavailable()
{
    if (m_session.wayland)
        return QString::fromLatin1(kWaylandText);
    if (!display())
        return QString::fromLatin1(kNoDisplayText);
    return std::nullopt;
}

QRect X11Desktop::firstDisplay(const std::vector<Monitor>& monitors, const QRect& screen)
{
    for (const Monitor& monitor : monitors) {
        if (monitor.primary && !monitor.geometry.isEmpty())
            return monitor.geometry.intersected(screen);
    }
    for (const Monitor& monitor : monitors) {
        if (!monitor.geometry.isEmpty())
            return monitor.geometry.intersected(screen);
    }
    return screen;
}

QRect X11Desktop::displayGeometry()
{
    Display* dpy = display();
    if (!dpy)
        return {};
    const int screen = DefaultScreen(dpy);
    const QRect whole(0, 0, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen));
    // Monitors are known from RandR 1.5 on; without it the screen is taken whole.
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(dpy, &eventBase, &errorBase) || !XRRQueryVersion(dpy, &major, &minor)
        || major * 100 + minor < 105)
        return whole;
    int count = 0;
    XRRMonitorInfo* listed = XRRGetMonitors(dpy, RootWindow(dpy, screen), True, &count);
    std::vector<Monitor> monitors;
    for (int i = 0; listed && i < count; ++i)
        monitors.push_back({QRect(listed[i].x, listed[i].y, listed[i].width, listed[i].height), listed[i].primary != 0});
    if (listed)
        XRRFreeMonitors(listed);
    return firstDisplay(monitors, whole);
}

std::optional<qint64> X11Desktop::pidOf(unsigned long window)
{
    const auto values = x11CardinalProperty(m_display, window, m_atoms->wmPid, XA_CARDINAL);
    if (values.empty() || values.front() == 0 || values.front() > 0x7fffffffUL)
        return std::nullopt;
    return qint64(values.front());
}

// The pid of a window or of the first of its descendants that names one: a window
// manager's frame holds the client window that carries the pid.
std::optional<qint64> X11Desktop::pidBelow(unsigned long window, int depth)
{
    if (const auto pid = pidOf(window))
        return pid;
    if (depth <= 0)
        return std::nullopt;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::optional<qint64> found;
    if (XQueryTree(m_display, window, &root, &parent, &children, &count) && children) {
        for (unsigned int i = count; i-- > 0 && !found;)
            found = pidBelow(children[i], depth - 1);
        XFree(children);
    }
    return found;
}

QString X11Desktop::windowClass(unsigned long window)
{
    XClassHint hint{};
    QString found;
    if (XGetClassHint(m_display, window, &hint)) {
        found = QString::fromLocal8Bit(hint.res_class ? hint.res_class : "");
        if (hint.res_name)
            XFree(hint.res_name);
        if (hint.res_class)
            XFree(hint.res_class);
    }
    return found;
}

bool X11Desktop::managerRuns()
{
    const auto check = x11CardinalProperty(m_display, DefaultRootWindow(m_display), m_atoms->supportingCheck, XA_WINDOW);
    return !check.empty() && check.front() != 0;
}

std::vector<DesktopWindow> X11Desktop::windows()
{
    Display* dpy = display();
    if (!dpy)
        return {};
    const Window root = DefaultRootWindow(dpy);
    std::vector<unsigned long> candidates = x11CardinalProperty(dpy, root, m_atoms->clientListStacking, XA_WINDOW);
    if (candidates.empty())
        candidates = x11CardinalProperty(dpy, root, m_atoms->clientList, XA_WINDOW);
    const bool managed = !candidates.empty();
    if (!managed) {
        // No window manager: the root's own children, bottom first.
        Window rootBack = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(dpy, root, &rootBack, &parent, &children, &count) && children) {
            candidates.assign(children, children + count);
            XFree(children);
        }
    }
    std::vector<DesktopWindow> found;
    for (unsigned long window : candidates) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(dpy, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        // Menus and tooltips are no windows of their own.
        if (!managed && attributes.override_redirect)
            continue;
        const auto pid = managed ? pidOf(window) : pidBelow(window, 2);
        if (!pid)
            continue;
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(dpy, window, root, 0, 0, &x, &y, &child);
        QString title = x11TextProperty(dpy, window, m_atoms->wmName, m_atoms->utf8);
        if (title.isEmpty()) {
            char* name = nullptr;
            if (XFetchName(dpy, window, &name) && name) {
                title = QString::fromLocal8Bit(name);
                XFree(name);
            }
        }
        found.push_back({quint32(window), *pid, QRect(x, y, attributes.width, attributes.height), title});
    }
    return found;
}

std::expected<QImage, QString> X11Desktop::grab(const QRect& area)
{
    Display* dpy = display();
    if (!dpy)
        return std::unexpected(*unavailable());
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), area.x(), area.y(), unsigned(area.width()),
                              unsigned(area.height()), AllPlanes, ZPixmap);
    if (!image)
        return std::unexpected(QStringLiteral("the X server gave no picture of %1,%2 %3x%4")
                                   .arg(area.x())
                                   .arg(area.y())
                                   .arg(area.width())
                                   .arg(area.height()));
    QImage picture = imageOfX(image);
    XDestroyImage(image);
    return picture;
}

std::expected<QImage, QString> X11Desktop::grabWindow(quint32 id)
{
    Display* dpy = display();
    if (!dpy)
        return std::unexpected(*unavailable());
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(dpy, id, &attributes) || attributes.map_state != IsViewable)
        return std::unexpected(QStringLiteral("the window is no longer on screen"));
    if (m_keepsContent) {
        Layout layout{attributes.width, attributes.height, attributes.border_width, 0, 0, 0};
        if (attributes.visual) {
            layout.redMask = attributes.visual->red_mask;
            layout.greenMask = attributes.visual->green_mask;
            layout.blueMask = attributes.visual->blue_mask;
        }
        if (auto kept = keptContent(id, layout))
            return std::move(*kept);
    } else if (!m_toldMissing) {
        m_toldMissing = true;
        qCWarning(lcX11Capture).nospace() << "the X server has no " << m_missingExtension
                                          << " extension: a window is captured as the screen shows it, with whatever"
                                             " covers it";
    }
    XImage* image = XGetImage(dpy, id, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if (!image)
        return std::unexpected(QStringLiteral("the X server gave no picture of the window"));
    QImage picture = imageOfX(image);
    XDestroyImage(image);
    return picture;
}

std::optional<QImage> X11Desktop::keptContent(unsigned long window, const Layout& layout)
{
    // A window sent off screen earlier may have gone and its id been given to another: the
    // picture then fails, and the window is sent off screen afresh.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!m_redirected.contains(window)) {
            redirect(window);
            m_redirected.insert(window);
        }
        const Pixmap pixmap = XCompositeNameWindowPixmap(m_display, window);
        // The off-screen picture holds the border around the content.
        XImage* image = XGetImage(m_display, pixmap, layout.border, layout.border, unsigned(layout.width),
                                  unsigned(layout.height), AllPlanes, ZPixmap);
        XFreePixmap(m_display, pixmap);
        if (image) {
            // A pixmap has no visual of its own: its pixels are laid out as the window's.
            image->red_mask = layout.redMask;
            image->green_mask = layout.greenMask;
            image->blue_mask = layout.blueMask;
            QImage picture = imageOfX(image);
            XDestroyImage(image);
            return picture;
        }
        m_redirected.erase(window);
    }
    return std::nullopt;
}

// Sends the window off screen and waits until it has drawn again what was covered: until
// then its off-screen picture holds, there, what covered it.
void X11Desktop::redirect(unsigned long window)
{
    XSelectInput(m_display, window, ExposureMask);
    const Damage damage = XDamageCreate(m_display, window, XDamageReportRawRectangles);
    XCompositeRedirectWindow(m_display, window, CompositeRedirectAutomatic);
    XSync(m_display, False);
    QRegion exposed;
    QRegion drawn;
    auto take = [&] {
        while (XPending(m_display) > 0) {
            XEvent event{};
            XNextEvent(m_display, &event);
            if (event.type == Expose && event.xexpose.window == window) {
                exposed += QRect(event.xexpose.x, event.xexpose.y, event.xexpose.width, event.xexpose.height);
            } else if (event.type == m_damageEvent + XDamageNotify) {
                const auto* notify = reinterpret_cast<const XDamageNotifyEvent*>(&event);
                if (notify->damage == damage)
                    drawn += QRect(notify->area.x, notify->area.y, notify->area.width, notify->area.height);
            }
        }
    };
    // Every exposure is queued once the redirection is done: a window that was all in
    // sight has none, and nothing is waited for.
    take();
    const QDeadlineTimer deadline(kRedrawWait);
    while (!(exposed - drawn).isEmpty() && !deadline.hasExpired()) {
        pollfd ready{ConnectionNumber(m_display), POLLIN, 0};
        ::poll(&ready, 1, int(std::max<qint64>(1, deadline.remainingTime())));
        take();
    }
    if (!(exposed - drawn).isEmpty())
        qCInfo(lcX11Capture) << "window" << window << "did not draw its covered part within" << kRedrawWait.count()
                             << "ms; there it shows what covered it";
    XDamageDestroy(m_display, damage);
    XSelectInput(m_display, window, NoEventMask);
    XSync(m_display, False);
    take();
}

std::vector<RunningApp> X11Desktop::runningApps()
{
    std::vector<RunningApp> apps;
    QHash<qint64, bool> seen;
    for (const DesktopWindow& window : windows()) {
        if (seen.contains(window.pid))
            continue;
        seen.insert(window.pid, true);
        if (auto one = app(window.pid))
            apps.push_back(std::move(*one));
    }
    return apps;
}

std::optional<RunningApp> X11Desktop::app(qint64 pid)
{
    if (pid <= 0 || !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)))
        return std::nullopt;
    RunningApp app{pid, {}, programNameOf(pid), {}};
    if (display()) {
        for (const DesktopWindow& window : windows()) {
            if (window.pid != pid)
                continue;
            app.windowClass = windowClass(window.id);
            break;
        }
    }
    app.name = app.windowClass.isEmpty() ? app.identifier : app.windowClass;
    return app;
}

bool X11Desktop::activate(qint64 pid)
{
    Display* dpy = display();
    if (!dpy)
        return false;
    std::optional<DesktopWindow> largest;
    for (const DesktopWindow& window : windows()) {
        if (window.pid == pid
            && (!largest || qint64(window.frame.width()) * window.frame.height() > qint64(largest->frame.width()) * largest->frame.height()))
            largest = window;
    }
    if (!largest)
        return false;
    const Window root = DefaultRootWindow(dpy);
    if (managerRuns()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = largest->id;
        event.xclient.message_type = m_atoms->activeWindow;
        event.xclient.format = 32;
        // Source 2: a pager, which managers honour as the user's own wish.
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XRaiseWindow(dpy, largest->id);
        XSetInputFocus(dpy, largest->id, RevertToParent, CurrentTime);
    }
    XSync(dpy, False);
    return true;
}

std::optional<qint64> X11Desktop::activePid()
{
    Display* dpy = display();
    if (!dpy)
        return std::nullopt;
    const Window root = DefaultRootWindow(dpy);
    if (managerRuns()) {
        const auto active = x11CardinalProperty(dpy, root, m_atoms->activeWindow, XA_WINDOW);
        if (!active.empty() && active.front() != 0)
            return pidBelow(active.front(), 2);
    }
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    if (focus == None || focus == PointerRoot)
        return std::nullopt;
    // From the focused window up to its top-level one.
    for (int steps = 0; steps < 64 && focus != root; ++steps) {
        if (const auto pid = pidOf(focus))
            return pid;
        Window rootBack = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy, focus, &rootBack, &parent, &children, &count))
            return std::nullopt;
        if (children)
            XFree(children);
        focus = parent;
    }
    return std::nullopt;
}

std::optional<qint64> X11Desktop::pidAt(QPointF point)
{
    Display* dpy = display();
    if (!dpy)
        return std::nullopt;
    const Window root = DefaultRootWindow(dpy);
    const int x = int(point.x());
    const int y = int(point.y());
    Window current = root;
    for (int steps = 0; steps < 64; ++steps) {
        int localX = 0;
        int localY = 0;
        Window child = 0;
        if (!XTranslateCoordinates(dpy, root, current, x, y, &localX, &localY, &child) || child == None)
            break;
        if (const auto pid = pidOf(child))
            return pid;
        current = child;
    }
    return current == root ? std::nullopt : pidOf(current);
}

} // namespace orvane
