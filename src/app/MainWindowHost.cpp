#include "app/MainWindowHost.h"

namespace orvane::app {

MainWindowHost::MainWindowHost(Host host)
    : m_host(std::move(host))
{
}

std::optional<std::size_t> MainWindowHost::mainWindow(const std::vector<Window>& windows)
{
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const Window& window = windows[i];
        if (window.identifier != QLatin1String("main") && !window.identifier.startsWith(QLatin1String("main-")))
            continue;
        if (window.visible || window.minimized)
            return i;
    }
    return std::nullopt;
}

void MainWindowHost::showMainWindow()
{
    if (m_host.activate)
        m_host.activate();
    const std::vector<Window> windows = m_host.windows ? m_host.windows() : std::vector<Window>{};
    if (const auto found = mainWindow(windows)) {
        m_lastOpenRequest.reset();
        if (m_host.bringForward)
            m_host.bringForward(*found, windows[*found].minimized);
        return;
    }
    const QDateTime now = timeNow(m_host.now);
    if (m_lastOpenRequest && m_lastOpenRequest->msecsTo(now) < kOpenGuardMilliseconds)
        return;
    m_lastOpenRequest = now;
    if (m_host.openMain)
        m_host.openMain();
}

} // namespace orvane::app
