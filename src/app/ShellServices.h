#pragma once

#include "app/MainWindowHost.h"

#include <QDBusConnection>

#include <functional>
#include <memory>

class QWidget;

namespace orvane {
class ProductStatusNeighbours;
class ShellModel;
}

namespace orvane::platform {
class MenuBarExtra;
class PowerSource;
class SleepInhibitor;
}

namespace orvane::app {

class ShellState;
class ShellPowerNeighbours;
class ShellWindowNeighbours;
class TrayPanel;
class TrayPanelNeighbours;

// The shell's services around the main window: the keep-awake lock and the power source
// behind the model's power keeper, the main-window host and the tray panel. Made after the
// model and the windows, destroyed before the model. Main thread.
class ShellServices final {
public:
    struct Buses {
        QDBusConnection system;
        QDBusConnection session;
    };

    // `mainWindow` is brought forward or shown again; `quit` ends the application;
    // `productStatus` judges the products' automation runs for the tray.
    ShellServices(ShellModel& model, ShellState& shell, QWidget& mainWindow, platform::MenuBarExtra* extra,
                  std::function<void()> quit, Buses buses, std::shared_ptr<const ProductStatusNeighbours> productStatus);
    ~ShellServices();

    // The real buses, or none under tests (nothing of the user's session is touched).
    [[nodiscard]] static Buses defaultBuses();

    [[nodiscard]] MainWindowHost& host() { return *m_host; }
    [[nodiscard]] TrayPanel* panel() const { return m_panel.get(); }
    [[nodiscard]] platform::SleepInhibitor& inhibitor() const { return *m_inhibitor; }
    [[nodiscard]] platform::PowerSource& powerSource() const { return *m_power; }

private:
    ShellModel& m_model;
    std::unique_ptr<platform::SleepInhibitor> m_inhibitor;
    std::unique_ptr<platform::PowerSource> m_power;
    std::unique_ptr<ShellPowerNeighbours> m_powerNeighbours;
    std::unique_ptr<ShellWindowNeighbours> m_windowNeighbours;
    std::unique_ptr<MainWindowHost> m_host;
    std::unique_ptr<TrayPanelNeighbours> m_trayNeighbours;
    std::unique_ptr<TrayPanel> m_panel;
};

} // namespace orvane::app
