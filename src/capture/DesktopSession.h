#pragma once

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// One viewable top-level window of the desktop, in stacking order from the bottom.
struct DesktopWindow {
    quint32 id = 0;
    qint64 pid = 0;
    // In screen pixels (a point is a pixel here).
    QRect frame;
    QString title;
    bool operator==(const DesktopWindow&) const = default;
};

// A process that shows at least one top-level window: what "apps" lists.
struct RunningApp {
    qint64 pid = 0;
    // The name the application gives itself; empty when none is known.
    QString name;
    // What names the program whatever it calls itself: its executable's file name.
    QString identifier;
    // The class of its window (WM_CLASS); empty when none.
    QString windowClass;
    bool operator==(const RunningApp&) const = default;
};

// The desktop session the capture and control services work on. Not thread-safe: one
// thread at a time, which need not be the main thread (every call may wait on the display
// server).
class DesktopSession {
public:
    virtual ~DesktopSession() = default;

    // Why nothing can be captured or driven in this session ("not available under Wayland");
    // nothing when it can.
    [[nodiscard]] virtual std::optional<QString> unavailable() = 0;
    // The first display; an empty rectangle when there is none.
    [[nodiscard]] virtual QRect displayGeometry() = 0;
    [[nodiscard]] virtual std::vector<DesktopWindow> windows() = 0;
    // A rectangle of the first display, at its own pixels.
    [[nodiscard]] virtual std::expected<QImage, QString> grab(const QRect& area) = 0;
    // One window's content, at its own pixels.
    [[nodiscard]] virtual std::expected<QImage, QString> grabWindow(quint32 id) = 0;

    [[nodiscard]] virtual std::vector<RunningApp> runningApps() = 0;
    [[nodiscard]] virtual std::optional<RunningApp> app(qint64 pid) = 0;
    // Raises the process's largest window and gives it the keyboard.
    virtual bool activate(qint64 pid) = 0;
    // The process whose window has the keyboard; nothing when none is known.
    [[nodiscard]] virtual std::optional<qint64> activePid() = 0;
    // The process whose window shows at a screen point; nothing when none.
    [[nodiscard]] virtual std::optional<qint64> pidAt(QPointF point) = 0;
};

} // namespace orvane
