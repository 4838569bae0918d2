/*
 * Ties the model's power keeper, the main window and the tray panel together through small
 * adapters that forward to objects they do not own. Power decisions go to KeepAwake, and the panel
 * reaches the window through the host. The keeper is given raw pointers to objects owned here, so
 * the destructor detaches them before the members go.
 */
#include "app/ShellServices.h"

#include "app/KeepAwake.h"
#include "app/ShellState.h"
#include "app/TrayPanel.h"
#include "core/ChatModel.h"
#include "core/ShellModel.h"
#include "platform/PowerKeeper.h"
#include "model/common/RunContext.h"
#include "model/common/UiText.h"
#include "platform/MenuBarExtra.h"
#include "platform/PowerSource.h"
#include "platform/SleepInhibitor.h"

#include <QWidget>

namespace orvane::app {

namespace {

// One entry for the one main window. Qt counts a minimized window as visible, so that case is
// taken out of the visible flag and reported on its own.
std::vector<MainWindowHost::Window> windowsOf(QWidget& main)
{
    return {{main.objectName(), main.isVisible() && !main.isMinimized(), main.isMinimized()}};
}

void bringUp(QWidget& window, bool minimized)
{
    // A plain show() leaves a minimized window minimized; showNormal() restores it.
    if (minimized)
        window.showNormal();
    else
        window.show();
    window.raise();
    window.activateWindow();
}

} // namespace

// The main window as the host sees it: one window, raised or restored in place.
class ShellWindowNeighbours final : public MainWindowHostNeighbours {
public:
    ShellWindowNeighbours(ShellModel& model, QWidget& mainWindow)
        : m_model(model)
        , m_window(mainWindow)
    {
    }
    std::vector<HostedWindow> windows() const override { return windowsOf(m_window); }
    // The index is ignored because windows() reports a single entry.
    void bringForward(std::size_t, bool minimized) override { bringUp(m_window, minimized); }
    void openMain() override { bringUp(m_window, false); }
    QDateTime now() const override { return m_model.shellChats().now(); }

private:
    ShellModel& m_model;
    QWidget& m_window;
};

// Keeping awake as the shell decides it: also on battery and with what the window shows.
class ShellPowerNeighbours final : public PowerKeeperNeighbours {
public:
    ShellPowerNeighbours(ShellModel& model, ShellState& shell, platform::PowerSource& power)
        : m_model(model)
        , m_shell(shell)
        , m_power(power)
    {
    }
    void refreshPowerKeeping() override { KeepAwake::refreshPowerKeeping(m_model, m_shell, m_power); }

private:
    ShellModel& m_model;
    ShellState& m_shell;
    platform::PowerSource& m_power;
};

namespace {

// The tray panel's way to the main window, through the host, and out of the application.
class ShellTrayNeighbours final : public TrayPanelNeighbours {
public:
    ShellTrayNeighbours(MainWindowHost& host, std::function<void()> quit, std::shared_ptr<const ProductStatusNeighbours> productStatus)
        : m_host(host)
        , m_quit(std::move(quit))
        , m_productStatus(std::move(productStatus))
    {
    }
    void showMainWindow() override { m_host.showMainWindow(); }
    void quit() override
    {
        // An empty std::function would throw when called, so without a quit action this does
        // nothing.
        if (m_quit)
            m_quit();
    }
    const ProductStatusNeighbours* productStatus() const override { return m_productStatus.get(); }

private:
    MainWindowHost& m_host;
    std::function<void()> m_quit;
    std::shared_ptr<const ProductStatusNeighbours> m_productStatus;
};

} // namespace

ShellServices::Buses ShellServices::defaultBuses()
{
    // A QDBusConnection made from a name nobody has connected is a disconnected one, so calls on
    // it fail instead of reaching a real bus.
    if (RunContext::underTests())
        return {QDBusConnection(QStringLiteral("orvane-no-bus")), QDBusConnection(QStringLiteral("orvane-no-bus"))};
    return {QDBusConnection::systemBus(), QDBusConnection::sessionBus()};
}

// The initializers run in the order the members are declared: the power source must exist before
// the adapter that keeps a reference to it, and the window adapter before the host.
ShellServices::ShellServices(ShellModel& model, ShellState& shell, QWidget& mainWindow, platform::MenuBarExtra* extra,
                             std::function<void()> quit, Buses buses,
                             std::shared_ptr<const ProductStatusNeighbours> productStatus)
    : m_model(model)
    , m_inhibitor(std::make_unique<platform::LogindInhibitor>(buses.system))
    , m_power(std::make_unique<platform::UPowerSource>(buses.system, QStringLiteral("/sys/class/power_supply")))
    , m_powerNeighbours(std::make_unique<ShellPowerNeighbours>(model, shell, *m_power))
    , m_windowNeighbours(std::make_unique<ShellWindowNeighbours>(model, mainWindow))
    , m_host(std::make_unique<MainWindowHost>(*m_windowNeighbours))
{
    model.powerKeeper().setLock(m_inhibitor.get(), uiText("Orvane is working"));
    model.powerKeeper().setNeighbours(m_powerNeighbours.get());

    // The panel takes a reference to this adapter, which itself refers to the host, so the three
    // are made in the order host, adapter, panel. The reverse order of destruction then removes
    // the panel first.
    m_trayNeighbours = std::make_unique<ShellTrayNeighbours>(*m_host, std::move(quit), std::move(productStatus));
    m_panel = std::make_unique<TrayPanel>(model, shell, *m_trayNeighbours);
    if (extra)
        extra->setPanel(m_panel.get());
}

// Runs while the members still exist. The adapter is detached first, then the hold is dropped
// while the lock is still set, and the lock is taken away last; m_model must therefore outlive
// this object.
ShellServices::~ShellServices()
{
    m_model.powerKeeper().setNeighbours(nullptr);
    m_model.powerKeeper().hold(PowerKeeper::Awake::No);
    m_model.powerKeeper().setLock(nullptr, {});
}

} // namespace orvane::app
