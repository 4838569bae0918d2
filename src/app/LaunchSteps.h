#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace orvane::app {

// The launch-time questions answered before any widget exists. QtCore only, but for the
// names the desktop reads.
class LaunchSteps final {
public:
    // A debugger traces this process ("TracerPid" in /proc/self/status is not 0); false
    // when the file cannot be read. `statusText` stands in for the file (tests).
    [[nodiscard]] static bool underDebugger();
    [[nodiscard]] static bool tracedIn(const QByteArray& statusText);

    // The first log line of every launch.
    [[nodiscard]] static QString launchLine(qint64 pid, bool debugger);

    // Milliseconds since this process started (the kernel's start time, in clock ticks of
    // 10 ms); nothing when /proc cannot tell.
    [[nodiscard]] static std::optional<qint64> msSinceProcessStart();
    // The start time in ticks since boot, field 22 of "/proc/self/stat" (`statText` stands
    // in for the file); nothing when the text does not hold it.
    [[nodiscard]] static std::optional<qint64> startTicksIn(const QByteArray& statText);

    // The application's names, set before any window: "Orvane", its version, and the
    // launcher it is installed as ("orvane" for orvane.desktop), which Wayland takes as the
    // window's app id and the desktop matches the notifications' "desktop-entry" against.
    static void nameApplication(const QString& version);
    static constexpr const char* kDesktopFileName = "orvane";

    // "orvane://week" (any letter case of scheme and host): the only URL the application
    // acts on, by bringing its window forward. Nothing in the URL is read beyond that.
    [[nodiscard]] static bool isWeekURL(const QUrl& url);
    // The first argument that is a week URL (a desktop file passes it in argv).
    [[nodiscard]] static std::optional<QUrl> weekURLIn(const QStringList& arguments);
};

} // namespace orvane::app
