#include "platform/MenuBarExtra.h"

#include "platform/AppIcon.h"

#include <QLoggingCategory>
#include <QMenu>
#include <QSystemTrayIcon>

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
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            emit openRequested();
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

} // namespace orvane::platform
