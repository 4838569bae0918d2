#pragma once

#include "base/Clock.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace orvane::app {

// One of the application's windows, as the main-window host sees it.
struct HostedWindow {
    QString identifier;
    bool visible = false;
    bool minimized = false;
};

// The application's windows as the main-window host reaches them. Main thread.
class MainWindowHostNeighbours {
public:
    virtual ~MainWindowHostNeighbours() = default;

    [[nodiscard]] virtual std::vector<HostedWindow> windows() const = 0;
    // Raises the application (and its hidden windows' owner) before anything else.
    virtual void activate() {}
    // The window at that index: restored from the task bar, or raised and focused.
    virtual void bringForward(std::size_t index, bool minimized) = 0;
    // Opens the main window "main".
    virtual void openMain() = 0;
    [[nodiscard]] virtual QDateTime now() const { return timeNow({}); }
};

// Finds the main window among the application's windows and brings it forward, or asks for
// it to be opened once: a second ask within two seconds waits for the first window. The
// windows are seen through the neighbours, so the rule runs without a display. Main thread.
class MainWindowHost final {
public:
    static constexpr qint64 kOpenGuardMilliseconds = 2000;

    using Window = HostedWindow;

    // `neighbours` outlives the host.
    explicit MainWindowHost(MainWindowHostNeighbours& neighbours);

    // The first window named "main" or "main-…" that is visible, else minimized.
    [[nodiscard]] static std::optional<std::size_t> mainWindow(const std::vector<Window>& windows);

    void showMainWindow();

private:
    MainWindowHostNeighbours& m_neighbours;
    std::optional<QDateTime> m_lastOpenRequest;
};

} // namespace orvane::app
