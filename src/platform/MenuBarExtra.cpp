/*
 * Puts an icon in the system tray and turns clicks on it into a panel or into signals. A plain
 * click shows the panel through showPanel(), which picks the screen and leaves the arithmetic to
 * panelPosition(). The context menu and the clicks without a panel end in openRequested or
 * quitRequested, for the receiver to act on.
 */
#include "platform/MenuBarExtra.h"

#include "platform/AppIcon.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWidget>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMenuBar, "app.orvane.menubar")

namespace orvane::platform {

MenuBarExtra::MenuBarExtra(QObject* parent)
    : QObject(parent)
    , m_menu(std::make_unique<QMenu>())
{
    QAction* open = m_menu->addAction(tr("Open Orvane"));
    m_menu->addSeparator();
    QAction* quit = m_menu->addAction(tr("Quit Orvane"));
    connect(open, &QAction::triggered, this, &MenuBarExtra::openRequested);
    connect(quit, &QAction::triggered, this, &MenuBarExtra::quitRequested);

    m_icon = new QSystemTrayIcon(appIcon(), this);
    m_icon->setToolTip(QStringLiteral("Orvane"));
    // The icon does not take ownership of the menu; m_menu keeps it alive.
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The pointer is passed along for trays that report no icon geometry. Once the panel is
        // deleted, m_panel is null and a click asks for the main window again.
        if (reason == QSystemTrayIcon::Trigger && m_panel) {
            const QPoint pointer = QCursor::pos();
            showPanel(m_icon->geometry(), pointer);
        } else if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
            emit openRequested();
        }
    });
    if (QSystemTrayIcon::isSystemTrayAvailable())
        m_icon->show();
    else
        qCInfo(lcMenuBar) << "this desktop has no system tray; the menu-bar extra stays hidden";
}

MenuBarExtra::~MenuBarExtra() = default;

bool MenuBarExtra::isShown() const
{
    return m_icon->isVisible();
}

QMenu* MenuBarExtra::menu() const
{
    return m_menu.get();
}

QWidget* MenuBarExtra::panel() const
{
    return m_panel;
}

void MenuBarExtra::setPanel(QWidget* panel)
{
    m_panel = panel;
    // Changing the flags hides a visible widget, so it is done here, ahead of showPanel(). A popup
    // closes when the user clicks outside it.
    if (m_panel)
        m_panel->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
}

void MenuBarExtra::showPanel(const QRect& iconArea, const QPoint& near)
{
    if (!m_panel)
        return;
    // The size must be settled first, since the position is computed from it.
    m_panel->adjustSize();
    QScreen* screen = QGuiApplication::screenAt(near);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), m_panel->size());
    m_panel->move(panelPosition(m_panel->size(), iconArea, near, available));
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

// A 300 by 400 panel on a 1920 by 1080 screen, with a 24-pixel icon at (1800, 0), starts at x 1811
// - 150 = 1661 and y 23 + 4 = 27; x is then held to 1919 - 300 = 1619. With the icon at y 1056 it
// would not fit below, so y becomes 1056 - 4 - 400 = 652.
QPoint MenuBarExtra::panelPosition(const QSize& size, const QRect& iconArea, const QPoint& pointer, const QRect& screen)
{
    // Under the icon when the tray is at the top, above it when at the bottom.
    const QRect anchor = iconArea.isValid() && !iconArea.isEmpty() ? iconArea : QRect(pointer, QSize(1, 1));
    int x = anchor.center().x() - size.width() / 2;
    int y = anchor.bottom() + 4;
    if (y + size.height() > screen.bottom())
        y = anchor.top() - 4 - size.height();
    // std::clamp needs its lower bound not above its upper one. The inner max keeps that for a
    // panel wider than the screen, which then starts at the left edge.
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() - size.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() - size.height()));
    return {x, y};
}

} // namespace orvane::platform
