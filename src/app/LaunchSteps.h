#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace orvane::app {

// The launch-time questions answered before any widget exists. QtCore only.
class LaunchSteps final {
public:
    // A debugger traces this process ("TracerPid" in /proc/self/status is not 0); false
    // when the file cannot be read. `statusText` stands in for the file (tests).
    [[nodiscard]] static bool underDebugger();
    [[nodiscard]] static bool tracedIn(const QByteArray& statusText);

    // The first log line of every launch.
    [[nodiscard]] static QString launchLine(qint64 pid, bool debugger);

    // "orvane://week" (any letter case of scheme and host): the only URL the application
    // acts on, by bringing its window forward. Nothing in the URL is read beyond that.
    [[nodiscard]] static bool isWeekURL(const QUrl& url);
    // The first argument that is a week URL (a desktop file passes it in argv).
    [[nodiscard]] static std::optional<QUrl> weekURLIn(const QStringList& arguments);
};

} // namespace orvane::app
