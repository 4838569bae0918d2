#pragma once

#include "capture/DesktopSession.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QRect>

#include <chrono>
#include <memory>
#include <unordered_set>
#include <vector>

struct _XDisplay;

namespace orvane {

// The desktop session of an X11 display, through Xlib: windows found by their _NET_WM_PID
// (the window manager's client list, or the root's own children when no manager runs),
// pictures taken from the root window or a window, activation by _NET_ACTIVE_WINDOW. A window
// is taken with its own content even where another covers it, through the Composite extension:
// once taken it keeps drawing off screen for as long as this session lives; a server without
// Composite gives the window as the screen shows it. Under
// Wayland nothing is taken: an X display there shows only its own clients, so a picture of
// it would be black. The display is opened on first use, on the calling thread.
class X11Desktop final : public DesktopSession {
public:
    struct Session {
        // As DISPLAY names it; empty: Xlib's own default.
        QByteArray display;
        bool wayland = false;
    };
    [[nodiscard]] static Session sessionOf(const QProcessEnvironment& environment);

    explicit X11Desktop(Session session = sessionOf(QProcessEnvironment::systemEnvironment()));
    ~X11Desktop() override;
    X11Desktop(const X11Desktop&) = delete;
    X11Desktop& operator=(const X11Desktop&) = delete;

    [[nodiscard]] std::optional<QString> unavailable() override;
    [[nodiscard]] QRect displayGeometry() override;
    [[nodiscard]] std::vector<DesktopWindow> windows() override;
    [[nodiscard]] std::expected<QImage, QString> grab(const QRect& area) override;
    [[nodiscard]] std::expected<QImage, QString> grabWindow(quint32 id) override;
    [[nodiscard]] std::vector<RunningApp> runningApps() override;
    [[nodiscard]] std::optional<RunningApp> app(qint64 pid) override;
    bool activate(qint64 pid) override;
    [[nodiscard]] std::optional<qint64> activePid() override;
    [[nodiscard]] std::optional<qint64> pidAt(QPointF point) override;

    struct Monitor {
        QRect geometry;
        bool primary = false;
    };
    // The first display a capture takes: the primary monitor, else the first one listed, else
    // (no monitors known) the whole screen.
    [[nodiscard]] static QRect firstDisplay(const std::vector<Monitor>& monitors, const QRect& screen);

    // Xlib's own handler ends the process on any protocol error; this one lets the failing
    // call answer instead. Process-wide, set once.
    static void installErrorHandler();

    // How long a window just sent off screen is given to draw what was covered.
    static constexpr std::chrono::milliseconds kRedrawWait{1000};

    static constexpr const char* kWaylandText = "not available under Wayland";
    static constexpr const char* kNoDisplayText = "no X display to work on (DISPLAY is not set or cannot be opened)";

private:
    struct Atoms;
    _XDisplay* display();
    [[nodiscard]] std::optional<qint64> pidOf(unsigned long window);
    [[nodiscard]] std::optional<qint64> pidBelow(unsigned long window, int depth);
    [[nodiscard]] QString windowClass(unsigned long window);
    [[nodiscard]] bool managerRuns();
    struct Layout {
        int width = 0;
        int height = 0;
        int border = 0;
        // Of the window's visual: a pixmap has none of its own.
        unsigned long redMask = 0;
        unsigned long greenMask = 0;
        unsigned long blueMask = 0;
    };
    // The window's own content off screen; nothing when the server cannot keep it.
    [[nodiscard]] std::optional<QImage> keptContent(unsigned long window, const Layout& layout);
    void redirect(unsigned long window);

    Session m_session;
    _XDisplay* m_display = nullptr;
    bool m_opened = false;
    std::unique_ptr<Atoms> m_atoms;
    // Composite and Damage are both there; the first event number of Damage.
    bool m_keepsContent = false;
    int m_damageEvent = 0;
    // The one that is not, told once.
    const char* m_missingExtension = nullptr;
    bool m_toldMissing = false;
    // The windows this session sent off screen.
    std::unordered_set<unsigned long> m_redirected;
};

} // namespace orvane
