#include "app/MainWindowHost.h"

namespace orvane::app {

MainWindowHost::MainWindowHost(MainWindowHostNeighbours& neighbours)
    : m_neighbours(neighbours)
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
    m_neighbours.activate();
    const std::vector<Window> windows = m_neighbours.windows();
    if (const auto found = mainWindow(windows)) {
        m_lastOpenRequest.reset();
        m_neighbours.bringForward(*found, windows[*found].minimized);
        return;
    }
    const QDateTime now = m_neighbours.now();
    if (m_lastOpenRequest && m_lastOpenRequest->msecsTo(now) < kOpenGuardMilliseconds)
        return;
    m_lastOpenRequest = now;
    m_neighbours.openMain();
}

} // namespace orvane::app
