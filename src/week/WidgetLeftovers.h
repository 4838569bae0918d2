#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// Ends week-widget processes left running from before an update of the application, so the
// widgets start from the current executable. A process is ended only when its name, its
// launch path and its owner all say it is this installation's widget process and its running
// executable is no longer the file at that path. Any thread; touches no application state.
struct WidgetLeftovers {
    // The executable's name; the kernel keeps only its first 15 bytes as the process name.
    static constexpr const char* kExecutable = "orvane-widgets";

    // The canonical path of the widget executable in `folder` (the one the application's own
    // executable lies in); none when absent.
    [[nodiscard]] static std::optional<QString> expectedPath(const QString& folder);
    // Every process id in /proc.
    [[nodiscard]] static QList<int> allProcessIDs();
    // The canonical path the process was started from (its first argument, when absolute).
    [[nodiscard]] static std::optional<QString> launchPath(int pid);
    // Sends SIGTERM to each left-over widget process of `expected` and returns how many.
    static int endLeftOvers(const QString& expected);
};

} // namespace orvane
