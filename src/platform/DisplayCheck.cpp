#include "platform/DisplayCheck.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace orvane::platform {

std::optional<QString> missingDisplayReason()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")) && !platform.startsWith(QLatin1String("wayland")))
        return std::nullopt; // offscreen, vnc, ...: Qt needs no display server

    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!wayland.isEmpty() && !platform.startsWith(QLatin1String("xcb"))) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        const QString socket = wayland.startsWith(QLatin1Char('/')) ? wayland : runtime + QLatin1Char('/') + wayland;
        if (QFileInfo::exists(socket))
            return std::nullopt;
    }

    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        return QStringLiteral("no graphical display: DISPLAY and WAYLAND_DISPLAY are not set (run it in a desktop session, or under Xvfb)");

    // A local display ":N" has its socket in /tmp/.X11-unix; remote ones are left to Qt.
    static const QRegularExpression local(QStringLiteral("^(unix)?:(\\d+)(\\.\\d+)?$"));
    const auto m = local.match(display);
    if (m.hasMatch() && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + m.captured(2)))
        return QStringLiteral("no graphical display: nothing listens on DISPLAY=%1").arg(display);
    return std::nullopt;
}

} // namespace orvane::platform
