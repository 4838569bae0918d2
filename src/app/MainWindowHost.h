#pragma once

#include "base/Clock.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace orvane::app {

// Finds the main window among the application's windows and brings it forward, or asks for
// it to be opened once: a second ask within two seconds waits for the first window. The
// windows are seen through `Host`, so the rule runs without a display. Main thread.
class MainWindowHost final {
public:
    static constexpr qint64 kOpenGuardMilliseconds = 2000;

    struct Window {
        QString identifier;
        bool visible = false;
        bool minimized = false;
    };

    struct Host {
        std::function<std::vector<Window>()> windows;
        // Raises the application (and its hidden windows' owner) before anything else.
        std::function<void()> activate;
        // The window at that index: restored from the task bar, or raised and focused.
        std::function<void(std::size_t index, bool minimized)> bringForward;
        // Opens the main window "main".
        std::function<void()> openMain;
        Clock now;
    };

    explicit MainWindowHost(Host host);

    // The first window named "main" or "main-…" that is visible, else minimized.
    [[nodiscard]] static std::optional<std::size_t> mainWindow(const std::vector<Window>& windows);

    void showMainWindow();

private:
    Host m_host;
    std::optional<QDateTime> m_lastOpenRequest;
};

} // namespace orvane::app
